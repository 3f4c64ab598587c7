// The filter stations as graphs make them: registrations with their ports,
// parameters, choices and accepted kinds, and what reaches a receiver.

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "stations/filter/cFilterBoxStation.h"
#include "stations/filter/cFilterMaxStation.h"
#include "stations/filter/cFilterMinStation.h"
#include "stations/filter/cHipassStation.h"
#include "stations/filter/cLowpassStation.h"
#include "stations/filter/cPrewittVertStation.h"
#include "stations/filter/cRobertsDownStation.h"
#include "stations/filter/cScharrHorizStation.h"
#include "stations/filter/cSepFilterStation.h"
#include "stations/filter/cSobelHorizStation.h"
#include "stations/filter/cThresholdAdaptiveBoxStation.h"
#include "stations/filter/cThresholdAdaptiveGaussStation.h"
#include "stations/filter/cWienerRGBStation.h"
#include "stations/filter/cWienerStation.h"

#include "filterImages.h"
#include "pixTestSupport.h"
#include "functor/stationParams.h"
#include "functor/testStations.h"

#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"

#include <gtest/gtest.h>

#include <functional>

using namespace filtertest;
using namespace pixtest;

namespace {

// Creates filter stations by path, as a graph does, and checks what they offer and what they send.
// One test walks a table of expected classes, ports, parameters and accepted image kinds. The
// others use a fixture in which one feeder serves all stations of a test and each station has its
// own recorder. There, station() wires a new station and makes it the target of param(), so
// parameters are set before the next station() call. Images are then sent, the world is run, and
// items and trace errors are read.
struct Shape
{
    const char* path;
    // A predicate instead of a type, so that stations of different classes fit in one table.
    std::function<bool(cStation*)> isClass;
    QList<Param> params;
    // Pairs of pixel type and channel count. They are compared as a list, so their order counts
    // too.
    QList<QPair<cImgType::ImageTypes, unsigned>> accepted;
};

// Passes for S and for classes derived from it.
template <typename S>
std::function<bool(cStation*)> classIs()
{
    return [](cStation* i_station) { return dynamic_cast<S*>(i_station) != nullptr; };
}

TEST(FilterStations, RegistrationsPortsParametersAndKinds)
{
    typedef QList<QPair<cImgType::ImageTypes, unsigned>> Kinds;
    const Kinds all = {{cImgType::UInt8, 1},   {cImgType::UInt16, 1}, {cImgType::SInt16, 1},
                       {cImgType::Float32, 1}, {cImgType::RGB24, 3},  {cImgType::RGB32, 4}};
    const Kinds edges = {{cImgType::UInt8, 1}, {cImgType::SInt16, 1}, {cImgType::Float32, 1}};
    const QStringList two = {QStringLiteral("BorderConst"), QStringLiteral("BorderRepl")};
    // Extends the two basic border choices, which keep their place at the front. The max, min and
    // box filters offer two, the edge filters all four.
    const QStringList four = two + QStringList{QStringLiteral("BorderMirror"), QStringLiteral("BorderMirrorR")};
    const QStringList masks = {QStringLiteral("MaskSize3x3"), QStringLiteral("MaskSize5x5")};
    // A Param row reads key, type, default as text, and the list of choices, which is empty where
    // the value is free.
    const Param thread = {"threadGroup", "uint32", "0U", {}};
    const Param mask = {"maskSize", "c2DIntPoint", "3, 3", {}};
    const Param border = {"borderType", "QString", "BorderConst", two};
    const Param border4 = {"borderType", "QString", "BorderConst", four};
    const Param horizontal = {"horizontal", "bool", "false", {}};
    // Shares the key maskSize with the row above but is a string with fixed choices, where the
    // other is a point with free width and height.
    const Param passMask = {"maskSize", "QString", "MaskSize3x3", masks};
    const Param anchor = {"anchor", "c2DIntPoint", "1, 1", {}};
    // Shared by both adaptive threshold stations and picked by index, so that the Gauss row can
    // put sigma between delta and these.
    const Param adaptive[] = {{"valGT", "uint8", "255U", {}},
                              {"valLE", "uint8", "0U", {}},
                              {"border", "QString", "BorderRepl", two},
                              {"maskSize", "QSize", "1, 1", {}}};
    const Param delta = {"delta", "float32", "0.00000f", {}};
    // The path is what a graph uses, and the class behind it can have a different name: prewitt
    // must give cPrewittVertStation and filter cSepFilterStation.
    const Shape shapes[] = {
        {"ipp/image/filtering/maxFilter", classIs<cFilterMaxStation>(), {thread, mask, border}, all},
        {"ipp/image/filtering/minFilter", classIs<cFilterMinStation>(), {thread, mask, border}, all},
        {"ipp/image/filtering/boxFilter", classIs<cFilterBoxStation>(), {thread, {"numThreads", "sint32", "1", {}}, mask, border}, all},
        {"ipp/image/filtering/filter", classIs<cSepFilterStation>(), {thread, {"kernelMatrix", "cFltMatrix", "3, 1, 1, 1, 1", {}}, border}, all},
        {"ipp/image/filtering/prewitt", classIs<cPrewittVertStation>(), {thread, horizontal, border4}, edges},
        {"ipp/image/filtering/roberts", classIs<cRobertsDownStation>(), {thread, horizontal, border4}, edges},
        {"ipp/image/filtering/scharr", classIs<cScharrHorizStation>(), {thread, horizontal, border4}, edges},
        {"ipp/image/filtering/sobel", classIs<cSobelHorizStation>(),
         {thread,
          {"sobelType", "QString", "SobelTypeHoriz",
           {QStringLiteral("SobelTypeHoriz"), QStringLiteral("SobelTypeVert"), QStringLiteral("SobelTypeCross")}},
          passMask, border4},
         edges},
        {"ipp/image/filtering/wiener", classIs<cWienerStation>(), {thread, mask, anchor, {"noise", "float32", "0.500000f", {}}}, edges},
        {"ipp/image/filtering/wienerRGB", classIs<cWienerRGBStation>(),
         {thread, mask, anchor, {"noiseRed", "float32", "0.500000f", {}}, {"noiseGreen", "float32", "0.500000f", {}}, {"noiseBlue", "float32", "0.500000f", {}}},
         {{cImgType::RGB24, 3}, {cImgType::RGB32, 4}}},
        {"ipp/image/filtering/lowpass", classIs<cLowpassStation>(), {thread, passMask, border},
         {{cImgType::UInt8, 1}, {cImgType::Float32, 1}}},
        {"ipp/image/filtering/hipass", classIs<cHipassStation>(), {thread, passMask, border},
         {{cImgType::UInt8, 1}, {cImgType::SInt16, 1}, {cImgType::Float32, 1}, {cImgType::RGB24, 3}, {cImgType::RGB32, 4}}},
        {"ipp/image/thresholdCompare/thresholdAdaptiveBox", classIs<cThresholdAdaptiveBoxStation>(),
         {thread, delta, adaptive[0], adaptive[1], adaptive[2], adaptive[3]}, {{cImgType::UInt8, 1}}},
        {"ipp/image/thresholdCompare/thresholdAdaptiveGauss", classIs<cThresholdAdaptiveGaussStation>(),
         {thread, delta, {"sigma", "float32", "0.00000f", {}}, adaptive[0], adaptive[1], adaptive[2], adaptive[3]}, {{cImgType::UInt8, 1}}},
    };
    StationWorld world;
    int n = 0;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.path);
        // All stations live in one world, so each gets its own node name: s1, s2 and so on.
        const QByteArray node = QByteArray("s") + QByteArray::number(++n);
        cStation* station = world.add(shape.path, node.constData());
        // The checks below dereference the station. A failed ASSERT ends the whole test, so the
        // shapes after it are not tried.
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(shape.isClass(station));
        cIPortBase* in = station->getInport(QStringLiteral("img"));
        ASSERT_NE(in, nullptr);
        EXPECT_TRUE(in->getPortGroup()->getPortSpec(in).required);
        cOPortBase* out = station->getOutport(QStringLiteral("img"));
        // The cast succeeds only if the output port carries cImg, which a check of the name alone
        // would not show.
        ASSERT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr);
        EXPECT_EQ(out->getMaxBufferCount(), 5);
        expectParams(station, shape.params);
        // The accepted kinds are asked of the typed port, hence the cast from the base class.
        auto* img = dynamic_cast<cIPort<cImg>*>(in);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->getSupportedTypes(), shape.accepted);
    }
}

class FilterStation : public ::testing::Test
{
protected:
    FilterStation()
    {
        // googletest builds the fixture anew for each test, so this constructor runs once per
        // test.
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        feeder = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
    }

    // For the name "max" this makes the nodes max and maxOut and joins f.o1 to max.img and max.img
    // to maxOut.in. Input and output are both called img, so the place in the join decides which
    // one is meant.
    Recorder<cImg>* station(const char* i_path, const char* i_name)
    {
        added = world.add(i_path, i_name);
        const QByteArray recorder = QByteArray(i_name) + "Out";
        auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", recorder.constData());
        EXPECT_TRUE(world.join("f.o1", (QByteArray(i_name) + ".img").constData()));
        EXPECT_TRUE(world.join((QByteArray(i_name) + ".img").constData(), (recorder + ".in").constData()));
        return out;
    }

    // The station's member behind a parameter.
    template <typename T>
    T& param(const char* i_key)
    {
        // Gives a reference to the station's own value, so an assignment takes effect directly.
        // The key must exist and T must be the stored type, and the station is the one added last.
        return *added->getParams().getSubObject(QLatin1String(i_key))->getValuePtr<T>();
    }

    // Declared before the world, so it is constructed first and destroyed last and is still there
    // while the world is torn down.
    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* feeder = nullptr;
    cStation* added = nullptr;
};

TEST_F(FilterStation, ResultsCarryTheInputsStampAndName)
{
    Recorder<cImg>* max = station("ipp/image/filtering/maxFilter", "max");
    Recorder<cImg>* sobel = station("ipp/image/filtering/sobel", "sobel");
    cImg image = flat(cImgType::UInt8, 6, 6, 9);
    image.setName(QStringLiteral("frame"));
    // Both stations hang on the same feeder output, so one send reaches both.
    feeder->send(feeder->o1, image, 21);
    world.run();
    ASSERT_EQ(max->items().size(), 1);
    EXPECT_EQ(max->items().first().stamp, 21);
    EXPECT_EQ(max->items().first().value.getName(), QStringLiteral("frame"));
    ASSERT_EQ(sobel->items().size(), 1);
    // UInt8 goes in and SInt16 comes out, as an edge response can be negative.
    EXPECT_EQ(sobel->items().first().value.getImgType()->getTypeId(), cImgType::SInt16);
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

TEST_F(FilterStation, NoImageWithoutErrorForAnEmptyMaskOrACrossOfSInt16)
{
    Recorder<cImg>* wiener = station("ipp/image/filtering/wiener", "wiener");
    // Must come before the next station() call, after which param() would reach the sobel station
    // instead.
    param<c2DPoint<int>>("maskSize") = c2DPoint<int>(0, 0);
    Recorder<cImg>* cross = station("ipp/image/filtering/sobel", "cross");
    param<QString>("sobelType") = QStringLiteral("SobelTypeCross");
    // SInt16 is among the accepted kinds of both stations, so the missing results come from the
    // empty mask and the cross type, not from a port that turns the image away.
    feeder->send(feeder->o1, flat(cImgType::SInt16, 6, 6, 9), 3);
    world.run();
    EXPECT_TRUE(wiener->items().isEmpty());
    EXPECT_TRUE(cross->items().isEmpty());
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

TEST_F(FilterStation, AMaskTheKitRefusesIsTheStationsErrorAndSendsNothing)
{
    Recorder<cImg>* min = station("ipp/image/filtering/minFilter", "min");
    // Zero wide but 3 high. Unlike the empty mask of the wiener test above, this one ends in an
    // error from the IPP status check.
    param<c2DPoint<int>>("maskSize") = c2DPoint<int>(0, 3);
    Recorder<cImg>* gauss = station("ipp/image/thresholdCompare/thresholdAdaptiveGauss", "gauss");
    feeder->send(feeder->o1, flat(cImgType::UInt8, 6, 6, 9), 4);
    world.run();
    EXPECT_TRUE(min->items().isEmpty());
    // The Gauss station gets the same image with its default parameters and still delivers, so the
    // error of one station does not stop the other.
    ASSERT_EQ(gauss->items().size(), 1);
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("checkIPPStatus: ippStsMaskSizeErr")))
        << lines.errors().join('\n').toStdString();
}

} // namespace

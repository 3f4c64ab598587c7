// The morphology stations as graphs make them: registrations with their
// ports, parameters, choices and accepted kinds, and what reaches a receiver.

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "stations/morphology/cMorphBlackhatStation.h"
#include "stations/morphology/cMorphCloseStation.h"
#include "stations/morphology/cMorphDilateStation.h"
#include "stations/morphology/cMorphErodeStation.h"
#include "stations/morphology/cMorphGradientStation.h"
#include "stations/morphology/cMorphOpenStation.h"
#include "stations/morphology/cMorphReconstructDilateStation.h"
#include "stations/morphology/cMorphReconstructErodeStation.h"
#include "stations/morphology/cMorphTophatStation.h"

#include "filter/filterImages.h"
#include "functor/stationParams.h"
#include "functor/testStations.h"
#include "pixTestSupport.h"

#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"

#include <QSize>

#include <gtest/gtest.h>

#include <functional>

using namespace filtertest;
using namespace pixtest;

namespace {

// Checks nine morphology stations in two ways: a table compares each registration's class, ports,
// accepted image kinds and parameters, and a fixture runs dilate, erode and reconstructDilate in
// small graphs. In the fixture a feeder sends images into the station under test and a recorder
// collects what leaves its img output. A test sends, calls world.run() and then reads the
// recorder. Expected pixels come from calling the matching functor directly on equal images.
typedef QList<QPair<cImgType::ImageTypes, unsigned>> Kinds;

struct Shape
{
    const char* path;
    // A row can't hold a type, so the cast to the expected class is wrapped in a function made by
    // classIs.
    std::function<bool(cStation*)> isClass;
    QStringList inputs;
    QList<Param> params;
    // Compared as a list, so the order of the pairs counts as well as their content.
    Kinds accepted;
};

// The returned check is false for a null pointer or an unrelated class, but true for a class
// derived from S.
template <typename S>
std::function<bool(cStation*)> classIs()
{
    return [](cStation* i_station) { return dynamic_cast<S*>(i_station) != nullptr; };
}

TEST(MorphologyStations, RegistrationsPortsParametersAndKinds)
{
    // Each pair is a pixel type and its channel count. The reconstructions take UInt16 but no RGB;
    // the other seven stations take RGB but no UInt16.
    const Kinds morph = {{cImgType::UInt8, 1}, {cImgType::Float32, 1}, {cImgType::RGB24, 3}, {cImgType::RGB32, 4}};
    const Kinds rec = {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::Float32, 1}};
    const QStringList shapes = {"DiamondShape",   "DiskShape",  "PairShape", "RectangleShape",
                                "SquareShape",    "CrossShape", "UserShape"};
    const Param thread = {"threadGroup", "uint32", "0U", {}};
    const Param mask = {"mask", "cIntMatrix", "0, 0", {}};
    const Param anchor = {"anchor", "c2DIntPoint", "0, 0", {}};
    const Param shape = {"shape", "QString", "SquareShape", shapes};
    const Param p1 = {"shapeParam1", "sint32", "3", {}};
    const Param p2 = {"shapeParam2", "sint32", "3", {}};
    const Param iterations = {"iterations", "uint32", "1U", {}};
    // The two lists differ by the anchor alone, which dilate and erode don't have.
    const QList<Param> plain = {thread, mask, shape, p1, p2, iterations};
    const QList<Param> adv = {thread, mask, anchor, shape, p1, p2, iterations};
    const QList<Param> norm = {thread, {"norm", "QString", "Inf", {"Inf", "L1"}}};
    const QStringList one = {"img"}, two = {"img1", "img2"};
    const Shape table[] = {
        {"ipp/image/morphology/dilate", classIs<cMorphDilateStation>(), one, plain, morph},
        {"ipp/image/morphology/erode", classIs<cMorphErodeStation>(), one, plain, morph},
        {"ipp/image/morphology/open", classIs<cMorphOpenStation>(), one, adv, morph},
        {"ipp/image/morphology/close", classIs<cMorphCloseStation>(), one, adv, morph},
        {"ipp/image/morphology/gradient", classIs<cMorphGradientStation>(), one, adv, morph},
        {"ipp/image/morphology/tophat", classIs<cMorphTophatStation>(), one, adv, morph},
        {"ipp/image/morphology/blackhat", classIs<cMorphBlackhatStation>(), one, adv, morph},
        {"ipp/image/morphology/reconstructDilate", classIs<cMorphReconstructDilateStation>(), two, norm, rec},
        {"ipp/image/morphology/reconstructErode", classIs<cMorphReconstructErodeStation>(), two, norm, rec},
    };
    StationWorld world;
    int n = 0;
    for (const Shape& s : table) {
        SCOPED_TRACE(s.path);
        // The nine stations share one world, so each gets a node name of its own, s1 to s9.
        const QByteArray node = QByteArray("s") + QByteArray::number(++n);
        cStation* station = world.add(s.path, node.constData());
        // The checks below dereference the station, so a null one ends the whole test here and the
        // later rows stay unchecked.
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(s.isClass(station));
        for (const QString& name : s.inputs) {
            SCOPED_TRACE(name.toStdString());
            // The cast gives null for a port of another element type, so the assertion has to come
            // before the port is used.
            auto* in = dynamic_cast<cIPort<cImg>*>(station->getInport(name));
            ASSERT_NE(in, nullptr);
            EXPECT_EQ(in->getSupportedTypes(), s.accepted);
        }
        cOPortBase* out = station->getOutport(QStringLiteral("img"));
        ASSERT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr);
        EXPECT_EQ(out->getMaxBufferCount(), 5);
        expectParams(station, s.params);
    }
}

class MorphologyStation : public ::testing::Test
{
protected:
    // Runs again for each test of the fixture, which is why the helper stations go through
    // registerOnce. The station under test is added later, by station().
    MorphologyStation()
    {
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        feeder = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
    }

    // Adds the station and its recorder, joins them and remembers the station for param(). With
    // the name "rec" and inputs img1 and img2 the joins are f.o1 to rec.img1, f.o2 to rec.img2 and
    // rec.img to recOut.in. There are two feeds, so i_inputs may hold at most two names.
    Recorder<cImg>* station(const char* i_path, const char* i_name, const QStringList& i_inputs = {"img"})
    {
        added = world.add(i_path, i_name);
        const QByteArray recorder = QByteArray(i_name) + "Out";
        auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", recorder.constData());
        const char* feeds[] = {"f.o1", "f.o2"};
        for (int i = 0; i < i_inputs.size(); ++i)
            EXPECT_TRUE(world.join(feeds[i], (QByteArray(i_name) + "." + i_inputs[i].toLatin1()).constData()));
        EXPECT_TRUE(world.join((QByteArray(i_name) + ".img").constData(), (recorder + ".in").constData()));
        return out;
    }

    // Gives a reference to the parameter's stored value, so an assignment changes the station
    // itself. It acts on the station added last; station() must have been called before, and T
    // must be the type the parameter stores.
    template <typename T>
    T& param(const char* i_key)
    {
        return *added->getParams().getSubObject(QLatin1String(i_key))->getValuePtr<T>();
    }

    // Declared before the world, so the capture is constructed first and still exists while the
    // world is torn down.
    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* feeder = nullptr;
    cStation* added = nullptr;
};

// The remainder keeps each value within 0 to 250, so it fits a byte: pixel (8, 7) is 296 + 637 +
// 392 = 1325, which gives 70. The pattern is fixed, so separate calls return equal images.
cImg noise()
{
    return makeImage(cImgType::UInt8, 9, 8, [](int x, int y, int) { return (x * 37 + y * 91 + x * y * 7) % 251; });
}

TEST_F(MorphologyStation, AResultKeepsTheInputsKindSizeNameAndStamp)
{
    Recorder<cImg>* dilate = station("ipp/image/morphology/dilate", "dilate");
    cImg image = noise();
    image.setName(QStringLiteral("frame"));
    feeder->send(feeder->o1, image, 21);
    world.run();
    ASSERT_EQ(dilate->items().size(), 1);
    const cImg out = dilate->items().first().value;
    EXPECT_EQ(dilate->items().first().stamp, 21);
    EXPECT_EQ(out.getName(), QStringLiteral("frame"));
    EXPECT_EQ(out.getImgType()->getTypeId(), cImgType::UInt8);
    EXPECT_EQ(out.getSize(), image.getSize());
    // The functor keeps its defaults and the station's parameters were not touched, so this also
    // ties the two sets of defaults together.
    EXPECT_TRUE(equalPixels(out, cMorphDilateFunctor()(image)));
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

TEST_F(MorphologyStation, ARefusedElementIsAnErrorAndTheNextInputWorksAgain)
{
    Recorder<cImg>* erode = station("ipp/image/morphology/erode", "erode");
    param<QString>("shape") = QStringLiteral("RectangleShape");
    // shapeParam2 stays at its default of 3, so the rectangle is 0 by 3 and has no elements. The
    // refusal must show as an error trace and an empty recorder.
    param<int>("shapeParam1") = 0;
    feeder->send(feeder->o1, noise(), 1);
    world.run();
    EXPECT_TRUE(erode->items().isEmpty());
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("checkIPPStatus: ippStsMaskSizeErr")))
        << lines.errors().join('\n').toStdString();

    // A change of shape acts on the next input.
    param<QString>("shape") = QStringLiteral("CrossShape");
    // A cross of 1 is 3 by 3, since its side is twice the parameter plus one.
    param<int>("shapeParam1") = 1;
    feeder->send(feeder->o1, noise(), 2);
    world.run();
    // The refused input left nothing behind, so the single item belongs to the second send.
    ASSERT_EQ(erode->items().size(), 1);
    cMorphErodeFunctor cross;
    cross.shape = QStringLiteral("CrossShape");
    cross.shapeParam1 = 1;
    EXPECT_TRUE(equalPixels(erode->items().first().value, cross(noise())));
    // Running the station must not write back to its parameters.
    EXPECT_EQ(param<int>("shapeParam1"), 1);
}

TEST_F(MorphologyStation, ReconstructionSendsWithTheGroupsStampAndReportsAnInvalidImage)
{
    Recorder<cImg>* rec = station("ipp/image/morphology/reconstructDilate", "rec", {"img1", "img2"});
    const cImg mask = noise();
    const cImg marker = flat(cImgType::UInt8, 9, 8, 0);
    // Both images carry stamp 7, so they form one input group and yield one result.
    feeder->send(feeder->o1, mask, 7);
    feeder->send(feeder->o2, marker, 7);
    world.run();
    ASSERT_EQ(rec->items().size(), 1);
    EXPECT_EQ(rec->items().first().stamp, 7);
    // The functor takes its arguments in port order: img1 is the mask, img2 the marker.
    EXPECT_TRUE(equalPixels(rec->items().first().value, cMorphReconstructDilateFunctor()(mask, marker)));
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();

    // A default-constructed image is invalid. It still completes the group of stamp 8, so the
    // functor is called and can report it.
    feeder->send(feeder->o1, cImg(), 8);
    feeder->send(feeder->o2, marker, 8);
    world.run();
    // The count of 1 is the result of stamp 7; the invalid pair adds none.
    EXPECT_EQ(rec->items().size(), 1);
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("cMorphReconstructDilateFunctor::operator (): Invalid image.")))
        << lines.errors().join('\n').toStdString();
}

} // namespace

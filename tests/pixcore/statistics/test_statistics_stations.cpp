// The statistics stations as graphs make them: registrations with their
// ports, pools, parameters and accepted kinds, what reaches a receiver and
// with which stamp, and which outputs are computed and sent when nothing
// or only one output is taken.

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "stations/statistics/cBlockMinMaxStation.h"
#include "stations/statistics/cCountInRangeRGBStation.h"
#include "stations/statistics/cCountInRangeStation.h"
#include "stations/statistics/cFindPeaks3x3Station.h"
#include "stations/statistics/cImgNormDiffStation.h"
#include "stations/statistics/cImgNormStation.h"
#include "stations/statistics/cMaxEveryStation.h"
#include "stations/statistics/cMeanStdDevStation.h"
#include "stations/statistics/cMinEveryStation.h"

#include "filter/filterImages.h"
#include "functor/stationParams.h"
#include "functor/testStations.h"
#include "pixTestSupport.h"

#include "basecore/cDataValObj.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

using namespace filtertest;
using namespace pixtest;

namespace {

// Image type and channel count pairs in the form getSupportedTypes() returns them. The test
// compares whole lists, so order counts, and an empty list expects the port to report no kinds.
typedef QList<QPair<cImgType::ImageTypes, unsigned>> Kinds;
typedef QVector<c2DPoint<int>> Peaks;

// What one input port must look like: its name, whether its group requires it, and the image kinds
// it accepts.
struct In
{
    const char* name;
    bool required;
    Kinds accepted;
};

struct Out
{
    const char* name;
    // A reference is enough here because typeid objects live until the program ends. It also makes
    // the struct copyable but not assignable, so the lists are filled from initialisers.
    const std::type_info& type;
    // The expected getMaxBufferCount() of the port: 5 for the image outputs in the table, 50000
    // for the numbers, peaks and paths.
    int pool;
};

// One row of the registration table: the path a station is created by and what it must then show.
struct Shape
{
    const char* path;
    // A type-erased class check, so that rows for different station classes fit in one array.
    std::function<bool(cStation*)> isClass;
    QList<In> inputs;
    QList<Out> outputs;
    QList<Param> params;
};

// Builds the class check for a row. It goes through dynamic_cast, so a class derived from S would
// pass as well, and a null station gives false.
template <typename S>
std::function<bool(cStation*)> classIs()
{
    return [](cStation* i_station) { return dynamic_cast<S*>(i_station) != nullptr; };
}

TEST(StatisticsStations, RegistrationsPortsPoolsParametersAndKinds)
{
    const Kinds block = {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::SInt16, 1}, {cImgType::Float32, 1}};
    // Appended after the single-channel kinds, in the order the two-input stations report them;
    // swapping the parts would break the list comparison.
    const Kinds every = block + Kinds{{cImgType::RGB24, 3}, {cImgType::RGB32, 4}};
    // Differs from the block kinds in two ways: SInt16 is absent and RGB24 is accepted.
    const Kinds moments = {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::Float32, 1}, {cImgType::RGB24, 3}};
    const Kinds peaks = {{cImgType::Float32, 1}, {cImgType::SInt32, 1}};
    // Name, type, default value as text, and the permitted choices, which stay empty for a free
    // value.
    const Param thread = {"threadGroup", "uint32", "0U", {}};
    const Param mode = {"mode", "QString", "NormL1", {"NormL1", "NormL2", "NormInf"}};
    // An input given with {} expects no listed kinds. Such stations refuse unsuitable images when
    // they run, as the countInRange and normDiff tests below show.
    const Shape table[] = {
        {"ipp/image/statistics/blockMinMax", classIs<cBlockMinMaxStation>(), {{"img", true, block}},
         {{"localMin", typeid(cImg), 5}, {"localMax", typeid(cImg), 5}}, {thread, {"blockSize", "QSize", "3, 3", {}}}},
        {"ipp/image/statistics/countInRange", classIs<cCountInRangeStation>(), {{"img", true, {}}}, {{"count", typeid(int), 50000}},
         {thread, {"lowerBound", "float32", "0.00000f", {}}, {"upperBound", "float32", "255.000f", {}}}},
        {"ipp/image/statistics/countInRangeRGB", classIs<cCountInRangeRGBStation>(), {{"img", true, {}}},
         {{"redCount", typeid(int), 50000}, {"greenCount", typeid(int), 50000}, {"blueCount", typeid(int), 50000}},
         {thread, {"lowerBound", "QColor", "0, 0, 0, 255", {}}, {"upperBound", "QColor", "255, 255, 255, 255", {}}}},
        {"ipp/image/statistics/meanStdDev", classIs<cMeanStdDevStation>(), {{"img", true, moments}, {"mask", false, {}}},
         {{"mean", typeid(double), 50000}, {"stdDev", typeid(double), 50000}}, {thread, {"channelOfInterest", "uint32", "1U", {}}}},
        {"ipp/image/statistics/norm", classIs<cImgNormStation>(), {{"img", true, {}}, {"mask", false, {}}},
         {{"norm", typeid(double), 50000}}, {thread, mode}},
        {"ipp/image/statistics/normDiff", classIs<cImgNormDiffStation>(), {{"img1", true, {}}, {"img2", true, {}}},
         {{"norm", typeid(double), 50000}}, {thread, mode}},
        {"ipp/image/statistics/maxEvery", classIs<cMaxEveryStation>(), {{"img1", true, every}, {"img2", true, every}},
         {{"img", typeid(cImg), 5}}, {thread}},
        {"ipp/image/statistics/minEvery", classIs<cMinEveryStation>(), {{"img1", true, every}, {"img2", true, every}},
         {{"img", typeid(cImg), 5}}, {thread}},
        {"ipp/image/statistics/findpeaks3x3", classIs<cFindPeaks3x3Station>(), {{"img", true, peaks}},
         {{"peaks", typeid(Peaks), 50000}, {"path", typeid(QPainterPath), 50000}},
         {thread, {"threshold", "float32", "0.00000f", {}}, {"maxPeaks", "uint32", "10U", {}}, {"border", "uint32", "1U", {}},
          {"norm", "QString", "NormInf", {"NormInf", "NormL1"}}}},
    };
    // A single world holds the nine stations of the table, so each gets its own node name, s1 to
    // s9.
    StationWorld world;
    int n = 0;
    for (const Shape& s : table) {
        SCOPED_TRACE(s.path);
        const QByteArray node = QByteArray("s") + QByteArray::number(++n);
        cStation* station = world.add(s.path, node.constData());
        // The checks below dereference the station, so a failed creation ends the whole test and
        // the later rows are not examined.
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(s.isClass(station));
        for (const In& in : s.inputs) {
            SCOPED_TRACE(in.name);
            // The cast proves that the port carries cImg and also gives access to
            // getSupportedTypes().
            auto* port = dynamic_cast<cIPort<cImg>*>(station->getInport(QLatin1String(in.name)));
            ASSERT_NE(port, nullptr);
            // Whether an input is required is kept in the port group's specification, not in the
            // port, so it is asked for by way of the group.
            EXPECT_EQ(port->getPortGroup()->getPortSpec(port).required, in.required);
            EXPECT_EQ(port->getSupportedTypes(), in.accepted);
        }
        for (const Out& out : s.outputs) {
            SCOPED_TRACE(out.name);
            cOPortBase* port = station->getOutport(QLatin1String(out.name));
            ASSERT_NE(port, nullptr);
            // The type must match exactly: a double output would not pass for int, although the
            // values convert.
            EXPECT_TRUE(port->getTypeID() == out.type);
            EXPECT_EQ(port->getMaxBufferCount(), out.pool);
        }
        expectParams(station, s.params);
    }
}

// Wires one station between a feeder and recorders. GoogleTest builds a new fixture for each test,
// so the world and the collected trace lines start fresh. station() must be called first, because
// record(), hook() and param() work on the station it adds.
class StatisticsStation : public ::testing::Test
{
protected:
    // Makes the helper stations known by the paths used in world.add(). The feeder is added here
    // as "f", so its outputs exist before station() joins them. The test that builds its own
    // worlds relies on these registrations too.
    StatisticsStation()
    {
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        registerOnce<Recorder<int>>("pixtest/intRecorder");
        registerOnce<Recorder<double>>("pixtest/doubleRecorder");
        registerOnce<Recorder<Peaks>>("pixtest/peaksRecorder");
        registerOnce<Recorder<QPainterPath>>("pixtest/pathRecorder");
        feeder = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
    }

    // The station, fed from "f.o1" (and "f.o2") on its inputs.
    cStation* station(const char* i_path, const QStringList& i_inputs = {"img"})
    {
        // The node name "st" is fixed because record() and the direct joins in the tests address
        // the ports through it.
        added = world.add(i_path, "st");
        // Two feeds are available, so i_inputs may name at most two ports; the first is joined to
        // o1 and the second to o2.
        const char* feeds[] = {"f.o1", "f.o2"};
        for (int i = 0; i < i_inputs.size(); ++i)
            EXPECT_TRUE(world.join(feeds[i], ("st." + i_inputs[i].toLatin1()).constData()));
        return added;
    }

    // Adds a recorder and joins it to an output, which is what makes that output count as taken.
    // i_recorderType has to be the path registered for Recorder<T>. The node is named after the
    // output, for example "rec_mean" on "st.mean", so two outputs of one station can be recorded
    // side by side.
    template <typename T>
    Recorder<T>* record(const char* i_recorderType, const char* i_output)
    {
        const QByteArray name = QByteArray("rec_") + i_output;
        auto* recorder = world.add<Recorder<T>>(i_recorderType, name.constData());
        EXPECT_TRUE(world.join((QByteArray("st.") + i_output).constData(), (name + ".in").constData()));
        return recorder;
    }

    // What is sent on an output, taken or not.
    template <typename T>
    QList<T>* hook(const char* i_output)
    {
        // The cast gives null when T is not the output's type, which is reported with the port's
        // name.
        auto* port = dynamic_cast<cOPort<T>*>(added->getOutport(QLatin1String(i_output)));
        EXPECT_NE(port, nullptr) << i_output;
        // Allocated on the heap so that its address stays valid inside the send hook after this
        // function has returned.
        auto* sent = new QList<T>;
        // The lists have different element types, so they are owned as void pointers with a
        // deleter that casts back to the real type. They live as long as the fixture, and a test
        // can keep the raw pointer to its end.
        m_hooked.append(std::shared_ptr<void>(sent, [](void* p) { delete static_cast<QList<T>*>(p); }));
        // The expectation above does not leave the function, so a null port still has to be
        // skipped here. The hook sees a value without a connection being made, and the QString
        // passed along is ignored.
        if (port)
            port->setSendHook([sent](T i_value, QString) { sent->append(i_value); });
        return sent;
    }

    // Returns a reference to the station's own parameter value, so an assignment takes effect for
    // the images processed afterwards. The key must exist, and T must be the stored type: float
    // for a float32, unsigned int for a uint32.
    template <typename T>
    T& param(const char* i_key)
    {
        return *added->getParams().getSubObject(QLatin1String(i_key))->getValuePtr<T>();
    }

    // Joins the error lines gathered since the fixture was built. They accumulate over several
    // runs, so a check for no errors has to come before the step that provokes one.
    QString errors() const { return lines.errors().join('\n'); }

    // Declared first, so it is there before the world is built and is destroyed after it.
    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* feeder = nullptr;
    cStation* added = nullptr;

private:
    QList<std::shared_ptr<void>> m_hooked;
};

// Counts pixels row by row and starts again at 0 after 199. With the channel index added, the
// largest value is 202 for four channels, which still fits a byte. In an image 10 wide, pixel (5,
// 2) holds 25.
cImg ramp(cImgType::ImageTypes i_type, int i_width, int i_height)
{
    return makeImage(i_type, i_width, i_height, [i_width](int x, int y, int c) { return (y * i_width + x) % 200 + c; });
}

TEST_F(StatisticsStation, BlockMinMaxSendsBothBlockImagesWithTheStamp)
{
    station("ipp/image/statistics/blockMinMax");
    auto* mn = record<cImg>("pixtest/imageRecorder", "localMin");
    auto* mx = record<cImg>("pixtest/imageRecorder", "localMax");
    // Blocks of 3 x 3 over 10 x 7 pixels give 4 x 3 results, since the incomplete blocks at the
    // right and bottom edges count too.
    cImg image = ramp(cImgType::UInt8, 10, 7);
    image.setName(QStringLiteral("frame"));
    feeder->send(feeder->o1, image, 4);
    world.run();
    for (auto* rec : {mn, mx}) {
        ASSERT_EQ(rec->items().size(), 1);
        const cImg out = rec->items().first().value;
        EXPECT_EQ(rec->items().first().stamp, 4);
        EXPECT_EQ(out.getSize(), QSize(4, 3));
        EXPECT_EQ(out.getImgType()->getTypeId(), cImgType::UInt8);
        EXPECT_EQ(out.getNumChannels(), 1u);
        // The results do not inherit the name of the input image.
        EXPECT_NE(out.getName(), QStringLiteral("frame"));
    }
    // Block (1, 0) covers columns 3 to 5 and rows 0 to 2: the smallest value is 3 at (3, 0), the
    // largest 2 * 10 + 5 = 25 at (5, 2).
    EXPECT_EQ(at(mn->items().first().value, 1, 0), 3);
    EXPECT_EQ(at(mx->items().first().value, 1, 0), 25);
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

TEST_F(StatisticsStation, BlockMinMaxComputesNothingUnlessTakenAndBothWhenOneIsTaken)
{
    station("ipp/image/statistics/blockMinMax");
    // A hook observes the output without connecting it, so localMin still counts as not taken.
    QList<cImg>* minSent = hook<cImg>("localMin");
    // Nothing connected: not even an invalid image is looked at.
    feeder->send(feeder->o1, cImg(), 1);
    world.run();
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
    EXPECT_TRUE(minSent->isEmpty());

    // Connecting localMax is enough to have both images computed: the hook on the unconnected
    // localMin receives its 2 x 2 result as well.
    auto* mx = record<cImg>("pixtest/imageRecorder", "localMax");
    feeder->send(feeder->o1, ramp(cImgType::Float32, 5, 5), 2);
    world.run();
    ASSERT_EQ(mx->items().size(), 1);
    ASSERT_EQ(minSent->size(), 1);
    EXPECT_EQ(minSent->first().getSize(), QSize(2, 2));
    EXPECT_EQ(minSent->first().getImgType()->getTypeId(), cImgType::Float32);

    // The same invalid image that went unnoticed in the first run is refused now that an output is
    // taken, and no further result arrives.
    feeder->send(feeder->o1, cImg(), 3);
    world.run();
    EXPECT_TRUE(errors().contains(QStringLiteral("cBlockMinMaxFunctor::operator (): Invalid image."))) << errors().toStdString();
    EXPECT_EQ(mx->items().size(), 1);
}

TEST_F(StatisticsStation, CountInRangeSendsTheCountAndReportsWhatItRefuses)
{
    station("ipp/image/statistics/countInRange");
    auto* count = record<int>("pixtest/intRecorder", "count");
    // The fractions are dropped for an integer image: the bounds act as 10 and 20, both included.
    // The 8 x 8 ramp holds 0 to 63 once each, so 11 pixels count; comparing with the exact bounds
    // would give 10.
    param<float>("lowerBound") = 10.7f;
    param<float>("upperBound") = 20.9f;
    feeder->send(feeder->o1, ramp(cImgType::UInt8, 8, 8), 6);
    // Colour passes the port, which lists no kinds, and is refused by the functor. One count, with
    // stamp 6, remains.
    feeder->send(feeder->o1, cImg(cImgType::RGB24, 2, 2, 3), 7);
    world.run();
    ASSERT_EQ(count->items().size(), 1);
    EXPECT_EQ(count->items().first().value, 11);
    EXPECT_EQ(count->items().first().stamp, 6);
    EXPECT_TRUE(errors().contains(QStringLiteral("cCountInRangeFunctor::operator (): Unsupported image format (RGB24)")))
        << errors().toStdString();
}

TEST_F(StatisticsStation, CountInRangeRGBSendsAllThreeCountsWithNothingConnected)
{
    station("ipp/image/statistics/countInRangeRGB");
    QList<int>* red = hook<int>("redCount");
    QList<int>* green = hook<int>("greenCount");
    QList<int>* blue = hook<int>("blueCount");
    // The lower bound is raised for red alone, and the upper bounds keep their default of 255.
    param<QColor>("lowerBound") = QColor(255, 0, 0);
    // Red is 255 in columns 3 and 4 of both rows and 40 elsewhere, so 4 pixels pass. Green and
    // blue are 40 throughout and pass for all 10.
    feeder->send(feeder->o1, makeImage(cImgType::RGB24, 5, 2, [](int x, int, int c) { return c == 0 && x > 2 ? 255 : 40; }), 3);
    world.run();
    EXPECT_EQ(*red, QList<int>{4});
    EXPECT_EQ(*green, QList<int>{10});
    EXPECT_EQ(*blue, QList<int>{10});
}

TEST_F(StatisticsStation, MeanStdDevRunsOnTheImageAloneOrUnderTheMask)
{
    station("ipp/image/statistics/meanStdDev");
    auto* mean = record<double>("pixtest/doubleRecorder", "mean");
    auto* sd = record<double>("pixtest/doubleRecorder", "stdDev");
    // The values 1 to 4 have mean 2.5 and squared deviations that sum to 5. Divided by the pixel
    // count 4 this is 1.25, so the deviation is that of the whole population, not of a sample.
    const cImg image = makeImage(cImgType::UInt8, 4, 1, [](int x, int, int) { return x + 1; });
    // "mask" unconnected, then connected.
    feeder->send(feeder->o1, image, 1);
    world.run();
    ASSERT_TRUE(world.join("f.o2", "st.mask"));
    feeder->send(feeder->o1, image, 2);
    // The mask is 1 in the last two columns, which leaves 3 and 4: mean 3.5, deviation 0.5.
    feeder->send(feeder->o2, makeImage(cImgType::UInt8, 4, 1, [](int x, int, int) { return x >= 2; }), 2);
    world.run();
    ASSERT_EQ(mean->items().size(), 2);
    ASSERT_EQ(sd->items().size(), 2);
    EXPECT_DOUBLE_EQ(mean->items()[0].value, 2.5);
    EXPECT_DOUBLE_EQ(sd->items()[0].value, std::sqrt(1.25));
    EXPECT_DOUBLE_EQ(mean->items()[1].value, 3.5);
    EXPECT_DOUBLE_EQ(sd->items()[1].value, 0.5);
    EXPECT_EQ(mean->stamps(), (QList<qint64>{1, 2}));
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();

    feeder->send(feeder->o1, image, 3);
    // Float32 is an accepted kind for "img", so this refusal concerns the mask, whose port lists
    // no kinds.
    feeder->send(feeder->o2, flat(cImgType::Float32, 4, 1, 1), 3);
    world.run();
    EXPECT_TRUE(errors().contains(QStringLiteral("cMeanStdDevFunctor::operator (): Unsupported image format (Float32)")))
        << errors().toStdString();
    EXPECT_EQ(mean->items().size(), 2);
}

TEST_F(StatisticsStation, NormWithoutAMaskIsThePlainNormAndNormDiffOfEqualImagesIsZero)
{
    station("ipp/image/statistics/norm", {"img", "mask"});
    auto* norm = record<double>("pixtest/doubleRecorder", "norm");
    // NormInf gives the largest absolute value, which can be read straight from the ramp: 17 in
    // the last of 18 pixels.
    param<QString>("mode") = QStringLiteral("NormInf");
    const cImg image = ramp(cImgType::SInt16, 6, 3);
    // The stamp passes "mask" without an image.
    feeder->send(feeder->o1, image, 5);
    feeder->o2.sendFinish(cBufferStamp(5, 0));
    world.run();
    feeder->send(feeder->o1, image, 6);
    // Selects the first two pixels, 0 and 1, so the norm falls from 17 to 1.
    feeder->send(feeder->o2, makeImage(cImgType::UInt8, 6, 3, [](int x, int y, int) { return x < 2 && y == 0; }), 6);
    world.run();
    ASSERT_EQ(norm->items().size(), 2);
    EXPECT_EQ(norm->items()[0].value, 17.0);
    EXPECT_EQ(norm->items()[1].value, 1.0);
    EXPECT_EQ(norm->stamps(), (QList<qint64>{5, 6}));
}

TEST_F(StatisticsStation, NormDiffSendsWithTheGroupsStampAndReportsUnequalChannels)
{
    station("ipp/image/statistics/normDiff", {"img1", "img2"});
    auto* norm = record<double>("pixtest/doubleRecorder", "norm");
    const cImg image = ramp(cImgType::RGB32, 3, 3);
    feeder->send(feeder->o1, image, 8);
    feeder->send(feeder->o2, image.clone(), 8);
    world.run();
    ASSERT_EQ(norm->items().size(), 1);
    EXPECT_EQ(norm->items().first().value, 0.0);
    EXPECT_EQ(norm->items().first().stamp, 8);
    // Both ports let any number of channels through, so the mismatch of 1 and 2 is found by the
    // functor.
    feeder->send(feeder->o1, cImg(cImgType::UInt8, 3, 3, 1), 9);
    feeder->send(feeder->o2, cImg(cImgType::UInt8, 3, 3, 2), 9);
    world.run();
    EXPECT_TRUE(errors().contains(QStringLiteral("cImgNormDiffFunctor::operator (): Number of channels must be equal.")))
        << errors().toStdString();
}

TEST_F(StatisticsStation, MaxAndMinEveryKeepTheSecondInputsNameAndStamp)
{
    for (const char* path : {"ipp/image/statistics/maxEvery", "ipp/image/statistics/minEvery"}) {
        SCOPED_TRACE(path);
        // A world for each path lets both rounds use the same node names without meeting the
        // fixture's own feeder "f".
        StationWorld inner;
        Feeder<cImg>* f = inner.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
        inner.add(path, "st");
        auto* out = inner.add<Recorder<cImg>>("pixtest/imageRecorder", "out");
        ASSERT_TRUE(inner.join("f.o1", "st.img1"));
        ASSERT_TRUE(inner.join("f.o2", "st.img2"));
        ASSERT_TRUE(inner.join("st.img", "out.in"));
        // A constant 50 lies above the whole ramp of 0 to 7. The maximum is therefore this image
        // everywhere and the minimum is the ramp, with 0 at (0, 0) and 7 at (3, 1).
        cImg second = flat(cImgType::UInt8, 4, 2, 50);
        second.setName(QStringLiteral("second"));
        f->send(f->o1, ramp(cImgType::UInt8, 4, 2), 12);
        f->send(f->o2, second, 12);
        inner.run();
        ASSERT_EQ(out->items().size(), 1);
        const cImg r = out->items().first().value;
        EXPECT_EQ(out->items().first().stamp, 12);
        EXPECT_EQ(r.getName(), QStringLiteral("second"));
        const bool max = QByteArray(path).contains("max");
        EXPECT_EQ(at(r, 0, 0), max ? 50 : 0);
        EXPECT_EQ(at(r, 3, 1), max ? 50 : 7);
    }
}

TEST_F(StatisticsStation, FindPeaksSendsThePeaksWhenOnlyThePathIsTakenAndDrawsACrossOverEach)
{
    station("ipp/image/statistics/findpeaks3x3");
    QList<Peaks>* sentPeaks = hook<Peaks>("peaks");
    auto* path = record<QPainterPath>("pixtest/pathRecorder", "path");
    // One pixel stands out from a zero background, well away from the border, so exactly one peak
    // is due.
    const cImg image = makeImage(cImgType::Float32, 30, 30, [](int x, int y, int) { return x == 10 && y == 20 ? 5.0 : 0.0; });
    feeder->send(feeder->o1, image, 11);
    world.run();
    ASSERT_EQ(sentPeaks->size(), 1);
    EXPECT_EQ(sentPeaks->first(), Peaks{c2DPoint<int>(10, 20)});
    ASSERT_EQ(path->items().size(), 1);
    EXPECT_EQ(path->items().first().stamp, 11);
    const QPainterPath drawn = path->items().first().value;
    ASSERT_EQ(drawn.elementCount(), 4);
    // Two strokes cross the peak from one pixel before it to two after it: for (10, 20), from (9,
    // 19) to (12, 22) and from (9, 22) to (12, 19). Each stroke is a move followed by a line,
    // which makes four elements.
    const QPointF expected[] = {{9, 19}, {12, 22}, {9, 22}, {12, 19}};
    const QPainterPath::ElementType kinds[] = {QPainterPath::MoveToElement, QPainterPath::LineToElement,
                                               QPainterPath::MoveToElement, QPainterPath::LineToElement};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(QPointF(drawn.elementAt(i)), expected[i]) << i;
        EXPECT_EQ(drawn.elementAt(i).type, kinds[i]) << i;
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();

    // Zero peaks is an invalid request and is refused as soon as an output is taken; the recorder
    // keeps its single path.
    param<unsigned int>("maxPeaks") = 0;
    feeder->send(feeder->o1, image, 12);
    world.run();
    EXPECT_TRUE(errors().contains(QStringLiteral("maxPeaks must be > 0 and norm must be < 2."))) << errors().toStdString();
    EXPECT_EQ(path->items().size(), 1);
}

TEST_F(StatisticsStation, FindPeaksSendsNothingWhenNothingIsTaken)
{
    station("ipp/image/statistics/findpeaks3x3");
    // Hooked but not connected, so it would show a send without causing one.
    QList<Peaks>* sentPeaks = hook<Peaks>("peaks");
    // Refused if it were looked at.
    param<unsigned int>("maxPeaks") = 0;
    feeder->send(feeder->o1, cImg(cImgType::Float32, 4, 4, 1), 1);
    world.run();
    EXPECT_TRUE(sentPeaks->isEmpty());
    EXPECT_TRUE(errors().isEmpty()) << errors().toStdString();
}

} // namespace

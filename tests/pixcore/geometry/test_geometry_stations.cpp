// The geometry stations as graphs make them: registrations with their
// ports, parameters, choices and accepted kinds; what reaches a receiver;
// the remap station's kept maps across a pause and a fresh start; and the
// map generators' maps, kept until a parameter changes.

#include "geometryImages.h"

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "filter/filterImages.h"
#include "functor/stationParams.h"
#include "functor/testStations.h"
#include "geometry/cImgMirror.h"
#include "geometry/cImgRotate.h"
#include "geometry/cImgScaler.h"
#include "geometry/cRemap.h"
#include "pixTestSupport.h"

#include "flowcore/EStartStopReason.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"

#include <gtest/gtest.h>

#include <functional>

using namespace filtertest;
using namespace geometrytest;
using namespace pixtest;

namespace {

// Runs each geometry station in a StationWorld, with feeders that send images into its inputs and
// recorders that keep what leaves its outputs. The registration test walks one table of expected
// shapes; the other tests share a fixture that adds a station, joins its ports and sets its
// parameters. The order is the same throughout: add and join, set parameters, send, run the world,
// and only then read the recorders. Failures inside a station show up as trace lines, so a test
// that expects a refusal looks for its text there and for missing items in the recorder.
typedef QList<QPair<cImgType::ImageTypes, unsigned>> Kinds;

// An empty accepted list is compared like a filled one: the port must then report an empty list of
// supported types.
struct Input
{
    const char* name;
    bool required;
    Kinds accepted;
};

// One row of the registration table. The class check is a callable because rows of one array share
// a type, while each station has its own class.
struct Shape
{
    const char* path;
    std::function<bool(cStation*)> isClass;
    QList<Input> inputs;
    QStringList outputs;
    QList<Param> params;
};

// Turns a class named at compile time into a check made at run time. A null station gives false,
// and a class derived from S passes too.
template <typename S>
std::function<bool(cStation*)> classIs()
{
    return [](cStation* i_station) { return dynamic_cast<S*>(i_station) != nullptr; };
}

// A missing station or port ends the test through ASSERT, so the rows after it are not checked in
// that run.
TEST(GeometryStations, RegistrationsPortsParametersAndKinds)
{
    // QList equality depends on order, so each list has to follow the order in which the port
    // reports its kinds, not just hold the same ones.
    const Kinds scale = {{cImgType::UInt8, 1},   {cImgType::UInt16, 1}, {cImgType::SInt16, 1},
                         {cImgType::Float32, 1}, {cImgType::RGB24, 3},  {cImgType::RGB32, 4}};
    // Starts with Float32, unlike the other two lists, and has no SInt16.
    const Kinds rotate = {{cImgType::Float32, 1}, {cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::RGB24, 3}, {cImgType::RGB32, 4}};
    const Kinds remap = {{cImgType::UInt8, 1},   {cImgType::UInt16, 1}, {cImgType::SInt16, 1}, {cImgType::Float32, 1},
                         {cImgType::Float64, 1}, {cImgType::RGB24, 3},  {cImgType::RGB32, 4}};
    // The first parameter of every row, so it is written once here.
    const Param thread = {"threadGroup", "uint32", "0U", {}};
    const QStringList img = {"img"}, maps = {"mapX", "mapY"};
    // Inputs and parameters are listed with their defaults as text. Empty braces after a default
    // mean that the parameter has no fixed choices.
    const Shape table[] = {
        {"ipp/image/geometryTransforms/scale", classIs<cImgScalerStation>(), {{"img", true, scale}}, img,
         {thread, {"sx", "float64", "1.00000", {}}, {"sy", "float64", "1.00000", {}}, {"width", "uint32", "0U", {}},
          {"height", "uint32", "0U", {}}, {"antialiasing", "bool", "false", {}},
          {"interpolation", "QString", "Linear", {"Nearest", "Linear", "Cubic", "Lanczos", "Super"}}}},
        {"ipp/image/geometryTransforms/rotate", classIs<cImgRotateStation>(), {{"img", true, rotate}}, img,
         {thread, {"angle", "float64", "0.00000", {}}, {"enlarge", "bool", "true", {}},
          {"interpolation", "QString", "Nearest", {"Nearest", "Linear", "Cubic"}}}},
        {"ipp/image/geometryTransforms/mirror", classIs<cImgMirrorStation>(), {{"img", true, {}}}, img,
         {thread, {"horizontal", "bool", "false", {}}, {"vertical", "bool", "true", {}}}},
        {"ipp/image/geometryTransforms/remap", classIs<cRemapStation>(),
         {{"img", true, remap}, {"mapX", false, {}}, {"mapY", false, {}}}, img,
         {thread, {"smoothEdge", "bool", "false", {}},
          {"interpolation", "QString", "Linear", {"Nearest", "Linear", "Cubic", "Cubic2pCatmullrom", "Lanczos"}}}},
        {"ipp/image/geometryTransforms/remapWirl", classIs<cRemapWirlSample>(), {{"img", true, {}}}, maps,
         {thread, {"angleDelta", "float64", "0.500000", {}}, {"widthDelta", "float64", "0.00000", {}}}},
        {"ipp/image/geometryTransforms/remapExplode", classIs<cRemapExplodeSample>(), {{"img", true, {}}}, maps,
         {thread, {"neighborhood", "float64", "6.00000", {}}}},
        {"ipp/image/geometryTransforms/remapEye", classIs<cRemapEyeSample>(), {{"img", true, {}}}, maps,
         {thread, {"distore", "float64", "0.00000", {}}}},
    };
    StationWorld world;
    int n = 0;
    for (const Shape& s : table) {
        SCOPED_TRACE(s.path);
        // The stations all live in one world, so the counter gives them the distinct names s1 to
        // s7.
        const QByteArray node = QByteArray("s") + QByteArray::number(++n);
        cStation* station = world.add(s.path, node.constData());
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(s.isClass(station));
        for (const Input& input : s.inputs) {
            SCOPED_TRACE(input.name);
            // The cast gives null for a missing port as well as for a port of another value type,
            // so the check below covers both.
            auto* in = dynamic_cast<cIPort<cImg>*>(station->getInport(QLatin1String(input.name)));
            ASSERT_NE(in, nullptr);
            // Whether an input is required is recorded in the port group's spec, not in the port
            // itself.
            EXPECT_EQ(in->getPortGroup()->getPortSpec(in).required, input.required);
            EXPECT_EQ(in->getSupportedTypes(), input.accepted);
        }
        for (const QString& name : s.outputs) {
            cOPortBase* out = station->getOutport(name);
            ASSERT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr) << name.toStdString();
            // Reached only when the cast above succeeded, so out is not null here.
            EXPECT_EQ(out->getMaxBufferCount(), 5);
        }
        expectParams(station, s.params);
    }
}

// Googletest builds a new fixture object for each test, so the world, its stations and the
// recorded items do not carry over from one test to the next.
class GeometryStation : public ::testing::Test
{
protected:
    GeometryStation()
    {
        // This runs again for every test in the process, so the same two paths are requested many
        // times.
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        feeder = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
    }

    // The station fed from the feeder's outputs in order; a recorder on each output.
    QList<Recorder<cImg>*> station(const char* i_path, const char* i_name, const QStringList& i_inputs,
                                   const QStringList& i_outputs = {"img"}, const QByteArray& i_feeder = "f")
    {
        // Replaces the previous value, so setParam acts on the station made last.
        added = world.add(i_path, i_name);
        // The first input is fed by o1 and the second by o2. There are two entries, so a caller
        // may name at most two inputs; RemapStation joins its third one by hand.
        const QByteArray feeds[] = {i_feeder + ".o1", i_feeder + ".o2"};
        for (int i = 0; i < i_inputs.size(); ++i)
            EXPECT_TRUE(world.join(feeds[i].constData(), (QByteArray(i_name) + "." + i_inputs[i].toLatin1()).constData()));
        QList<Recorder<cImg>*> recorders;
        for (const QString& out : i_outputs) {
            // Node name plus output name, such as wmapX and wmapY for station w, keeps the
            // recorders of one station apart.
            const QByteArray recorder = QByteArray(i_name) + out.toLatin1();
            recorders.append(world.add<Recorder<cImg>>("pixtest/imageRecorder", recorder.constData()));
            EXPECT_TRUE(world.join((QByteArray(i_name) + "." + out.toLatin1()).constData(), (recorder + ".in").constData()));
        }
        // In the order of i_outputs: with mapX and mapY asked for, index 0 holds the mapX
        // recorder.
        return recorders;
    }

    // T must be the parameter's stored type, since the value is written through a typed pointer.
    // That is why callers spell it out, as in setParam<double>.
    template <typename T>
    void setParam(const char* i_key, const T& i_value)
    {
        cObj* leaf = added->getParams().getSubObject(QLatin1String(i_key));
        *leaf->getValuePtr<T>() = i_value;
        // Writing through the pointer gives no notice by itself. The signal comes after the write,
        // so a listener that reads the parameter then finds the new value.
        leaf->fireChangedSignal();
    }

    // Declared before the world, so it is built first and destroyed last, and outlives the
    // stations.
    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* feeder = nullptr;
    // Null until station() has been called, so setParam and start need that call first.
    cStation* added = nullptr;
};

// Values lie between 1 and 250, so they fit every element type and differ from 0. Pixel (7, 1) in
// channel 0 is 7 * 3 + 1 * 7 + 1 = 29.
cImg numbered(cImgType::ImageTypes i_type, int i_w, int i_h)
{
    return imageOf(i_type, i_w, i_h, [](int x, int y, int c) { return (x * 3 + y * 7 + c * 11) % 250 + 1; });
}

// The station and a default-constructed functor get the same image, so the test also fails if
// their default settings lead to different pixels.
TEST_F(GeometryStation, ScaleRotateAndMirrorSendTheFunctorsResultWithTheInputsNameAndStamp)
{
    struct Case
    {
        const char* path;
        std::function<cImg(const cImg&)> expected;
    };
    const Case cases[] = {
        {"ipp/image/geometryTransforms/scale", [](const cImg& i) { return cImgScalerFunctor()(i); }},
        {"ipp/image/geometryTransforms/rotate", [](const cImg& i) { return cImgRotateFunctor()(i); }},
        {"ipp/image/geometryTransforms/mirror", [](const cImg& i) { return cImgMirrorFunctor()(i); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A feeder of its own per station.
        const QByteArray name = QByteArray("g") + QByteArray::number(++n);
        // Stations of earlier rows stay joined in the same world; a shared feeder would send them
        // each later image as well.
        const QByteArray feed = "feed" + name;
        auto* own = world.add<Feeder<cImg>>("pixtest/imageFeeder", feed.constData());
        Recorder<cImg>* out = station(c.path, name.constData(), {"img"}, {"img"}, feed).first();
        cImg image = numbered(cImgType::UInt8, 9, 7);
        image.setName(QStringLiteral("frame"));
        own->send(own->o1, image, 21);
        world.run();
        ASSERT_EQ(out->items().size(), 1);
        EXPECT_EQ(out->items().first().stamp, 21);
        // samePixels does not look at the name, so it needs a check of its own.
        EXPECT_EQ(out->items().first().value.getName(), QStringLiteral("frame"));
        EXPECT_TRUE(samePixels(out->items().first().value, c.expected(image)));
    }
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

TEST_F(GeometryStation, MirrorWithNeitherAxisSendsTheInputItself)
{
    Recorder<cImg>* out = station("ipp/image/geometryTransforms/mirror", "m", {"img"}).first();
    // By default vertical is true and horizontal false, so clearing this one flag leaves no axis.
    setParam<bool>("vertical", false);
    const cImg image = numbered(cImgType::Float64, 3, 2);
    feeder->send(feeder->o1, image, 1);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_TRUE(samePixels(out->items().first().value, image));
}

TEST_F(GeometryStation, ScalingToNothingIsAnErrorAndTheNextInputWorks)
{
    Recorder<cImg>* out = station("ipp/image/geometryTransforms/scale", "s", {"img"}).first();
    // Nine columns times 0.01 is 0.09, which leaves no whole column for the result.
    setParam<double>("sx", 0.01);
    feeder->send(feeder->o1, numbered(cImgType::UInt8, 9, 7), 1);
    world.run();
    EXPECT_TRUE(out->items().isEmpty());
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("checkIPPStatus: ippStsSizeErr")))
        << lines.errors().join('\n').toStdString();
    // The same station goes on after the error: 9 * 2 = 18 columns, while sy stays at 1 and keeps
    // the 7 rows.
    setParam<double>("sx", 2.0);
    feeder->send(feeder->o1, numbered(cImgType::UInt8, 9, 7), 2);
    world.run();
    // The failed input left nothing behind, so the single item comes from the second image.
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().value.getSize(), QSize(18, 7));
}

// Feeds "img" on o1 and both maps on o2 and a second feeder.
class RemapStation : public GeometryStation
{
protected:
    // img comes from f.o1, mapX from f.o2 and mapY from g.o1, because one feeder has too few
    // outputs for three inputs.
    RemapStation()
    {
        out = station("ipp/image/geometryTransforms/remap", "r", {"img", "mapX"}).first();
        maps = world.add<Feeder<cImg>>("pixtest/imageFeeder", "g");
        EXPECT_TRUE(world.join("g.o1", "r.mapY"));
    }

    // One set: the image, with the maps when they are given.
    void sendSet(const cImg& i_img, qint64 i_stamp, const cImg& i_x = cImg(), const cImg& i_y = cImg())
    {
        const cBufferStamp stamp(i_stamp, 0);
        // The default argument is an invalid image, which stands for a map that is not sent in
        // this set.
        if (i_x.isValid())
            feeder->o2.send(i_x, stamp);
        if (i_y.isValid())
            maps->o1.send(i_y, stamp);
        feeder->o1.send(i_img, stamp);
        // All three ports finish the stamp, a map port that sent nothing included, so a set
        // without maps is closed just like a full one.
        for (cOPort<cImg>* port : {&feeder->o1, &feeder->o2, &maps->o1})
            port->sendFinish(stamp);
        world.run();
    }

    Recorder<cImg>* out = nullptr;
    Feeder<cImg>* maps = nullptr;
};

// The item count tells the story: none without maps, two once maps came with stamp 2 and served
// stamp 3, three after a resume, and still three after a restart.
TEST_F(RemapStation, MapsServeLaterImagesSurviveAPauseAndAFreshStartForgetsThem)
{
    const cImg src = numbered(cImgType::UInt8, 8, 6);
    sendSet(src, 1);
    EXPECT_TRUE(out->items().isEmpty());
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("cRemapFunctor::operator (): Image types must be equal.")))
        << lines.errors().join('\n').toStdString();

    // Mirror maps of 4 x 3, sent once.
    const cImg mapX = mapOf(4, 3, [](int x, int) { return 7.0 - x; }), mapY = mapOf(4, 3, [](int, int y) { return double(y); });
    // Column x reads source column 7 - x, so the four columns take 7, 6, 5 and 4, and output (0,
    // 1) is source pixel (7, 1), value 29.
    sendSet(src, 2, mapX, mapY);
    cImg named = src;
    named.setName(QStringLiteral("later"));
    // Only the image is sent. The result has the maps' size of 4 x 3 but the name of the new
    // image.
    sendSet(named, 3);
    ASSERT_EQ(out->items().size(), 2);
    EXPECT_EQ(out->stamps(), (QList<qint64>{2, 3}));
    const cImg last = out->items().last().value;
    ASSERT_EQ(last.getSize(), QSize(4, 3));
    EXPECT_EQ(last.getName(), QStringLiteral("later"));
    EXPECT_EQ(at(last, 0, 1), at(src, 7, 1));

    // A resume keeps the maps, so an image alone still gives a result.
    added->start(StartReasonResume);
    sendSet(src, 4);
    EXPECT_EQ(out->items().size(), 3);

    // A restart drops them, so the next image is refused as the first one was and the count stays.
    added->start(QFlags<EStartReason>(StartReasonRestart));
    sendSet(src, 5);
    EXPECT_EQ(out->items().size(), 3);
}

TEST_F(GeometryStation, GeneratorsKeepTheirMapsUntilAParameterChanges)
{
    const QList<Recorder<cImg>*> swirl = station("ipp/image/geometryTransforms/remapWirl", "w", {"img"}, {"mapX", "mapY"});
    // With no angle the swirl moves nothing, so the expected maps are simply x and y.
    setParam<double>("angleDelta", 0.0);
    cImg image = numbered(cImgType::RGB24, 10, 6);
    image.setName(QStringLiteral("frame"));
    feeder->send(feeder->o1, image, 7);
    world.run();
    ASSERT_EQ(swirl[0]->items().size(), 1);
    ASSERT_EQ(swirl[1]->items().size(), 1);
    const cImg mx = swirl[0]->items().first().value, my = swirl[1]->items().first().value;
    EXPECT_EQ(swirl[0]->items().first().stamp, 7);
    EXPECT_EQ(swirl[1]->items().first().stamp, 7);
    EXPECT_EQ(mx.getName(), QStringLiteral("frame"));
    EXPECT_EQ(my.getName(), QStringLiteral("frame"));
    // samePixels compares type and channels too, so this also requires a one-channel Float32 map
    // for an RGB24 input.
    EXPECT_TRUE(samePixels(mx, mapOf(10, 6, [](int x, int) { return double(x); })));
    EXPECT_TRUE(samePixels(my, mapOf(10, 6, [](int, int y) { return double(y); })));

    // Another size keeps the first maps until a parameter changes.
    feeder->send(feeder->o1, numbered(cImgType::UInt8, 4, 4), 8);
    world.run();
    EXPECT_EQ(swirl[0]->items().last().value.getSize(), QSize(10, 6));
    // Equal addresses show that the kept map itself was sent again, not an equal one computed
    // anew.
    EXPECT_EQ(swirl[0]->items().last().value.getConstPixelPrivate(0, 0), mx.getConstPixelPrivate(0, 0));
    // The change signal makes the kept maps stale, so the next 4 x 4 input gets maps of its own
    // size.
    setParam<double>("angleDelta", 0.5);
    feeder->send(feeder->o1, numbered(cImgType::UInt8, 4, 4), 9);
    world.run();
    EXPECT_EQ(swirl[0]->items().last().value.getSize(), QSize(4, 4));
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

TEST_F(GeometryStation, ScatterStaysInsideAndTheLensFollowsItsFormula)
{
    const QList<Recorder<cImg>*> scatter = station("ipp/image/geometryTransforms/remapExplode", "x", {"img"}, {"mapX", "mapY"});
    setParam<double>("neighborhood", 4.0);
    feeder->send(feeder->o1, numbered(cImgType::UInt8, 9, 7), 1);
    world.run();
    ASSERT_EQ(scatter[0]->items().size(), 1);
    const cImg mx = scatter[0]->items().first().value, my = scatter[1]->items().first().value;
    int outside = 0, far = 0;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            // The maps hold source positions, so valid ones run from 0 to 8 in x and 0 to 6 in y.
            const double u = elementAt(mx, x, y), v = elementAt(my, x, y);
            outside += u < 0 || u > 8 || v < 0 || v > 6;
            // The neighborhood of 4 limits each axis separately, so a diagonal move may be longer
            // than 4.
            far += std::fabs(u - x) > 4 || std::fabs(v - y) > 4;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(far, 0);

    // distore 1: g = h = R, s = asin(r / R) * (2 / pi) * R / r; the circle stays in place.
    const QList<Recorder<cImg>*> eye = station("ipp/image/geometryTransforms/remapEye", "e", {"img"}, {"mapX", "mapY"});
    setParam<double>("distore", 1.0);
    // The scatter station is still joined to this output and gets the image too; only the lens
    // recorder is read from here on.
    feeder->send(feeder->o1, numbered(cImgType::UInt8, 20, 20), 2);
    world.run();
    ASSERT_EQ(eye[0]->items().size(), 1);
    const cImg ex = eye[0]->items().first().value;
    // The centre is (10, 10) and R is 10, so r is 5. asin(0.5) * 2 / pi is 1/3, times 10 / 5 is
    // 2/3, and the map holds 10 + 3 * 2/3 = 12.
    const double r = std::sqrt(3.0 * 3.0 + 4.0 * 4.0); // at (13, 14)
    EXPECT_NEAR(elementAt(ex, 13, 14), 10 + 3 * std::asin(r / 10) * (2 / M_PI) * 10 / r, 1e-5);
    // The corner lies about 14.1 from the centre, outside the circle, and keeps its own position.
    EXPECT_EQ(elementAt(ex, 0, 0), 0.0);
    EXPECT_EQ(elementAt(ex, 10, 0), 10.0);
}

} // namespace

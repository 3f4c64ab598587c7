// The transform stations as graphs make them: each path's class, ports,
// accepted kinds and parameters; what the one-input stations, the polar
// parts and the wavelet pair send, with which stamps; errors reported.
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "stations/transforms/cDCTFwdStation.h"
#include "stations/transforms/cDCTInvStation.h"
#include "stations/transforms/cDFTFwdStation.h"
#include "stations/transforms/cDFTInvStation.h"
#include "stations/transforms/cFFTFwdStation.h"
#include "stations/transforms/cFFTInvStation.h"
#include "stations/transforms/cMagnitudeStation.h"
#include "stations/transforms/cPhaseStation.h"
#include "stations/transforms/cPolarToCartStation.h"
#include "stations/transforms/cWTFwdStation.h"
#include "stations/transforms/cWTInvStation.h"
#include "stations/transforms/cWinBartlettStation.h"
#include "stations/transforms/cWinHammingStation.h"

#include "filter/filterImages.h"
#include "functor/stationParams.h"
#include "functor/testStations.h"
#include "pixTestSupport.h"
#include "transformImages.h"

#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cStation.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

using namespace filtertest;
using namespace pixtest;
using namespace transformtest;

namespace {

// Accepted pixel types, each with its channel count, such as Complex with 2.
typedef QList<QPair<cImgType::ImageTypes, unsigned>> Kinds;

// One row of the registration table: what the station made for a path must look like from outside.
struct Shape
{
    const char* path;
    // Tests the concrete class behind the cStation pointer; filled by classIs.
    std::function<bool(cStation*)> isClass;
    QStringList inputs;
    QStringList outputs;
    QList<Param> params;
    Kinds accepted; // of the first input; the others accept everything
};

// Turns a type into a value that a table row can hold. The dynamic_cast also accepts classes
// derived from S and gives false for a null station.
template <typename S>
std::function<bool(cStation*)> classIs()
{
    return [](cStation* i_station) { return dynamic_cast<S*>(i_station) != nullptr; };
}

// Creates every station by its path, as a graph would, and compares class, ports, buffer counts,
// accepted kinds and parameters with the table. Nothing is sent or run here.
TEST(TransformStations, RegistrationsPortsParametersAndKinds)
{
    const Kinds real = {{cImgType::Float32, 1}}, complex = {{cImgType::Complex, 2}};
    const Kinds windows = {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::Float32, 1}};
    const Param thread = {"threadGroup", "uint32", "0U", {}};
    // The default comes third and the allowed keys last; the default has to be one of those keys.
    const Param norm = {"normHint", "QString", "noDivByAny", {"divFwdByN", "divInvByN", "divBySqrtN", "noDivByAny"}};
    const QList<Param> fourier = {thread, norm}, none = {thread};
    const QList<Param> wavelet = {thread,
                                  {"tapsLow", "cFltMatrix", "1, 3, 0.25, 0.5, 0.75", {}},
                                  {"tapsHigh", "cFltMatrix", "1, 3, 0.25, 0.5, 0.75", {}},
                                  {"anchorLow", "sint32", "1", {}},
                                  {"anchorHigh", "sint32", "1", {}}};
    const QStringList img = {"img"};
    const QStringList bands = {"approxDst", "detailXDst", "detailYDst", "detailXYDst"};
    const QString lt = QStringLiteral("ipp/image/linearTransformation/");
    const Shape table[] = {
        {"ipp/image/linearTransformation/dftFwd", classIs<cDFTFwdStation>(), img, img, fourier, real},
        {"ipp/image/linearTransformation/dftInv", classIs<cDFTInvStation>(), img, img, fourier, complex},
        {"ipp/image/linearTransformation/fftFwd", classIs<cFFTFwdStation>(), img, img, fourier, real},
        {"ipp/image/linearTransformation/fftInv", classIs<cFFTInvStation>(), img, img, fourier, complex},
        {"ipp/image/linearTransformation/dctFwd", classIs<cDCTFwdStation>(), img, img, none, real},
        {"ipp/image/linearTransformation/dctInv", classIs<cDCTInvStation>(), img, img, none, real},
        {"ipp/image/linearTransformation/magnitude", classIs<cMagnitudeStation>(), img, img, none, complex},
        {"ipp/image/linearTransformation/phase", classIs<cPhaseStation>(), img, img, none, complex},
        {"ipp/image/linearTransformation/polarToCart", classIs<cPolarToCartStation>(), {"magnitude", "phase"}, {"complex"}, none,
         real},
        {"ipp/image/linearTransformation/winbartlett", classIs<cWinBartlettStation>(), img, img, none, windows},
        {"ipp/image/linearTransformation/winhamming", classIs<cWinHammingStation>(), img, img, none, windows},
        {"ipp/image/wavelet/forward", classIs<cWTFwdStation>(), img, bands, wavelet, real},
        {"ipp/image/wavelet/inverse", classIs<cWTInvStation>(), bands, {"result"}, wavelet, real},
    };
    StationWorld world;
    int n = 0;
    for (const Shape& s : table) {
        SCOPED_TRACE(s.path);
        // All stations live in one world, so each gets a node name of its own: s1, s2 and so on.
        const QByteArray node = QByteArray("s") + QByteArray::number(++n);
        cStation* station = world.add(s.path, node.constData());
        // Fatal, because the lines below call through the pointer.
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(s.isClass(station));
        for (int i = 0; i < s.inputs.size(); ++i) {
            SCOPED_TRACE(s.inputs[i].toStdString());
            // Null for a missing port as well as for a port of another value type, so one check
            // covers both.
            auto* in = dynamic_cast<cIPort<cImg>*>(station->getInport(s.inputs[i]));
            ASSERT_NE(in, nullptr);
            // The two polar parts both take the pair; the inverse wavelet's
            // first band alone names it.
            const bool named = i == 0 || s.outputs.first() == QLatin1String("complex");
            // An empty list stands for a port that accepts everything. On the inverse wavelet
            // approxDst must list Float32 with one channel, and the three detail ports must list
            // nothing.
            EXPECT_EQ(in->getSupportedTypes(), named ? s.accepted : Kinds());
        }
        QStringList outputs;
        for (const QString& name : s.outputs) {
            cOPortBase* out = station->getOutport(name);
            ASSERT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr) << qPrintable(name);
            EXPECT_EQ(out->getMaxBufferCount(), 5);
        }
        expectParams(station, s.params);
    }
}

// Common ground for the tests that send images: a world with a feeder named "f", and the trace
// lines in which station errors show up. Each test gets a fresh fixture, so no station or image
// carries over to the next.
class TransformStation : public ::testing::Test
{
protected:
    TransformStation()
    {
        // The constructor runs again for every test, so the registration has to bear repetition.
        // It must come before the add below, which looks the class up by this path.
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        feeder = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
    }

    // The station fed from the feeder's first outputs, its outputs recorded.
    QList<Recorder<cImg>*> station(const char* i_path, const char* i_name, const QStringList& i_inputs,
                                   const QStringList& i_outputs)
    {
        added = world.add(i_path, i_name);
        // Two feeds only, so i_inputs may hold at most two names.
        const char* feeds[] = {"f.o1", "f.o2"};
        // Ports are addressed as node.port: name "polar" and input "phase" give "polar.phase",
        // joined to "f.o2" as the second input.
        for (int i = 0; i < i_inputs.size(); ++i)
            EXPECT_TRUE(world.join(feeds[i], (QByteArray(i_name) + "." + i_inputs[i].toLatin1()).constData()));
        QList<Recorder<cImg>*> recorders;
        for (const QString& out : i_outputs) {
            // Node name of the recorder, put together without a dot, since the dot separates node
            // from port: "fft" and "img" give "fftimg", whose input is then "fftimg.in".
            const QByteArray name = QByteArray(i_name) + out.toLatin1();
            recorders.append(world.add<Recorder<cImg>>("pixtest/imageRecorder", name.constData()));
            EXPECT_TRUE(world.join((QByteArray(i_name) + "." + out.toLatin1()).constData(), (name + ".in").constData()));
        }
        // In the order of i_outputs, so a test with one output can take first().
        return recorders;
    }

    // Declared before the world, so it is constructed first and destroyed last, and covers the
    // stations' whole life.
    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* feeder = nullptr;
    // The station last made by station(), for tests that reach into its parameters; null until
    // then.
    cStation* added = nullptr;
};

// Checks the station around the functor: the crop from 640 x 480 to 512 x 256 shows in the result,
// while stamp and name come from the input frame.
TEST_F(TransformStation, TheFftSendsTheTopLeftSpectrumWithTheInputsStampAndName)
{
    Recorder<cImg>* out = station("ipp/image/linearTransformation/fftFwd", "fft", {"img"}, {"img"}).first();
    cImg frame = floatNoise(640, 480, 1u);
    frame.setName(QStringLiteral("frame"));
    feeder->send(feeder->o1, frame, 12);
    world.run();
    // Fatal, because first() must not be called on an empty list.
    ASSERT_EQ(out->items().size(), 1);
    const cImg spectrum = out->items().first().value;
    EXPECT_EQ(out->items().first().stamp, 12);
    EXPECT_EQ(spectrum.getName(), QStringLiteral("frame"));
    EXPECT_EQ(spectrum.getSize(), QSize(512, 256));
    EXPECT_EQ(spectrum.getImgType()->getTypeId(), cImgType::Complex);
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

// The key is written straight into the parameter before the run. The failure must end up in the
// trace lines with the kit's status name; it does not come out of run() as an exception, and the
// recorder stays empty.
TEST_F(TransformStation, AnUnknownNormHintIsAnErrorAndNothingIsSent)
{
    Recorder<cImg>* out = station("ipp/image/linearTransformation/dftFwd", "dft", {"img"}, {"img"}).first();
    *added->getParams().getSubObject(QStringLiteral("normHint"))->getValuePtr<QString>() = QStringLiteral("half");
    feeder->send(feeder->o1, floatNoise(8, 8, 2u), 1);
    world.run();
    EXPECT_TRUE(out->items().isEmpty());
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("checkIPPStatus: ippStsFftFlagErr")))
        << lines.errors().join('\n').toStdString();
}

TEST_F(TransformStation, PolarToCartSendsTheComplexImageWithTheGroupsStamp)
{
    Recorder<cImg>* out = station("ipp/image/linearTransformation/polarToCart", "polar", {"magnitude", "phase"}, {"complex"}).first();
    // The magnitude grows with x and the phase with y, so swapped inputs would give a different
    // complex image.
    cImg magnitude = makeImage(cImgType::Float32, 6, 4, [](int x, int, int) { return x; });
    magnitude.setName(QStringLiteral("m"));
    const cImg phase = makeImage(cImgType::Float32, 6, 4, [](int, int y, int) { return y * 0.5; });
    // Both parts carry stamp 5, which makes them one group: two inputs, one output.
    feeder->send(feeder->o1, magnitude, 5);
    feeder->send(feeder->o2, phase, 5);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 5);
    // No attributes of the inputs.
    EXPECT_TRUE(out->items().first().value.getName().isEmpty());
    // Exactly 0: the station must send what the functor gives when called directly, with magnitude
    // as the first argument.
    EXPECT_EQ(maxDifference(out->items().first().value, cPolarToCartFunctor()(magnitude, phase)), 0.0);
}

// Records the order in which images reach any of its four inputs.
class BandOrder : public cStation
{
public:
    // Gives each port its own callback. The port's name is captured by value, because the names
    // array ends with the constructor while the callbacks live on.
    BandOrder()
    {
        const QString names[] = {"a", "x", "y", "xy"};
        for (int i = 0; i < 4; ++i)
            in[i].setBufferListCallback([this, name = names[i]](const QList<cBufferT<cImg>*>& i_buffers) {
                // The four callbacks append to the same lists. The lock keeps the three entries of
                // one buffer together, so equal indexes in the lists belong to the same image.
                std::lock_guard<std::mutex> lock(m_mutex);
                for (cBufferT<cImg>* buffer : i_buffers) {
                    m_order.append(name);
                    m_stamps.append(buffer->getStamp().getStamp());
                    m_sizes.append(buffer->getValue().getSize());
                    // Stamp and size are read before this, as the buffer must not be touched once
                    // it has been given back.
                    buffer->releaseAndUnrefBufferAtPort();
                }
            });
    }
    // Returns a copy made under the lock, so the caller can compare it at leisure.
    QStringList order() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_order;
    }

    // The port names are the ones used in joins, as in "order.xy", and match the names the
    // callbacks record.
    cIPort<cImg> in[4] = {{this, QStringLiteral("a")}, {this, QStringLiteral("x")}, {this, QStringLiteral("y")}, {this, QStringLiteral("xy")}};
    // Filled in step with m_order. The test reads these two lists directly, after run() has
    // returned.
    QList<qint64> m_stamps;
    QList<QSize> m_sizes;

private:
    // Mutable so that the const order() can lock it.
    mutable std::mutex m_mutex;
    QStringList m_order;
};

// Feeds one frame through the forward station, whose four bands go to the order recorder and to
// the inverse station, then sends a second frame that is too small and must fail without sending
// any band.
TEST_F(TransformStation, TheForwardWaveletSendsItsFourBandsInOrderWithOneStampAndTheInverseRebuilds)
{
    registerOnce<BandOrder>("pixtest/bandOrder");
    auto* order = world.add<BandOrder>("pixtest/bandOrder", "order");
    world.add("ipp/image/wavelet/forward", "fwd");
    world.add("ipp/image/wavelet/inverse", "inv");
    auto* result = world.add<Recorder<cImg>>("pixtest/imageRecorder", "result");
    EXPECT_TRUE(world.join("f.o1", "fwd.img"));
    const char* bands[] = {"approxDst", "detailXDst", "detailYDst", "detailXYDst"};
    const char* ins[] = {"order.a", "order.x", "order.y", "order.xy"};
    for (int i = 0; i < 4; ++i) {
        // Every band output has two receivers: this join serves the order check, the next one the
        // rebuilding.
        EXPECT_TRUE(world.join((QByteArray("fwd.") + bands[i]).constData(), ins[i]));
        EXPECT_TRUE(world.join((QByteArray("fwd.") + bands[i]).constData(), (QByteArray("inv.") + bands[i]).constData()));
    }
    EXPECT_TRUE(world.join("inv.result", "result.in"));
    cImg frame = floatNoise(100, 60, 3u);
    frame.setName(QStringLiteral("frame"));
    feeder->send(feeder->o1, frame, 40);
    world.run();
    // Order of arrival, which stands for the order in which the forward station sends its outputs.
    EXPECT_EQ(order->order(), (QStringList{"a", "x", "y", "xy"}));
    EXPECT_EQ(order->m_stamps, (QList<qint64>{40, 40, 40, 40}));
    // Each band is a little under half of 100 x 60. The inverse doubles the band size, so the
    // result below is 98 x 58 and not the frame's full size.
    EXPECT_EQ(order->m_sizes, (QList<QSize>{QSize(49, 29), QSize(49, 29), QSize(49, 29), QSize(49, 29)}));
    ASSERT_EQ(result->items().size(), 1);
    EXPECT_EQ(result->items().first().stamp, 40);
    EXPECT_EQ(result->items().first().value.getSize(), QSize(98, 58));
    // The frame was named, but the rebuilt image does not take the name over.
    EXPECT_TRUE(result->items().first().value.getName().isEmpty());
    // Has to come before the second frame, which reports an error on purpose.
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();

    // Too small for the filters: the kit's size error, and no band sent.
    feeder->send(feeder->o1, floatNoise(2, 2, 4u), 41);
    world.run();
    // Still the four entries of the first frame; a single band sent for the second would make it
    // five.
    EXPECT_EQ(order->order().size(), 4);
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("checkIPPStatus: ippStsSizeErr")))
        << lines.errors().join('\n').toStdString();
}

// Three one-input stations in one world, each with its own feeder and recorder. Stamp, name and
// size must pass through unchanged, while the pixel type may change.
TEST_F(TransformStation, WindowsAndMagnitudeKeepTheInputsStampAndAttributes)
{
    const struct
    {
        const char* path;
        cImg input;
        // Expected type of the result: the window keeps UInt16, whereas the magnitude turns
        // Complex into Float32.
        cImgType::ImageTypes type;
    } rows[] = {
        {"ipp/image/linearTransformation/winhamming", makeImage(cImgType::UInt16, 320, 240, [](int x, int, int) { return x; }),
         cImgType::UInt16},
        {"ipp/image/linearTransformation/magnitude", complexNoise(10, 6, 5u), cImgType::Float32},
        {"ipp/image/linearTransformation/dctInv", floatNoise(7, 5, 6u), cImgType::Float32},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path);
        // A feeder of its own for each station.
        const QByteArray name = QByteArray("s") + QByteArray::number(++n);
        // Stations of earlier rows stay in the world, so a shared feeder would send each new image
        // to them as well.
        auto* own = world.add<Feeder<cImg>>("pixtest/imageFeeder", (name + "Feed").constData());
        world.add(r.path, name.constData());
        auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", (name + "Out").constData());
        EXPECT_TRUE(world.join((name + "Feed.o1").constData(), (name + ".img").constData()));
        EXPECT_TRUE(world.join((name + ".img").constData(), (name + "Out.in").constData()));
        // The row is const, and setName needs an image it can change.
        cImg input = r.input;
        input.setName(QStringLiteral("named"));
        // The stamp differs per row (71, 72, 73), so a result cannot be mistaken for that of
        // another row.
        own->send(own->o1, input, 70 + n);
        world.run();
        ASSERT_EQ(out->items().size(), 1);
        EXPECT_EQ(out->items().first().stamp, 70 + n);
        EXPECT_EQ(out->items().first().value.getName(), QStringLiteral("named"));
        EXPECT_EQ(out->items().first().value.getImgType()->getTypeId(), r.type);
        EXPECT_EQ(out->items().first().value.getSize(), input.getSize());
    }
    // Checked once after the loop, so it covers the runs of all rows.
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

} // namespace

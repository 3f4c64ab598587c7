// The unary image stations and their functors: abs, exp, ln, sqr, sqrt and
// invert per pixel type, the fourth RGB32 channel, the kit's warnings as
// errors, and what the stations do with invalid and refused images.

#include "pixcore/cIPortImg.h"
#include "pixcore/cImageAbsFunctor.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgExpFunctor.h"
#include "pixcore/cImgLnFunctor.h"
#include "pixcore/cImgSqrFunctor.h"
#include "pixcore/cImgSqrtFunctor.h"
#include "pixcore/cInvertFunctor.h"
#include "pixcore/cOPortImg.h"

#include "pixTestSupport.h"
#include "testStations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace pixtest;

namespace {

// A w x 1 image, the values in every channel (the fourth of RGB32 apart).
cImg row(cImgType::ImageTypes i_type, const std::vector<double>& i_values, int i_fourth = -1)
{
    cImg image(i_type, unsigned(i_values.size()), 1, 1);
    const unsigned channels = image.getNumChannels();
    for (unsigned x = 0; x < i_values.size(); ++x)
        for (unsigned c = 0; c < channels; ++c) {
            // i_fourth replaces the value only in channel index 3, so it acts on RGB32 alone; the
            // default -1 means the fourth channel gets the same value as the others.
            const double v = c == 3 && i_fourth >= 0 ? i_fourth : i_values[x];
            // Channels are stored interleaved: in RGB24, channel 2 of pixel 1 is element 1 * 3 + 2
            // = 5 of the line.
            const std::size_t i = std::size_t(x) * channels + c;
            switch (i_type) {
            case cImgType::UInt16: image.getLine<unsigned short>(0)[i] = static_cast<unsigned short>(v); break;
            case cImgType::SInt16: image.getLine<short>(0)[i] = static_cast<short>(v); break;
            case cImgType::Float32: image.getLine<float>(0)[i] = static_cast<float>(v); break;
            // RGB24 and RGB32 land here with UInt8, as their channels are bytes as well.
            default: image.getLine<unsigned char>(0)[i] = static_cast<unsigned char>(v); break;
            }
        }
    return image;
}

double at(const cImg& i_image, unsigned i_x, unsigned i_channel = 0)
{
    const std::size_t i = std::size_t(i_x) * i_image.getNumChannels() + i_channel;
    switch (i_image.getImgType()->getTypeId()) {
    case cImgType::UInt16: return i_image.getConstLine<unsigned short>(0)[i];
    case cImgType::SInt16: return i_image.getConstLine<short>(0)[i];
    case cImgType::Float32: return i_image.getConstLine<float>(0)[i];
    default: return i_image.getConstLine<unsigned char>(0)[i];
    }
}

// out gives the expected value for each pixel of in, the same for all channels.
struct UnaryRow
{
    const char* name;
    std::function<cImg(const cImg&)> functor;
    cImgType::ImageTypes type;
    std::vector<double> in, out;
};

TEST(UnaryFunctors, EachFunctionPerPixelType)
{
    // These local names hide the C library functions in this test, so the table has to write
    // std::exp for the library's own.
    const auto exp = [](const cImg& i) { return cImgExpFunctor()(i); };
    const auto ln = [](const cImg& i) { return cImgLnFunctor()(i); };
    const auto sqr = [](const cImg& i) { return cImgSqrFunctor()(i); };
    const auto sqrt = [](const cImg& i) { return cImgSqrtFunctor()(i); };
    const auto abs = [](const cImg& i) { return cImageAbsFunctor()(i); };
    const auto invert = [](const cImg& i) { return cInvertFunctor()(i); };
    // Integer types hold half of the true result for sqr, sqrt, exp and ln, Float32 the result
    // itself. So 10 gives 100 / 2 = 50, 30 gives 450 and saturates at 255, and sqrt(40000) / 2 is
    // 100. Halves go to the even side: 9 / 2 = 4.5 becomes 4. For abs, -32768 has no positive
    // counterpart in SInt16 and saturates at 32767.
    const UnaryRow rows[] = {
        {"invert UInt8", invert, cImgType::UInt8, {0, 200}, {255, 55}},
        {"invert UInt16", invert, cImgType::UInt16, {0, 65000}, {65535, 535}},
        {"invert RGB24", invert, cImgType::RGB24, {1}, {254}},
        {"sqr UInt8 is half the square", sqr, cImgType::UInt8, {10, 3, 30}, {50, 4, 255}},
        {"sqr SInt16", sqr, cImgType::SInt16, {-100}, {5000}},
        {"sqrt UInt8", sqrt, cImgType::UInt8, {100, 0}, {5, 0}},
        {"sqrt UInt16", sqrt, cImgType::UInt16, {40000}, {100}},
        {"exp Float32 is the plain value", exp, cImgType::Float32, {1, 0}, {std::exp(1.0f), 1}},
        {"exp UInt8", exp, cImgType::UInt8, {2, 10}, {4, 255}}, // e^2 / 2 = 3.69
        {"ln Float32 is the plain value", ln, cImgType::Float32, {2, 1}, {std::log(2.0f), 0}},
        {"ln UInt16", ln, cImgType::UInt16, {65535}, {6}}, // 11.09 / 2
        {"abs SInt16", abs, cImgType::SInt16, {-5, 7, -32768}, {5, 7, 32767}},
        {"abs Float32", abs, cImgType::Float32, {-0.5}, {0.5}},
    };
    for (const UnaryRow& r : rows) {
        SCOPED_TRACE(r.name);
        const cImg source = row(r.type, r.in);
        const cImg result = r.functor(source);
        ASSERT_TRUE(result.isValid());
        EXPECT_EQ(result.getImgType()->getTypeId(), r.type);
        for (unsigned x = 0; x < r.out.size(); ++x)
            for (unsigned c = 0; c < result.getNumChannels(); ++c)
                EXPECT_EQ(at(result, x, c), r.out[x]) << x << "/" << c;
        EXPECT_EQ(at(source, 0), r.in[0]) << "the source stays";
    }
}

TEST(UnaryFunctors, TheFourthRgb32ChannelIsTheSources)
{
    // 77 would not survive any of the three functions: invert would make it 178, sqr 255 and sqrt
    // 4. Reading 77 back thus proves a copy of the fourth channel.
    const cImg source = row(cImgType::RGB32, {10, 100}, 77);
    const cImg inverted = cInvertFunctor()(source);
    const cImg squared = cImgSqrFunctor()(source);
    const cImg roots = cImgSqrtFunctor()(source);
    for (unsigned x = 0; x < 2; ++x) {
        EXPECT_EQ(at(inverted, x, 3), 77);
        EXPECT_EQ(at(squared, x, 3), 77);
        EXPECT_EQ(at(roots, x, 3), 77);
    }
    EXPECT_EQ(at(inverted, 0, 0), 245);
    EXPECT_EQ(at(squared, 0, 2), 50);
    EXPECT_EQ(at(roots, 1, 1), 5);
}

// Only std::runtime_error is caught; another exception leaves the function and fails the test by
// itself. A call that does not throw yields a text that matches no expected message.
std::string messageOf(const std::function<void()>& i_call)
{
    try {
        i_call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no exception";
}

TEST(UnaryFunctors, RefusalsAndWarningsThrow)
{
    // One zero among the pixels is enough for the refusal; the valid 5 beside it changes nothing.
    EXPECT_EQ(messageOf([] { cImgLnFunctor()(row(cImgType::UInt8, {0, 5})); }),
              "cImgLnFunctor::operator (): ippStsLnZeroArg: Zero value(s) for the argument of the natural logarithm");
    EXPECT_EQ(messageOf([] { cImgSqrtFunctor()(row(cImgType::SInt16, {-4})); }),
              "cImgSqrtFunctor::operator (): ippStsSqrtNegArg: Negative value(s) for the argument of the square root");
    EXPECT_EQ(messageOf([] { cImageAbsFunctor()(row(cImgType::UInt8, {1})); }),
              "cImageAbsFunctor::operator (): Unsupported image format (UInt8) or channel count (1).");
    EXPECT_EQ(messageOf([] { cImgExpFunctor()(row(cImgType::RGB32, {1})); }),
              "cImgExpFunctor::operator (): Unsupported image format (RGB32) or channel count (4).");
    EXPECT_EQ(messageOf([] { cInvertFunctor()(cImg()); }), "cInvertFunctor::operator (): Invalid image.");
}

class UnaryStation : public ::testing::Test
{
protected:
    // Both kinds must be registered before world.add can create them by path.
    UnaryStation()
    {
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        feeder = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
    }

    // May be called several times with different names: each station gets its own recorder, i_name
    // + Out, and all hang on the feeder's o1, so one send reaches them all. The port name img is
    // used twice, for the station's input in the first join and for its output in the second.
    Recorder<cImg>* station(const char* i_path, const char* i_name)
    {
        world.add(i_path, i_name);
        const QByteArray recorder = QByteArray(i_name) + "Out";
        auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", recorder.constData());
        EXPECT_TRUE(world.join("f.o1", (QByteArray(i_name) + ".img").constData()));
        EXPECT_TRUE(world.join((QByteArray(i_name) + ".img").constData(), (recorder + ".in").constData()));
        return out;
    }

    // Declared before the world, so it is built earlier and destroyed later.
    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* feeder = nullptr;
};

TEST_F(UnaryStation, ResultsCarryTheInputsNameAndStamp)
{
    Recorder<cImg>* out = station("ipp/image/arithmetic/invert", "invert");
    cImg image = row(cImgType::UInt8, {0});
    image.setName(QStringLiteral("frame"));
    // Frame index 4 and stamp 12 differ, so the checks can tell which of them ends up where.
    image.setFrameIndex(4);
    feeder->send(feeder->o1, image, 12);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(at(out->items().first().value, 0), 255);
    EXPECT_EQ(out->items().first().value.getName(), QStringLiteral("frame"));
    EXPECT_EQ(out->items().first().value.getFrameIndex(), 4u);
    EXPECT_EQ(out->items().first().stamp, 12);
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

TEST_F(UnaryStation, InvalidImagesGiveNothingRefusedOnesAreTraced)
{
    // Both stations hang on one output, so each send shows how the two ports treat the same image.
    Recorder<cImg>* abs = station("ipp/image/arithmetic/abs", "abs");
    Recorder<cImg>* sqrt = station("ipp/image/arithmetic/sqrt", "sqrt");
    feeder->send(feeder->o1, cImg(), 1);
    world.run();
    EXPECT_TRUE(abs->items().isEmpty());
    EXPECT_TRUE(sqrt->items().isEmpty());
    // The port of "abs" refuses the invalid image's kind; "sqrt" takes it and says nothing.
    EXPECT_FALSE(lines.errors().join('\n').contains(QStringLiteral("sqrt"))) << lines.errors().join('\n').toStdString();
    // The stations have to go on after the invalid image: sqrt(100) / 2 = 5 arrives, while abs
    // refuses UInt8 at its port.
    feeder->send(feeder->o1, row(cImgType::UInt8, {100}), 2);
    world.run();
    EXPECT_TRUE(abs->items().isEmpty()); // "abs" takes no UInt8
    ASSERT_EQ(sqrt->items().size(), 1);
    EXPECT_EQ(at(sqrt->items().first().value, 0), 5);
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral(" does not support images of type: UInt8")))
        << lines.errors().join('\n').toStdString();
}

TEST_F(UnaryStation, AWarningOfTheKitIsTheStationsErrorAndSendsNothing)
{
    Recorder<cImg>* out = station("ipp/image/arithmetic/ln", "ln");
    // The logarithm of 0 makes the kit warn; the functor turns that into an exception, and the
    // station into a traced error without output.
    feeder->send(feeder->o1, row(cImgType::UInt8, {0}), 3);
    world.run();
    EXPECT_TRUE(out->items().isEmpty());
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("cImgLnFunctor::operator (): ippStsLnZeroArg")))
        << lines.errors().join('\n').toStdString();
}

} // namespace

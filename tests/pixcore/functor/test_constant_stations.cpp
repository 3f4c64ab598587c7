// The stations that combine an image with one constant, and their functors:
// the conversion of the constant per pixel type, the scaled forms of
// multiply and divide, the number input "value", in place against copying,
// and the mended constants (saturation instead of wrapping, RGB
// subtraction, the RGB32 exponent cap, the held buffer of a throwing
// in-place execution).

#include "pixcore/cAddConstantToImageFunctor.h"
#include "pixcore/cDivideImageByConstantFunctor.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cMultiplyConstantWithImageFunctor.h"
#include "pixcore/cOPortImg.h"
#include "pixcore/cSubtractConstantFromImageFunctor.h"

#include "pixTestSupport.h"
#include "testStations.h"

#include "basecore/cDataValObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

using namespace pixtest;

namespace {

// A w x 1 image holding the given values in every channel.
cImg filled(cImgType::ImageTypes i_type, std::initializer_list<double> i_values)
{
    cImg image(i_type, unsigned(i_values.size()), 1, 1);
    const unsigned channels = image.getNumChannels();
    unsigned x = 0;
    for (double v : i_values) {
        // The value goes into every channel, the fourth of an RGB32 image included, which is why
        // the RGB tests can check that channel against the input value. UInt8, RGB24 and RGB32
        // share the byte branch.
        for (unsigned c = 0; c < channels; ++c)
            switch (i_type) {
            case cImgType::UInt16: image.getLine<unsigned short>(0)[x * channels + c] = static_cast<unsigned short>(v); break;
            case cImgType::SInt16: image.getLine<short>(0)[x * channels + c] = static_cast<short>(v); break;
            case cImgType::Float32: image.getLine<float>(0)[x * channels + c] = static_cast<float>(v); break;
            default: image.getLine<unsigned char>(0)[x * channels + c] = static_cast<unsigned char>(v); break;
            }
        ++x;
    }
    return image;
}

// Reads row 0 only, which is all that filled creates. Each pixel type converts to double without
// loss, so the tests can compare with EXPECT_EQ.
double at(const cImg& i_image, unsigned i_x, unsigned i_channel = 0)
{
    const unsigned channels = i_image.getNumChannels();
    const std::size_t i = std::size_t(i_x) * channels + i_channel;
    switch (i_image.getImgType()->getTypeId()) {
    case cImgType::UInt16: return i_image.getConstLine<unsigned short>(0)[i];
    case cImgType::SInt16: return i_image.getConstLine<short>(0)[i];
    case cImgType::Float32: return i_image.getConstLine<float>(0)[i];
    default: return i_image.getConstLine<unsigned char>(0)[i];
    }
}

// Catches std::runtime_error alone. The fixed text for a call that did not throw makes a missing
// error show up as a message mismatch.
std::string messageOf(const std::function<void()>& i_call)
{
    try {
        i_call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no exception";
}

// Both call forms of a functor on one image: the copy, and the in-place
// result of a shared image whose other holder keeps its pixels.
template <typename F>
cImg bothForms(const F& i_f, const cImg& i_source)
{
    // Constness selects the form: the const i_source goes to the copying call, the non-const
    // inPlace to the one that changes its argument.
    const cImg copied = i_f(i_source);
    cImg inPlace = i_source;
    i_f(inPlace);
    // The copy is returned for the caller to check against the expected number, so this loop is
    // what extends that check to the in-place form.
    for (unsigned x = 0; x < copied.getWidth(); ++x)
        for (unsigned c = 0; c < copied.getNumChannels(); ++c)
            EXPECT_EQ(at(copied, x, c), at(inPlace, x, c)) << "the forms differ at " << x << "/" << c;
    return copied;
}

// One table line: the pixel value "in" combined with the constant has to give "out". The constant
// is held as a double and narrowed by the tests whose functor is given a float.
struct ConstRow
{
    const char* name;
    cImgType::ImageTypes type;
    double constant;
    double in, out;
};

// The fraction is dropped before the arithmetic on integer pixels: 10.7 acts as 10, so 5 becomes
// 15, and -10.9 acts as -10, so -32760 stops at -32768. Float32 keeps the fraction.
TEST(ConstantFunctors, AddAndSubtractTakeTheConstantTowardZeroAndSaturate)
{
    // Wrapping would turn 300 into 300 - 256 = 44 and give 10 + 44 = 54; the row expects 255. The
    // rows with NaN and infinity pin down constants that have no integer value at all.
    const ConstRow adds[] = {
        {"UInt8 10.7 adds 10", cImgType::UInt8, 10.7, 5, 15},
        {"UInt8 saturates", cImgType::UInt8, 10.7, 250, 255},
        {"UInt8 300 is not 44", cImgType::UInt8, 300, 10, 255},
        {"UInt8 -10 subtracts 10", cImgType::UInt8, -10, 25, 15},
        {"UInt8 -10 stops at 0", cImgType::UInt8, -10, 4, 0},
        {"UInt16 -1e9 stops at 0", cImgType::UInt16, -1e9, 60000, 0},
        {"SInt16 -10.9", cImgType::SInt16, -10.9, -32760, -32768},
        {"Float32 10.7", cImgType::Float32, 10.7, 1, 1.0f + 10.7f},
        {"UInt8 NaN adds 0", cImgType::UInt8, std::nan(""), 9, 9},
        {"UInt16 +inf saturates", cImgType::UInt16, std::numeric_limits<double>::infinity(), 1, 65535},
    };
    for (const ConstRow& r : adds) {
        SCOPED_TRACE(r.name);
        cAddConstantToImageFunctor f;
        f.constant = float(r.constant);
        EXPECT_EQ(at(bothForms(f, filled(r.type, {r.in})), 0), r.out);
    }
    // A negative constant adds its magnitude, held to the pixel's range: -300 counts as 255, and 1
    // + 255 still ends at 255. In the other direction -32700 - 100 = -32800 stops at -32768.
    const ConstRow subtracts[] = {
        {"UInt8 10.7 subtracts 10", cImgType::UInt8, 10.7, 25, 15},
        {"UInt8 -300 adds 255", cImgType::UInt8, -300, 1, 255},
        {"UInt16 -5 adds 5", cImgType::UInt16, -5, 65533, 65535},
        {"SInt16", cImgType::SInt16, 100, -32700, -32768},
        {"SInt16 beyond 16 bits", cImgType::SInt16, -1e12, 0, 32767},
        {"Float32 1e300 gives -inf", cImgType::Float32, 1e300, 1, -std::numeric_limits<float>::infinity()},
    };
    for (const ConstRow& r : subtracts) {
        SCOPED_TRACE(r.name);
        cSubtractConstantFromImageFunctor f;
        // Assigned without a cast, unlike the add functor's constant: 1e300 is a finite double far
        // beyond the range of float, and the last row expects negative infinity from it.
        f.constant = r.constant;
        EXPECT_EQ(at(bothForms(f, filled(r.type, {r.in})), 0), r.out);
    }
}

TEST(ConstantFunctors, SubtractingFromRgbChangesTheColoursAndKeepsTheFourth)
{
    for (cImgType::ImageTypes type : {cImgType::RGB24, cImgType::RGB32}) {
        SCOPED_TRACE(type);
        cSubtractConstantFromImageFunctor f;
        f.constant = 20.5;
        // 20.5 counts as 20, so 100 becomes 80 and 10 stops at 0. In RGB32 the fourth channel
        // starts with the same 100 and 10 and must come out with them.
        const cImg result = bothForms(f, filled(type, {100, 10}));
        for (unsigned c = 0; c < 3; ++c) {
            EXPECT_EQ(at(result, 0, c), 80);
            EXPECT_EQ(at(result, 1, c), 0);
        }
        if (type == cImgType::RGB32) {
            EXPECT_EQ(at(result, 0, 3), 100);
            EXPECT_EQ(at(result, 1, 3), 10);
        }
        // Here 100 + 200 = 300 saturates to 255; the check reads the third channel.
        f.constant = -200; // adds its magnitude
        EXPECT_EQ(at(bothForms(f, filled(type, {100})), 0, 2), 255);
    }
}

TEST(ConstantFunctors, MultiplyAndDivideKeepTheConstantsBinaryDigits)
{
    // Exact halves go to the even neighbour: 5 * 0.5 = 2.5 gives 2, and 1001 * 1.5 = 1501.5 gives
    // 1502. The row with 4 overshoots, 70 * 4 = 280, and saturates at 255.
    const ConstRow multiplies[] = {
        {"0.5 is 1 scaled by 1, ties to even", cImgType::UInt8, 0.5, 5, 2},
        {"4 is 4 unscaled", cImgType::UInt8, 4, 70, 255},
        {"UInt16 1.5", cImgType::UInt16, 1.5, 1001, 1502},
        {"SInt16 searches 15 bits", cImgType::SInt16, 1.9999, -10000, -19999},
        {"Float32", cImgType::Float32, 0.25, -3, -0.75},
    };
    for (const ConstRow& r : multiplies) {
        SCOPED_TRACE(r.name);
        cMultiplyConstantWithImageFunctor f;
        f.constant = float(r.constant);
        EXPECT_EQ(at(bothForms(f, filled(r.type, {r.in})), 0), r.out);
    }
    // A fractional divisor is written as an integer and a power of two: 2.5 is 5 / 2, so 7 / 2.5
    // is computed as 14 / 5. Halves go to the even neighbour again, 65535 / 2 = 32767.5 giving
    // 32768, and 10 / -3 rounds to -3.
    const ConstRow divides[] = {
        {"2.5 is 5 scaled by -1", cImgType::UInt8, 2.5, 7, 3},   // 14 / 5 = 2.8
        {"0.25 is 1 scaled by -2", cImgType::UInt8, 0.25, 70, 255},
        {"UInt16 2", cImgType::UInt16, 2, 65535, 32768},
        {"SInt16 -3", cImgType::SInt16, -3, 10, -3},
        {"Float32 3", cImgType::Float32, 3, 1, 1.0f / 3.0f},
    };
    for (const ConstRow& r : divides) {
        SCOPED_TRACE(r.name);
        cDivideImageByConstantFunctor f;
        f.constant = r.constant;
        EXPECT_EQ(at(bothForms(f, filled(r.type, {r.in})), 0), r.out);
    }
}

TEST(ConstantFunctors, DivideRgbSharesOneExponentAndKeepsTheFourthChannel)
{
    cDivideImageByConstantFunctor f;
    // The defaults leave an RGB image as it is.
    const cImg rgb = bothForms(f, filled(cImgType::RGB24, {0, 77, 255}));
    for (unsigned x = 0; x < 3; ++x)
        for (unsigned c = 0; c < 3; ++c)
            EXPECT_EQ(at(rgb, x, c), at(filled(cImgType::RGB24, {0, 77, 255}), x, c));
    // With the shared exponent 1 the divisors 2.5, 0.5 and 4 become the integers 5, 1 and 8. The
    // value 100 is doubled to match: 200 / 5 = 40, 200 / 1 = 200 and 200 / 8 = 25.
    f.constantRed = 2.5;
    f.constantGreen = 0.5;
    f.constantBlue = 4;
    const cImg shared = bothForms(f, filled(cImgType::RGB24, {100}));
    EXPECT_EQ(at(shared, 0, 0), 40);
    EXPECT_EQ(at(shared, 0, 1), 200);
    EXPECT_EQ(at(shared, 0, 2), 25);
    // Exponent 14 for 0.01 would make the fourth divisor 2^14: capped at 7 it is 128.
    f.constantRed = 0.01;
    // The functor keeps its constants between calls, so green and blue have to be set back to 1
    // for their channels to come out unchanged.
    f.constantGreen = 1;
    f.constantBlue = 1;
    const cImg four = bothForms(f, filled(cImgType::RGB32, {77}));
    // 77 / 0.01 = 7700 saturates. The fourth channel stays 77 because its divisor 128 cancels the
    // scaling by 2^7; 2^14 would not fit into an 8-bit divisor.
    EXPECT_EQ(at(four, 0, 0), 255);
    EXPECT_EQ(at(four, 0, 1), 77);
    EXPECT_EQ(at(four, 0, 3), 77);
}

// Each message starts with the functor's own name, so the tests compare whole strings, and a
// change in the wording or in which check comes first fails here.
TEST(ConstantFunctors, ErrorsInTheirOrderAndWords)
{
    cDivideImageByConstantFunctor divide;
    divide.constant = 0;
    EXPECT_EQ(messageOf([&] { divide(filled(cImgType::UInt8, {1})); }),
              "cDivideImageByConstantFunctor::operator (): ippStsDivByZeroErr: Division by zero");
    divide.constant = -2; // saturates to the divisor 0 on unsigned pixels
    EXPECT_EQ(messageOf([&] { divide(filled(cImgType::UInt16, {1})); }),
              "cDivideImageByConstantFunctor::operator (): ippStsDivByZeroErr: Division by zero");
    cAddConstantToImageFunctor add;
    cImg none;
    EXPECT_EQ(messageOf([&] { add(none); }), "cAddConstantToImageFunctor::operator (): Invalid image.");
    // The last constructor argument is the count that the message reports. It is 3 here and 2
    // below, while filled passes 1 and is accepted.
    EXPECT_EQ(messageOf([&] { add(cImg(cImgType::RGB24, 2, 2, 3)); }),
              "cAddConstantToImageFunctor::operator (): Unsupported image format (RGB24) or channel count (3).");
    cSubtractConstantFromImageFunctor subtract;
    EXPECT_EQ(messageOf([&] { subtract(cImg(cImgType::UInt8, 2, 2, 2)); }),
              "cSubtractConstantFromImageFunctor::operator (): Unsupported image format (UInt8) or channel count (2).");
}

// ---- the stations ----

class ConstantStation : public ::testing::Test
{
protected:
    // Runs anew for each test, hence the registration that takes effect once per process. Both
    // feeders exist before any station under test, so a test only has to add its station and join
    // the ports.
    ConstantStation()
    {
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Feeder<double>>("pixtest/numberFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        images = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
        numbers = world.add<Feeder<double>>("pixtest/numberFeeder", "n");
    }

    // The station "s" of the path with a recorder "r" on its output.
    Recorder<cImg>* station(const char* i_path, const char* i_params = "{}")
    {
        // The station and the recorder have to be in the project before join can find their ports
        // by name. EXPECT is used because the ASSERT macros return without a value and so cannot
        // stand in a function that returns one.
        created = world.add(i_path, "s", i_params);
        EXPECT_NE(created, nullptr);
        auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "r");
        EXPECT_TRUE(world.join("f.o1", "s.img"));
        EXPECT_TRUE(world.join("s.img", "r.in"));
        return out;
    }

    double param(const char* i_key) const
    {
        double d = 0;
        float f = 0;
        if (created->getParams().getValue(d, QString::fromLatin1(i_key)))
            return d;
        EXPECT_TRUE(created->getParams().getValue(f, QString::fromLatin1(i_key)));
        return f;
    }

    // Comes before the world, so it outlives the stations and the project when the fixture is
    // destroyed.
    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* images = nullptr;
    Feeder<double>* numbers = nullptr;
    cStation* created = nullptr;
};

// The feeder's output goes to the station and to a plain recorder, and the test keeps its own
// handle on the image. An in-place addition on pixels still shared would therefore show up in two
// places.
TEST_F(ConstantStation, AddConstantComputesInPlaceAndLeavesOtherReceiversAlone)
{
    Recorder<cImg>* out = station("ipp/image/arithmetic/addConstant", "{constant = 10.7;}");
    auto* other = world.add<Recorder<cImg>>("pixtest/imageRecorder", "other");
    ASSERT_TRUE(world.join("f.o1", "other.in"));
    cImg image = filled(cImgType::UInt8, {5, 250});
    image.setName(QStringLiteral("frame"));
    images->send(images->o1, image, 30);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(at(out->items().first().value, 0), 15);
    EXPECT_EQ(at(out->items().first().value, 1), 255);
    EXPECT_EQ(out->items().first().value.getName(), QStringLiteral("frame"));
    EXPECT_EQ(out->items().first().stamp, 30);
    ASSERT_EQ(other->items().size(), 1);
    // Both the other receiver and the sender's image still read 5, although the station sent 5 +
    // 10 = 15: it worked on pixels of its own.
    EXPECT_EQ(at(other->items().first().value, 0), 5);
    EXPECT_EQ(at(image, 0), 5);
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

// The result is a different image from the input here, so name, frame numbers, attributes and
// stamp reach it only if they are carried over.
TEST_F(ConstantStation, CopyingResultsCarryTheInputsAttributesAndStamp)
{
    Recorder<cImg>* out = station("ipp/image/arithmetic/subtractConstant", "{constant = 2.0;}");
    cImg image = filled(cImgType::Float32, {5});
    image.setName(QStringLiteral("frame"));
    image.setFrameIndex(7);
    image.setNumFrames(9);
    image.setImgAttr(QStringLiteral("exposure"), new cDataValObj<double>(2.5, 0));
    images->send(images->o1, image, 40);
    world.run();
    ASSERT_EQ(out->items().size(), 1);
    const cImg result = out->items().first().value;
    EXPECT_EQ(at(result, 0), 3);
    EXPECT_EQ(out->items().first().stamp, 40);
    EXPECT_EQ(result.getName(), QStringLiteral("frame"));
    EXPECT_EQ(result.getFrameIndex(), 7u);
    EXPECT_EQ(result.getNumFrames(), 9u);
    // Starts at 0, so an attribute that was not found cannot pass for the expected 2.5.
    double exposure = 0;
    EXPECT_TRUE(result.getImgAttributes().getValue(exposure, QStringLiteral("exposure")));
    EXPECT_EQ(exposure, 2.5);
}

TEST_F(ConstantStation, AValueReplacesTheConstantAndIsWhatTheParameterShows)
{
    for (const char* path : {"ipp/image/arithmetic/addConstant", "ipp/image/arithmetic/subtractConstant",
                             "ipp/image/arithmetic/multiplyConstant", "ipp/image/arithmetic/divideConstant"}) {
        SCOPED_TRACE(path);
        // Each path gets a new project, so the names and stamps can be reused. The world makes its
        // project the current one and puts the fixture's back when it is destroyed at the end of
        // the round, also after a continue.
        StationWorld local;
        auto* feed = local.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
        auto* num = local.add<Feeder<double>>("pixtest/numberFeeder", "n");
        cStation* s = local.add(path, "s", "{constant = 1.0;}");
        auto* out = local.add<Recorder<cImg>>("pixtest/imageRecorder", "r");
        ASSERT_TRUE(local.join("f.o1", "s.img"));
        ASSERT_TRUE(local.join("n.o1", "s.value"));
        ASSERT_TRUE(local.join("s.img", "r.in"));
        // Image and number carry the same stamp, which is what makes them one set of inputs for
        // the station.
        feed->send(feed->o1, filled(cImgType::Float32, {12}), 10);
        num->send(num->o1, 3.0, 10);
        local.run();
        ASSERT_EQ(out->items().size(), 1);
        const std::string p(path);
        // With the value 3 the four stations give 12 + 3, 12 - 3, 12 * 3 and 12 / 3. The constant
        // 1 from the parameters would give 13, 11, 12 and 12, so no station can pass by ignoring
        // its input.
        const double want = p.find("add") != std::string::npos ? 15 : p.find("subtract") != std::string::npos ? 9
                           : p.find("multiply") != std::string::npos ? 36 : 4;
        EXPECT_EQ(at(out->items().first().value, 0), want);
        double shown = 0;
        float shownFloat = 0;
        // The parameter is a double in some stations and a float in others, so a failed read as
        // double is followed by one as float. The value 3 is exact in both.
        if (!s->getParams().getValue(shown, QStringLiteral("constant"))) {
            ASSERT_TRUE(s->getParams().getValue(shownFloat, QStringLiteral("constant")));
            shown = shownFloat;
        }
        EXPECT_EQ(shown, 3.0);

        // Connected but without a buffer this time: 0.0, except addConstant,
        // which keeps its constant.
        feed->send(feed->o1, filled(cImgType::Float32, {12}), 20);
        // Finishes stamp 20 on the number output without sending a buffer, so the station learns
        // that no value belongs to this image.
        num->o1.sendFinish(cBufferStamp(20, 0));
        local.run();
        if (p.find("divide") != std::string::npos) {
            EXPECT_EQ(out->items().size(), 1); // divided by zero: nothing sent
            continue;
        }
        ASSERT_EQ(out->items().size(), 2);
        // addConstant still holds the 3 received with the first image, not the 1 it was created
        // with, and gives 15 again. The other two use 0: 12 - 0 = 12 and 12 * 0 = 0.
        const double without = p.find("add") != std::string::npos ? 15 : p.find("subtract") != std::string::npos ? 12 : 0;
        EXPECT_EQ(at(out->items().at(1).value, 0), without);
    }
}

// The functor's exception ends up as an error line of the station, and the run goes on.
TEST_F(ConstantStation, DivideByZeroIsTheStationsErrorAndSendsNothing)
{
    Recorder<cImg>* out = station("ipp/image/arithmetic/divideConstant", "{constant = 0.0;}");
    images->send(images->o1, filled(cImgType::UInt8, {5}), 50);
    world.run();
    EXPECT_TRUE(out->items().isEmpty());
    EXPECT_TRUE(lines.errors().join('\n').contains(
        QStringLiteral("cDivideImageByConstantFunctor::operator (): ippStsDivByZeroErr: Division by zero")))
        << lines.errors().join('\n').toStdString();
    // The finish of stamp 50 arrives although no image did, so a receiver is not left waiting for
    // a stamp that failed.
    EXPECT_EQ(out->finished(), QList<qint64>{50});
}

TEST_F(ConstantStation, ThrowingInPlaceExecutionsGiveTheirBuffersBack)
{
    // Two stations on one output: the first to run finds the buffer shared
    // and takes one of its own pool, the second holds it alone.
    cStation* a = world.add("ipp/image/arithmetic/addConstant", "a");
    cStation* b = world.add("ipp/image/arithmetic/addConstant", "b");
    auto* ra = world.add<Recorder<cImg>>("pixtest/imageRecorder", "ra");
    auto* rb = world.add<Recorder<cImg>>("pixtest/imageRecorder", "rb");
    ASSERT_TRUE(world.join("f.o1", "a.img"));
    ASSERT_TRUE(world.join("f.o1", "b.img"));
    ASSERT_TRUE(world.join("a.img", "ra.in"));
    ASSERT_TRUE(world.join("b.img", "rb.in"));
    // Repeated so that a buffer kept by each failed execution would add up in the counts below.
    for (qint64 stamp = 1; stamp <= 10; ++stamp) {
        // An invalid image passes the port; the functor throws.
        images->send(images->o1, cImg(), stamp);
        world.run();
    }
    EXPECT_TRUE(ra->items().isEmpty());
    EXPECT_TRUE(rb->items().isEmpty());
    EXPECT_TRUE(lines.errors().join('\n').contains(QStringLiteral("cAddConstantToImageFunctor::operator (): Invalid image.")));
    // Three outputs are checked because the buffer in use can come from the feeder's pool or from
    // the pool of either station, depending on which of them ran first.
    EXPECT_EQ(images->o1.getUsedBufferCount(), 0);
    EXPECT_EQ(a->getOutport(QStringLiteral("img"))->getUsedBufferCount(), 0);
    EXPECT_EQ(b->getOutport(QStringLiteral("img"))->getUsedBufferCount(), 0);
    // And they still work.
    images->send(images->o1, filled(cImgType::UInt8, {1}), 11);
    // A valid image after ten failures has to pass through both stations, which shows that an
    // exception leaves neither of them stuck.
    world.run();
    EXPECT_EQ(ra->items().size(), 1);
    EXPECT_EQ(rb->items().size(), 1);
}

} // namespace

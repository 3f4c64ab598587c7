// Conversions between pixel types: refusals, the preparation, the value
// mapping of each family, and the sharing and threading rules.
#include "pixTestSupport.h"
#include "test_convertSupport.h"

#include "pixcore/cImageConverter.h"
#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgTypeRGB24.h"
#include "pixcore/cImgTypeRGB32.h"
#include "pixcore/cImgTypeUInt16.h"
#include "pixcore/cImgTypeUInt8.h"
#include "pixcore/cImgTypeUtils.h"
#include "pixcore/scaleRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>
#include "basecore/cRect.h"
#include <QSize>

using namespace convtest;

namespace {

// Stands for unbounded pixel values and range bounds in the mapping cases.
const double kInf = std::numeric_limits<double>::infinity();

// Creates a type object for calls that take the target as a cImgType. The factory's result is
// owned by the returned pointer.
std::unique_ptr<cImgType> typeOf(cImgType::ImageTypes id, unsigned int channels = 1)
{
    return std::unique_ptr<cImgType>(cImageTypeFactory::create(id, channels));
}

// ---- refusals ----

TEST(ConvertRefusal, ASourceOfAnotherTypeIsNamedAndDstIsUntouched)
{
    TraceLines trace;
    const cImg src = rowImg<unsigned char>(cImgType::UInt8, {1, 2, 3});
    cImg dst = rowImg<unsigned char>(cImgType::UInt8, {9, 9});
    // Remembered to show that the refused call left the buffer in place; the width checked below
    // shows that the size stayed too.
    const unsigned char* before = dst.getConstLine<unsigned char>(0);
    cImgTypeUInt16 u16;
    const auto target = typeOf(cImgType::UInt8);
    // Called on the type object itself, because only then can the type and the source disagree.
    // cImg::convertTo() takes the target's id and starts from the image.
    EXPECT_FALSE(u16.convertTo(src, *target, dst, nullptr));
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("Source image type must be of type UInt16 but is UInt8.")), 1);
    EXPECT_EQ(dst.getConstLine<unsigned char>(0), before);
    EXPECT_EQ(dst.getWidth(), 2u);
}

TEST(ConvertRefusal, UnsupportedPairsAreNamed)
{
    struct Row { const char* name; cImgType::ImageTypes from, to; unsigned int channels; const char* text; };
    const Row rows[] = {
        {"SInt64 converts only to itself", cImgType::SInt64, cImgType::SInt32, 1, "Conversion is not supported: SInt64 -> SInt32."},
        {"UInt8 has no UInt32 target", cImgType::UInt8, cImgType::UInt32, 1, "Conversion is not supported: UInt8 -> UInt32."},
        {"Float32 has no SInt64 target", cImgType::Float32, cImgType::SInt64, 1, "Conversion is not supported: Float32 -> SInt64."},
        {"RGB24 has no SInt64 target", cImgType::RGB24, cImgType::SInt64, 1, "Conversion is not supported: RGB24 -> SInt64."},
        {"several channels do not make colour", cImgType::SInt16, cImgType::RGB24, 3, "Conversion is not supported: SInt16 -> RGB24."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Created anew for each row, so that the count of exactly one line is not raised by the
        // rows before.
        TraceLines trace;
        // The pixels are left unset: the refusal depends on the two types, not on the content.
        const cImg src(r.from, 4, 2, r.channels);
        // A destination of another size and with a known value, to show that a refusal neither
        // resizes it nor writes to it.
        cImg dst = rowImg<unsigned char>(cImgType::UInt8, {5});
        EXPECT_FALSE(src.convertTo(r.to, dst));
        EXPECT_EQ(trace.countContaining(cTracer::cerr, QString::fromLatin1(r.text)), 1) << trace.errors().join("\n").toStdString();
        EXPECT_EQ(dst.getWidth(), 1u);
        EXPECT_EQ(px<unsigned char>(dst, 0), 5);
    }
}

// ---- preparation ----

class PrepareProbe : public cImgTypeUInt16
{
public:
    using cImgType::prepareConvert;
};

TEST(ConvertPreparation, UnsetOrEmptyRangesFallBack)
{
    // The last two members are the ranges that prepareConvert() must hand back for the given
    // parameters.
    struct Row { const char* name; cMapObj params; cImgType::ImageTypes target; cRange<double> in, out; };
    // A range with no usable span counts as not given, and bounds as small as 1e-13 are taken for
    // zero. For an integer target each range then falls back to the full range of its type. For a
    // floating target without an output range, the input range is used for both, so the values
    // pass unscaled.
    const Row rows[] = {
        {"no parameters", cMapObj(), cImgType::UInt8, {0, 65535}, {0, 255}},
        {"zero input range", inRange(0, 0), cImgType::UInt8, {0, 65535}, {0, 255}},
        {"zero-span output range", outRange(5, 5), cImgType::UInt8, {0, 65535}, {0, 255}},
        {"tiny bounds count as zero", bothRanges(1e-13, 1e-13, -1e-13, 1e-13), cImgType::UInt8, {0, 65535}, {0, 255}},
        {"both given", bothRanges(10, 20, 30, 40), cImgType::UInt8, {10, 20}, {30, 40}},
        {"floating target keeps the input range", inRange(100, 200), cImgType::Float32, {100, 200}, {100, 200}},
        {"Float64 likewise", cMapObj(), cImgType::Float64, {0, 65535}, {0, 65535}},
        {"an unclamped output range is handed back", outRange(-10, 300), cImgType::UInt8, {0, 65535}, {-10, 300}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PrepareProbe probe;
        const cImg src(cImgType::UInt16, 3, 2, 1);
        // Starts empty; preparing must give it the target's type and the source's size.
        cImg dst;
        const auto target = typeOf(r.target);
        cRange<double> in, out;
        ASSERT_TRUE(probe.prepareConvert(src, *target, dst, &r.params, in, out));
        EXPECT_EQ(in, r.in);
        EXPECT_EQ(out, r.out);
        EXPECT_EQ(dst.getImgType()->getTypeId(), r.target);
        EXPECT_EQ(dst.getSize(), src.getSize());
        // The destination's own range is clamped to its type.
        const cRange<double>& max = dst.getImgType()->getMaxRange();
        // In the last row the mapping works with -10 to 300 while the image may report no more
        // than 0 to 255.
        EXPECT_GE(dst.getRange().getMin(), max.getMin());
        EXPECT_LE(dst.getRange().getMax(), max.getMax());
    }
}

TEST(ConvertPreparation, ADestinationOfTheRightKindKeepsItsBuffer)
{
    // 257 is 65535 / 255, so a 16-bit value of x * 257 becomes exactly x in 8 bits and no rounding
    // enters the comparison.
    const cImg src = makeImg<unsigned short>(cImgType::UInt16, 4, 3, 1, [](unsigned x, unsigned, unsigned) { return x * 257; });
    cImg kept(cImgType::UInt8, 4, 3, 1);
    const unsigned char* buffer = kept.getConstLine<unsigned char>(0);
    ASSERT_TRUE(src.convertTo(cImgType::UInt8, kept));
    // Type, size and channel count already fit, so the pixels are written into the existing
    // buffer. Callers that hold its address depend on this.
    EXPECT_EQ(kept.getConstLine<unsigned char>(0), buffer);
    EXPECT_EQ(px<unsigned char>(kept, 3, 2), 3);

    // One column too wide: the destination takes the source's size instead of being filled in
    // part.
    cImg other(cImgType::UInt8, 5, 3, 1);
    ASSERT_TRUE(src.convertTo(cImgType::UInt8, other));
    EXPECT_EQ(other.getWidth(), 4u);
    EXPECT_EQ(other.getNumChannels(), 1u);

    // The size fits but the type does not, so the image changes its type.
    cImg wrongType(cImgType::SInt16, 4, 3, 1);
    ASSERT_TRUE(src.convertTo(cImgType::UInt8, wrongType));
    EXPECT_TRUE(wrongType.isKindOf(cImgType::UInt8));
}

TEST(ConvertPreparation, EveryChannelOfTheSourceIsConverted)
{
    // Each of the 24 samples has its own value, 0 to 23 times 257, so a skipped or swapped channel
    // would show.
    const cImg src = makeImg<unsigned short>(cImgType::UInt16, 4, 2, 3,
                                             [](unsigned x, unsigned y, unsigned c) { return (x + 4 * y + 8 * c) * 257; });
    // Type and size match for UInt8 but the channel count does not, so this destination has to
    // grow to three channels.
    cImg keptWithOneChannel(cImgType::UInt8, 4, 2, 1);
    for (cImgType::ImageTypes target : {cImgType::UInt8, cImgType::SInt32, cImgType::Float32}) {
        SCOPED_TRACE(cImgType::typeName(target).toStdString());
        cImg dst = target == cImgType::UInt8 ? keptWithOneChannel : cImg();
        ASSERT_TRUE(src.convertTo(target, dst));
        ASSERT_EQ(dst.getNumChannels(), 3u);
        for (unsigned int y = 0; y < 2; ++y)
            for (unsigned int x = 0; x < 4; ++x)
                for (unsigned int c = 0; c < 3; ++c) {
                    const double v = x + 4 * y + 8 * c;
                    if (target == cImgType::UInt8)
                        EXPECT_EQ(px<unsigned char>(dst, x, y, c), v);
                    else if (target == cImgType::SInt32)
                        EXPECT_EQ(px<int>(dst, x, y, c), std::lround((v * 257) / 65535.0 * 4294967295.0 - 2147483648.0));
                    else
                        EXPECT_EQ(px<float>(dst, x, y, c), float(v * 257));
                }
    }
}

// ---- value mapping ----

struct MapCase
{
    // Becomes part of the test's name, so it must be unique within the suite and consist of
    // letters, digits and underscores.
    const char* name;
    cImgType::ImageTypes from, to;
    cMapObj params;
    // Matched by position, so both need the same length. Doubles carry the values of every pixel
    // type; the largest SInt64 is rounded to 2^63 on the way.
    std::vector<double> in, want; // want: NaN for "is NaN"
};

// Converts the doubles to the pixel type by a plain cast. The values must therefore be
// representable in T, and NaN or infinity is for the floating types.
template <typename T>
cImg rowOf(cImgType::ImageTypes t, const std::vector<double>& v)
{
    std::vector<T> typed;
    for (double d : v)
        typed.push_back(static_cast<T>(d));
    return rowImg<T>(t, typed);
}

// Chooses the C++ type that belongs to the image type. The colour types have no entry and give an
// empty image, so they cannot be used in a MapCase.
cImg rowAs(cImgType::ImageTypes t, const std::vector<double>& v)
{
    switch (t) {
    case cImgType::UInt8: return rowOf<unsigned char>(t, v);
    case cImgType::UInt16: return rowOf<unsigned short>(t, v);
    case cImgType::UInt32: return rowOf<unsigned int>(t, v);
    case cImgType::SInt8: return rowOf<signed char>(t, v);
    case cImgType::SInt16: return rowOf<short>(t, v);
    case cImgType::SInt32: return rowOf<int>(t, v);
    case cImgType::SInt64: return rowOf<qint64>(t, v);
    case cImgType::Float32: return rowOf<float>(t, v);
    case cImgType::Float64: return rowOf<double>(t, v);
    default: return cImg();
    }
}

// The counterpart of rowAs(): reads one pixel back as a double, so that a single comparison serves
// all types. A type without an entry gives -1 and no failure of its own.
double valueAt(const cImg& img, unsigned int x)
{
    switch (img.getImgType()->getTypeId()) {
    case cImgType::UInt8: return px<unsigned char>(img, x);
    case cImgType::UInt16: return px<unsigned short>(img, x);
    case cImgType::UInt32: return px<unsigned int>(img, x);
    case cImgType::SInt8: return px<signed char>(img, x);
    case cImgType::SInt16: return px<short>(img, x);
    case cImgType::SInt32: return px<int>(img, x);
    // The cast is written out because a 64-bit integer may lose its low digits in a double; the
    // saturated cases compare after the same rounding.
    case cImgType::SInt64: return double(px<qint64>(img, x));
    case cImgType::Float32: return px<float>(img, x);
    case cImgType::Float64: return px<double>(img, x);
    default: return -1;
    }
}

class ConvertValues : public ::testing::TestWithParam<MapCase>
{
};

TEST_P(ConvertValues, MapEachValue)
{
    const MapCase& c = GetParam();
    const cImg src = rowAs(c.from, c.in);
    cImg dst;
    ASSERT_TRUE(src.convertTo(c.to, dst, &c.params));
    // Checked before the loop, which reads one destination pixel for each input value.
    ASSERT_EQ(dst.getWidth(), c.in.size());
    for (size_t i = 0; i < c.in.size(); ++i) {
        const double got = valueAt(dst, static_cast<unsigned int>(i));
        // NaN is unequal to itself, so an expected NaN needs a test of its own.
        if (std::isnan(c.want[i]))
            EXPECT_TRUE(std::isnan(got)) << "value " << c.in[i];
        else
            EXPECT_EQ(got, c.want[i]) << "value " << c.in[i];
    }
}

// Serves both as an input value and as the mark for an expected NaN.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Input is clamped to its range, scaled, then saturated to the target: 1000 in [0, 255] gives the
// top value. Halves depend on the pair. UInt16 1500 in [1000, 2000] is 127.5 and becomes 127,
// while Float32 0.125 onto [0, 100] is 12.5 and becomes 13. SInt16 -5 halves to -2.5 and becomes
// -2, so halves go up, not away from zero. NaN becomes 0 in the 8-bit cases and stays NaN in
// Float32. An infinite input range sends finite values to the lower bound.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ConvertValues,
    ::testing::Values(
        MapCase{"UInt16ToUInt8Default", cImgType::UInt16, cImgType::UInt8, cMapObj(), {0, 257, 65535, 32767, 32896}, {0, 1, 255, 127, 128}},
        MapCase{"UInt16ToUInt8Clamped", cImgType::UInt16, cImgType::UInt8, inRange(1000, 2000), {500, 2500, 1000, 2000, 1500}, {0, 255, 0, 255, 127}},
        MapCase{"UInt8ToUInt16Default", cImgType::UInt8, cImgType::UInt16, cMapObj(), {0, 1, 2, 128, 254, 255}, {0, 257, 514, 32896, 65278, 65535}},
        MapCase{"Float32ToUInt8Default", cImgType::Float32, cImgType::UInt8, cMapObj(), {-1, 0.5, 1, -7, 7}, {0, 191, 255, 0, 255}},
        MapCase{"Float32ToUInt8NaNAndInfinities", cImgType::Float32, cImgType::UInt8, inRange(0, 1), {NaN, kInf, -kInf}, {0, 255, 0}},
        MapCase{"Float32ToUInt32HalvesUp", cImgType::Float32, cImgType::UInt32, bothRanges(0, 1, 0, 100), {0.125, 0.5, -0.3, 1.7}, {13, 50, 0, 100}},
        MapCase{"Float32ToSInt32", cImgType::Float32, cImgType::SInt32, bothRanges(0, 1, 0, 100), {0.125, 0.5, -0.3, 1.7}, {13, 50, 0, 100}},
        MapCase{"Float64ToUInt8NaNAndInfinities", cImgType::Float64, cImgType::UInt8, bothRanges(0, 1, 0, 255), {NaN, kInf, -kInf, 0.5}, {0, 255, 0, 128}},
        MapCase{"Float64ToFloat32KeepsNaN", cImgType::Float64, cImgType::Float32, cMapObj(), {NaN, 0.25}, {NaN, 0.25}},
        MapCase{"Float64ToFloat64Rescales", cImgType::Float64, cImgType::Float64, outRange(0, 1), {-1, 0, 1}, {0, 0.5, 1}},
        MapCase{"SInt8ToUInt8Default", cImgType::SInt8, cImgType::UInt8, cMapObj(), {-1, 0, -128, 127}, {127, 128, 0, 255}},
        MapCase{"UInt8ToSInt8Default", cImgType::UInt8, cImgType::SInt8, cMapObj(), {128, 0, 255, 127}, {0, -128, 127, -1}},
        MapCase{"UInt16ToSInt32", cImgType::UInt16, cImgType::SInt32, bothRanges(0, 255, 0, 65535), {0, 128, 255, 1000}, {0, 32896, 65535, 65535}},
        MapCase{"SInt16ToSInt8HalvesTowardsPlusInfinity", cImgType::SInt16, cImgType::SInt8, bothRanges(-128, 128, -64, 64), {-5, 5}, {-2, 3}},
        MapCase{"SInt16ToUInt8SaturatesBeyondTheType", cImgType::SInt16, cImgType::UInt8, bothRanges(0, 100, 0, 300), {0, 50, 100}, {0, 150, 255}},
        MapCase{"SInt64SaturatesAtTheEnds", cImgType::SInt64, cImgType::SInt64, bothRanges(-10, 10, -1e19, 1e19), {-10, 0, 10}, {-9223372036854775808.0, 0, 9223372036854775807.0}},
        MapCase{"UInt8ToUInt8NegativeOutputBound", cImgType::UInt8, cImgType::UInt8, outRange(-10, 245), {0, 5, 10, 11, 255}, {0, 0, 0, 1, 245}},
        MapCase{"UInt8ToUInt8FactorAboveTheByte", cImgType::UInt8, cImgType::UInt8, bothRanges(0, 0.5, 0, 255), {0, 1, 200}, {0, 255, 255}},
        MapCase{"UInt16ToUInt8NegativeInputBound", cImgType::UInt16, cImgType::UInt8, inRange(-255, 255), {0, 255, 1000}, {128, 255, 255}},
        MapCase{"UInt16ToUInt16InfiniteOutput", cImgType::UInt16, cImgType::UInt16, bothRanges(0, 1, 0, kInf), {0, 1}, {0, 65535}},
        MapCase{"Float32ToUInt8InfiniteInput", cImgType::Float32, cImgType::UInt8, inRange(-kInf, kInf), {0, 5}, {0, 0}},
        MapCase{"Float32ToFloat32HugeInputBounds", cImgType::Float32, cImgType::Float32, bothRanges(-1e300, 1e300, 0, 1), {0, 1e38}, {0.5, 0.5}},
        MapCase{"UInt8ToFloat32Default", cImgType::UInt8, cImgType::Float32, cMapObj(), {0, 200, 255}, {0, 200, 255}}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

TEST(ConvertRanges, FloatingResultsReportTheirRanges)
{
    // The pixels are mapped onto [0, 1], yet the result reports the range of the source type, -1
    // to 1.
    const cImg f64 = rowImg<double>(cImgType::Float64, {0.0});
    cImg dst;
    const cMapObj params = outRange(0, 1);
    ASSERT_TRUE(f64.convertTo(cImgType::Float64, dst, &params));
    EXPECT_EQ(dst.getRange(), cRange<double>(-1, 1)) << "the source type's range";

    // From RGB24 the result reports the full byte range, although the pixels reach no further than
    // 11.
    const cImg rgb = makeImg<unsigned char>(cImgType::RGB24, 2, 2, 3,
                                            [](unsigned int x, unsigned int y, unsigned int c) { return (unsigned char)(x + 2 * y + 4 * c); });
    ASSERT_TRUE(rgb.convertTo(cImgType::Float32, dst));
    EXPECT_EQ(dst.getRange(), cRange<double>(0, 255));

    const cImg u8 = rowImg<unsigned char>(cImgType::UInt8, {7});
    // With an input range and no output range the values stay unscaled, and the given range
    // becomes the range of the result.
    const cMapObj in = inRange(0, 100);
    ASSERT_TRUE(u8.convertTo(cImgType::Float32, dst, &in));
    EXPECT_EQ(dst.getRange(), cRange<double>(0, 100)) << "left as converted";
}

TEST(ConvertValuesSameType, DefaultRangesCopy)
{
    // Includes both ends of the type. Comparing bytes shows that the values were copied, not
    // scaled and rounded back.
    const cImg src = rowImg<short>(cImgType::SInt16, {-32768, -1, 0, 32767});
    cImg dst;
    ASSERT_TRUE(src.convertTo(cImgType::SInt16, dst));
    EXPECT_EQ(pixelBytes(dst), pixelBytes(src));
    // -5 and 7 lie outside the default range of -1 to 1, which would show any clamping.
    const cImg f = rowImg<double>(cImgType::Float64, {-5.0, 0.25, 7.0});
    ASSERT_TRUE(f.convertTo(cImgType::Float64, dst));
    EXPECT_EQ(pixelBytes(dst), pixelBytes(f)) << "values outside the range are not clamped by a copy";
}

// ---- rounding of the two families ----

TEST(ConvertRounding, KitRowsRoundHalvesToEvenConvertRangeUp)
{
    // in [0, 510] onto [0, 255] halves each value: 1 -> 0.5, 3 -> 1.5, 5 -> 2.5.
    const cImg src = rowImg<float>(cImgType::Float32, {1, 3, 5, 7});
    const cRange<double> in(0, 510), out(0, 255);
    // Allocated beforehand with the right type and size, since both functions are called directly,
    // without the preparation that convertTo() performs.
    cImg kit(cImgType::UInt8, 4, 1, 1), exact(cImgType::UInt8, 4, 1, 1);
    ASSERT_TRUE(scaleRangeFloat32ToUInt8(src, kit, in, out));
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    ASSERT_TRUE((convertRange<float, unsigned char>(src, exact, in, out)));
    // 0.5 and 2.5 tell the rules apart: to even gives 0 and 2, upwards gives 1 and 3. 1.5 and 3.5
    // become 2 and 4 under both. Code that moves a type pair from one family to the other changes
    // such pixels by one.
    const int kitWant[] = {0, 2, 2, 4}, exactWant[] = {1, 2, 3, 4};
    for (unsigned int i = 0; i < 4; ++i) {
        EXPECT_EQ(px<unsigned char>(kit, i), kitWant[i]) << i;
        EXPECT_EQ(px<unsigned char>(exact, i), exactWant[i]) << i;
    }
}

// ---- zero span ----

TEST(ConvertZeroSpan, BothFamiliesRefuseWithOneLine)
{
    struct Row { const char* name; cImgType::ImageTypes from, to; };
    // Rows for both families, in grey, floating and colour form, since each of them has to notice
    // the zero span.
    const Row rows[] = {
        {"kit rows", cImgType::UInt16, cImgType::UInt8},
        {"kit float rows", cImgType::Float32, cImgType::UInt8},
        {"kit colour rows", cImgType::RGB24, cImgType::RGB32},
        {"convertRange", cImgType::SInt16, cImgType::UInt8},
        {"convertRange from 8 bits", cImgType::SInt8, cImgType::SInt16},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        cImg src(r.from, 3, 2, 1);
        // An automatic range over a constant image leaves a type range like this.
        src.setRange(cRange<double>(7, 7));
        cImg dst;
        TraceLines trace;
        // No parameters are passed, so the range 7 to 7 of the image itself is what reaches the
        // conversion. Unlike an empty range in the parameters, it is not replaced by a fallback.
        EXPECT_FALSE(src.convertTo(r.to, dst));
        EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("Invalid range detected.")), 1);
    }
    TraceLines trace;
    // The other direction: the input range is usable and the output range has no span, with
    // convertRange() called directly.
    const cImg src = rowImg<short>(cImgType::SInt16, {1, 2});
    cImg dst = rowImg<unsigned char>(cImgType::UInt8, {9, 9});
    EXPECT_FALSE((convertRange<short, unsigned char>(src, dst, cRange<double>(0, 10), cRange<double>(7, 7))));
    EXPECT_EQ(px<unsigned char>(dst, 0), 9) << "no pixel is written";
    // The destination's range is set even though the call fails and the pixels stay as they were.
    EXPECT_EQ(dst.getRange(), cRange<double>(7, 7));
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("Invalid range detected.")), 1);
}

// ---- colour ----

TEST(ConvertColour, ClampedRGB32KeepsEachPixelsAlpha)
{
    // Alpha runs from 10 to 55 and differs from pixel to pixel, so a constant or a shifted alpha
    // would be noticed. The first colour channel is 40 * x.
    const cImg src = makeImg<unsigned char>(cImgType::RGB32, 6, 3, 4, [](unsigned x, unsigned y, unsigned c) {
        return static_cast<unsigned char>(c == 3 ? 10 + x + 20 * y : 40 * x + c);
    });
    for (bool clamp : {true, false}) {
        SCOPED_TRACE(clamp ? "clamped" : "copied");
        cImg dst;
        // Without parameters the ranges are equal and the pixels are copied; with them the range
        // 20 to 200 is stretched to a full byte.
        const cMapObj params = clamp ? inRange(20, 200) : cMapObj();
        ASSERT_TRUE(src.convertTo(cImgType::RGB32, dst, &params));
        for (unsigned int y = 0; y < 3; ++y)
            for (unsigned int x = 0; x < 6; ++x) {
                // Some alphas, such as 10 at (0, 0), lie below the lower bound of 20 and would
                // become 0 if alpha were mapped like a colour.
                EXPECT_EQ(px<unsigned char>(dst, x, y, 3), 10 + x + 20 * y);
                const int v = 40 * x;
                // For x = 1 the value 40 gives 20 * 255 / 180 = 28.3, so 28; for x = 5 the value
                // 200 gives 255. The small subtraction pulls exact halves down.
                const int want = clamp ? std::min(255, int(std::lround((std::min(std::max(v, 20), 200) - 20) * 255.0 / 180.0 - 0.0001)))
                                       : v;
                // The clamped path may round differently from this formula, hence a tolerance of
                // 1. A copy has to be exact.
                EXPECT_NEAR(px<unsigned char>(dst, x, y, 0), want, clamp ? 1 : 0);
            }
    }
}

TEST(ConvertColour, GreyAndColourLayouts)
{
    // A pure red pixel, a grey one and a dark mixed one.
    const cImg rgb = makeImg<unsigned char>(cImgType::RGB24, 3, 1, 3, [](unsigned x, unsigned, unsigned c) {
        return static_cast<unsigned char>(x == 0 ? (c == 0 ? 255 : 0) : (x == 1 ? 128 : 20 * c));
    });
    cImg grey, rgba, back;
    ASSERT_TRUE(rgb.convertTo(cImgType::UInt8, grey));
    // The grey value is a weighted sum in 14-bit fixed point, where adding 8192 rounds to the
    // nearest. With green and blue at 0 only the red weight counts: 1257437 >> 14 is 76.
    EXPECT_EQ(px<unsigned char>(grey, 0), (4899 * 255 + 8192) >> 14);
    // Equal channels keep their value, so the three weights have to add up to one.
    EXPECT_EQ(px<unsigned char>(grey, 1), 128);
    ASSERT_TRUE(rgb.convertTo(cImgType::RGB32, rgba));
    ASSERT_TRUE(rgba.convertTo(cImgType::RGB24, back));
    // Going through RGB32 and back loses nothing; the alpha added on the way is 255 and is dropped
    // again.
    EXPECT_EQ(pixelBytes(back), pixelBytes(rgb));
    for (unsigned int x = 0; x < 3; ++x)
        EXPECT_EQ(px<unsigned char>(rgba, x, 0, 3), 255);

    // Grey is copied into the three colour channels of both layouts.
    const cImg g = rowImg<unsigned char>(cImgType::UInt8, {0, 100, 255});
    ASSERT_TRUE(g.convertTo(cImgType::RGB24, back));
    ASSERT_TRUE(g.convertTo(cImgType::RGB32, rgba));
    for (unsigned int x = 0; x < 3; ++x)
        for (unsigned int c = 0; c < 3; ++c) {
            EXPECT_EQ(px<unsigned char>(back, x, 0, c), px<unsigned char>(g, x));
            EXPECT_EQ(px<unsigned char>(rgba, x, 0, c), px<unsigned char>(g, x));
        }

    cImg s16;
    ASSERT_TRUE(rgb.convertTo(cImgType::SInt16, s16));
    // The byte range is stretched over 16 bits and shifted to signed: 128 * 257 - 32768 = 128.
    EXPECT_EQ(px<short>(s16, 1), std::lround(128 * 65535.0 / 255.0 - 32768));
}

TEST(ConvertColour, FixedFactorBeyondTheByteUsesTheExactRule)
{
    // in [0, 1] onto [0, 255]: the factor 255 fits no 8-bit constant.
    const cImg src = makeImg<unsigned char>(cImgType::RGB32, 3, 1, 4, [](unsigned x, unsigned, unsigned c) {
        return static_cast<unsigned char>(c == 3 ? 50 + x : x);
    });
    cImg dst;
    // The bounds 0 and 1 lie within the bytes used, so pixel 2 with its value 2 is clamped to 1
    // first and gives 255 like pixel 1.
    const cMapObj params = inRange(0, 1);
    ASSERT_TRUE(src.convertTo(cImgType::RGB32, dst, &params));
    for (unsigned int x = 0; x < 3; ++x) {
        for (unsigned int c = 0; c < 3; ++c)
            EXPECT_EQ(px<unsigned char>(dst, x, 0, c), x == 0 ? 0 : 255);
        // Alpha takes no part in the scaling, which would have driven 50 and more to 255.
        EXPECT_EQ(px<unsigned char>(dst, x, 0, 3), 50 + x);
    }
}

// ---- images as views and shared destinations ----

TEST(ConvertSharing, AViewSourceConvertsOnlyItsOwnPixels)
{
    // The number encodes the position as x + 10 * y, so a pixel taken from the wrong place gives a
    // wrong value.
    const cImg big = makeImg<unsigned short>(cImgType::UInt16, 10, 6, 1, [](unsigned x, unsigned y, unsigned) { return (x + 10 * y) * 257; });
    // A window 5 wide and 3 high that starts at column 2 and row 1.
    const cImg view(big, false, cRect<int>(2, 1, 5, 3));
    // Guards the purpose of the test: the rows must not follow one another in memory, so code that
    // treats the image as one block would read pixels outside the window.
    ASSERT_FALSE(view.isCompact());
    for (cImgType::ImageTypes target : {cImgType::UInt8, cImgType::SInt16}) {
        SCOPED_TRACE(cImgType::typeName(target).toStdString());
        cImg dst;
        ASSERT_TRUE(view.convertTo(target, dst));
        ASSERT_EQ(dst.getSize(), QSize(5, 3));
        for (unsigned int y = 0; y < 3; ++y)
            for (unsigned int x = 0; x < 5; ++x) {
                // The value at the matching place of the large image; view pixel (0, 0) is 2 + 10
                // = 12.
                const unsigned int v = x + 2 + 10 * (y + 1);
                if (target == cImgType::UInt8)
                    EXPECT_EQ(px<unsigned char>(dst, x, y), v);
                else
                    EXPECT_EQ(px<short>(dst, x, y), int(v * 257) - 32768);
            }
    }
}

TEST(ConvertSharing, ADestinationSharedWithAnotherImageLeavesItAlone)
{
    const cImg src = rowImg<unsigned short>(cImgType::UInt16, {65535, 0});
    for (cImgType::ImageTypes target : {cImgType::UInt8, cImgType::SInt8}) {
        SCOPED_TRACE(cImgType::typeName(target).toStdString());
        cImg dst(target, 2, 1, 1);
        // Filled through unsigned char for both targets; 42 is the same byte in either type.
        fillImage(dst, static_cast<unsigned char>(42));
        // The copy shares its pixels with dst. The type and size of dst fit, so the conversion
        // would otherwise write into the existing buffer, and this image would change with it.
        const cImg other = dst;
        ASSERT_TRUE(src.convertTo(target, dst));
        EXPECT_EQ(px<unsigned char>(other, 0), 42);
        EXPECT_EQ(px<unsigned char>(other, 1), 42);
        // The ends of the source become the ends of the target type, 255 and 0 or 127 and -128, so
        // a converted row cannot be mistaken for the filled one.
        EXPECT_NE(pixelBytes(dst), pixelBytes(other));
    }
}

// ---- row strips and threads ----

struct StripCase
{
    const char* name;
    cImgType::ImageTypes from, to;
    cMapObj params;
};

class ConvertStrips : public ::testing::TestWithParam<StripCase>
{
};

// Fills an image of any pixel type byte by byte with a reproducible pattern that changes along the
// row and from row to row, so exchanged strips would be noticed.
cImg patterned(cImgType::ImageTypes t, unsigned int w, unsigned int h)
{
    cImg img(t, w, h, 1);
    const unsigned int bytes = w * img.getImgType()->getPixelSize();
    for (unsigned int y = 0; y < h; ++y) {
        unsigned char* row = img.getLine<unsigned char>(y);
        for (unsigned int i = 0; i < bytes; ++i)
            row[i] = static_cast<unsigned char>((i * 131 + y * 71 + (i >> 3) * 17) & 0xff);
    }
    // Arbitrary bytes could form NaN or huge numbers as floats. They are replaced by a sine
    // between -1.2 and 1.2, which goes slightly past the default range of -1 to 1 and so reaches
    // the clamping too.
    if (t == cImgType::Float32)
        for (unsigned int y = 0; y < h; ++y)
            for (unsigned int x = 0; x < w; ++x)
                img.getLine<float>(y)[x] = std::sin(float(x * 0.37f + y)) * 1.2f;
    return img;
}

TEST_P(ConvertStrips, StripsOnOneOrEightThreadsGiveTheWholeImagesBytes)
{
    const StripCase& c = GetParam();
    // 257 is odd, so code that handles pixels in groups is left with a remainder at the end of
    // each row.
    const unsigned int w = 257, h = 70;
    const cImg src = patterned(c.from, w, h);
    // The reference: the same conversion done in a single call.
    cImg whole;
    ASSERT_TRUE(src.convertTo(c.to, whole, &c.params));
    const auto target = typeOf(c.to);
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        // Allocated with the target's type and size, so that the strips are written through their
        // views and not into buffers of their own.
        cImg dst(c.to, w, h, 1);
        // Shared by every strip; set once so that the strips only read it.
        dst.setRange(whole.getRange());
        // Rounded up so that the strips cover the image: 70 rows on 8 threads give 9 each, and the
        // last strip starts at row 63 with 7.
        const unsigned int rows = (h + threads - 1) / threads;
        std::vector<std::thread> pool;
        // Integers and not bool: each thread writes its own element, whereas std::vector<bool>
        // packs several flags into one byte that the threads would share.
        std::vector<int> ok(threads, 0);
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference, which holds since the threads are joined before those variables
        // go out of scope.
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                const int top = int(t * rows);
                const int height = std::min(int(rows), int(h) - top);
                // Rounding up can leave trailing threads without rows for other heights. Such a
                // strip counts as done, because no view can be made for it.
                if (height <= 0) {
                    ok[t] = 1;
                    return;
                }
                // Both views share the pixels of the full images. The strips cover separate rows,
                // so the threads write to different memory without locking.
                const cImg s(src, false, cRect<int>(0, top, int(w), height));
                cImg d(dst, false, cRect<int>(0, top, int(w), height));
                // The type object, the target and the parameters are used by several threads at
                // once, so a conversion must not keep state in them.
                ok[t] = src.getImgType()->convertTo(s, *target, d, &c.params);
            });
        // Must come before the flags and the destination are read; joining also makes the threads'
        // writes visible here.
        for (std::thread& th : pool)
            th.join();
        for (int t = 0; t < threads; ++t)
            EXPECT_TRUE(ok[t]) << t;
        // Demands identical bytes, so rounding may not depend on where a strip begins or on how
        // many threads run.
        EXPECT_EQ(pixelBytes(dst), pixelBytes(whole));
    }
}

// Pairs from grey, floating and colour types, mostly with ranges narrower than the data, so that
// clamping happens inside the strips. The results are compared with each other and not with fixed
// numbers, so a case needs no expected values.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ConvertStrips,
    ::testing::Values(StripCase{"UInt16ToUInt8Clamped", cImgType::UInt16, cImgType::UInt8, bothRanges(1000, 50000, 10, 250)},
                      StripCase{"Float32ToUInt8", cImgType::Float32, cImgType::UInt8, cMapObj()},
                      StripCase{"Float32ToSInt16", cImgType::Float32, cImgType::SInt16, inRange(-0.5, 0.9)},
                      StripCase{"RGB24ToUInt8", cImgType::RGB24, cImgType::UInt8, inRange(30, 220)},
                      StripCase{"RGB32ToRGB32", cImgType::RGB32, cImgType::RGB32, inRange(30, 220)},
                      StripCase{"UInt8ToRGB24", cImgType::UInt8, cImgType::RGB24, bothRanges(5, 250, 20, 230)},
                      StripCase{"SInt16ToUInt8", cImgType::SInt16, cImgType::UInt8, inRange(-1000, 1000)},
                      StripCase{"UInt8ToFloat32", cImgType::UInt8, cImgType::Float32, bothRanges(3, 200, -1, 1)}),
    [](const ::testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

} // namespace

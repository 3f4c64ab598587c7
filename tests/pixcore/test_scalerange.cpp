// The kit-based range routines: the fixed-point constant, the block
// pipeline against whole-image kit calls, and the in-place Float32 form.
#include "test_convertSupport.h"

#include "pixcore/cImg.h"

#include "basecore/cRect.h"
#include "pixcore/scaleRange.h"

#include <ipp/ippcc.h>
#include <ipp/ippi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace convtest;

namespace {

TEST(FixedPointFactor, DoublesUntilTheLimitIsReached)
{
    struct Row { const char* name; double f; unsigned int limit; int m, e; };
    const Row rows[] = {
        {"16 bit, 255 / 65535", 255.0 / 65535.0, 32768, 1 << 24, -24},
        {"8 bit, 255 / 100", 2.55, 128, 64, -6},
        {"8 bit, 255 / 127", 255.0 / 127.0, 128, 64, -6},
        {"factor above the limit", 300.0, 128, 1, 0},
        {"factor at the limit", 128.0, 128, 1, 0},
        {"zero factor stops", 0.0, 128, 1 << 30, -30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int m = 1, e = 0;
        fixedPointFactor(r.f, r.limit, m, e);
        EXPECT_EQ(m, r.m);
        EXPECT_EQ(e, r.e);
    }
}

cImg ramp16(unsigned int w, unsigned int h)
{
    return makeImg<unsigned short>(cImgType::UInt16, w, h, 1,
                                   [w](unsigned x, unsigned y, unsigned) { return static_cast<unsigned short>((x + y * w) * 7919u); });
}

// The same steps as whole-image kit calls on a full working copy.
std::vector<unsigned char> uint16ToUInt8ByWholeImage(const cImg& src, const cRange<double>& in, const cRange<double>& out)
{
    const int w = int(src.getWidth()), h = int(src.getHeight());
    std::vector<Ipp16u> work(size_t(w) * h);
    std::vector<Ipp8u> dst(size_t(w) * h);
    const IppiSize roi{w, h};
    const int ws = w * 2;
    ippiThreshold_LTValGTVal_16u_C1R(src.getConstLine<Ipp16u>(0), int(src.getYPitch()), work.data(), ws, roi,
                                     Ipp16u(in.getMin()), Ipp16u(in.getMin()), Ipp16u(in.getMax()), Ipp16u(in.getMax()));
    ippiSubC_16u_C1IRSfs(Ipp16u(in.getMin()), work.data(), ws, roi, 0);
    const double f = (out.getMax() - out.getMin()) / (in.getMax() - in.getMin());
    int m = 1, e = 0;
    fixedPointFactor(f, 32768, m, e);
    ippiMulC_16u_C1IRSfs(Ipp16u(std::trunc(m * f)), work.data(), ws, roi, -e);
    ippiAddC_16u_C1IRSfs(Ipp16u(out.getMin()), work.data(), ws, roi, 0);
    ippiConvert_16u8u_C1R(work.data(), ws, dst.data(), w, roi);
    return dst;
}

TEST(ScaleRangeBlocks, UInt16ToUInt8MatchesWholeImageKitCalls)
{
    // Narrow rows go 16 to a block, very wide ones one at a time.
    for (unsigned int width : {301u, 20000u}) {
        SCOPED_TRACE(width);
        const cImg src = ramp16(width, 37);
        const cRange<double> in(1000, 50000), out(10, 250);
        cImg dst(cImgType::UInt8, width, 37, 1);
        ASSERT_TRUE(scaleRangeUInt16ToUInt8(src, dst, in, out));
        EXPECT_EQ(pixelBytes(dst), uint16ToUInt8ByWholeImage(src, in, out));
        EXPECT_EQ(dst.getRange(), out);
    }
}

// The one-pass row against the kit's steps: clamps at either end, shifts
// below, inside and above the 16-bit lanes' span (14, 20, 24, 26), sums
// past 255 after the add, and the unclamped full range; every tail length of
// the vector row, in an image and in a view with padding on both sides.
TEST(ScaleRangeBlocks, UInt16ToUInt8RowsOfEveryTailMatchKitCalls)
{
    struct Case { const char* name; double in0, in1, out0, out1; };
    const Case cases[] = {
        {"12-bit camera range", 0, 4095, 0, 255},
        {"clamp both ends, offset", 1000, 50000, 10, 250},
        {"full range, no clamp", 0, 65535, 0, 255},
        {"narrow input, shift 14", 100, 200, 0, 255},
        {"add past 255", 0, 4095, 100, 400},
        {"output beyond bytes", 0, 65535, 0, 1000},
        {"small offset, shift 26", 0, 65535, 200, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cRange<double> in(c.in0, c.in1), out(c.out0, c.out1);
        for (unsigned int width = 1; width <= 67; ++width) {
            SCOPED_TRACE(width);
            const cImg big = makeImg<unsigned short>(cImgType::UInt16, width + 3, 5, 1, [](unsigned x, unsigned y, unsigned) {
                return static_cast<unsigned short>((x * 2671u + y * 40503u) ^ (x << 9));
            });
            const cImg view(big, false, cRect<int>(2, 1, int(width), 3));
            for (const cImg* src : {&big, &view}) {
                cImg dst(cImgType::UInt8, src->getWidth(), src->getHeight(), 1);
                ASSERT_TRUE(scaleRangeUInt16ToUInt8(*src, dst, in, out));
                ASSERT_EQ(pixelBytes(dst), uint16ToUInt8ByWholeImage(*src, in, out));
            }
        }
    }
}

// Every 16-bit value once, through ranges whose shifts cover the vector rows'
// span (16 to 24 and either side) and whose products meet exact ties
// (32768 onto bytes is 127.5), against the kit's separate steps.
TEST(ScaleRangeBlocks, EveryUInt16ValueMapsAsTheKitStepsDo)
{
    struct Case { const char* name; double in0, in1, out0, out1; };
    const Case cases[] = {
        {"full range onto bytes, shift 24, ties", 0, 65535, 0, 255},
        {"12-bit camera range, shift 20", 0, 4095, 0, 255},
        {"shift 16, ties (factor 3/4)", 0, 340, 0, 255},
        {"shift 16, sums past 16 bits after the add", 0, 65535, 60000, 120000},
        {"shift 17 with an offset", 0, 1000, 3, 258},
        {"clamp both ends, add past 255", 1000, 50000, 100, 400},
        {"narrow input, shift 14", 100, 200, 0, 255},
        {"small offset, shift 26", 0, 65535, 200, 255},
    };
    const cImg src = makeImg<unsigned short>(cImgType::UInt16, 256, 256, 1, [](unsigned x, unsigned y, unsigned) {
        return static_cast<unsigned short>(y * 256u + x);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cRange<double> in(c.in0, c.in1), out(c.out0, c.out1);
        cImg dst(cImgType::UInt8, 256, 256, 1);
        ASSERT_TRUE(scaleRangeUInt16ToUInt8(src, dst, in, out));
        const std::vector<unsigned char> got = pixelBytes(dst), want = uint16ToUInt8ByWholeImage(src, in, out);
        for (std::size_t v = 0; v < got.size(); ++v)
            ASSERT_EQ(int(got[v]), int(want[v])) << "value " << v;
    }
}

TEST(ScaleRangeBlocks, Float32ToUInt8MatchesWholeImageKitCalls)
{
    const unsigned int w = 129, h = 40;
    const cImg src = makeImg<float>(cImgType::Float32, w, h, 1,
                                    [](unsigned x, unsigned y, unsigned) { return std::cos(x * 0.1f + y * 0.7f) * 1.3f; });
    const cRange<double> in(-0.8, 0.9), out(3, 250);
    cImg dst(cImgType::UInt8, w, h, 1);
    ASSERT_TRUE(scaleRangeFloat32ToUInt8(src, dst, in, out));

    std::vector<Ipp32f> work(size_t(w) * h);
    std::vector<Ipp8u> want(size_t(w) * h);
    const IppiSize roi{int(w), int(h)};
    const int ws = int(w) * 4;
    ippiThreshold_LTValGTVal_32f_C1R(src.getConstLine<Ipp32f>(0), int(src.getYPitch()), work.data(), ws, roi, float(-0.8),
                                     float(-0.8), float(0.9), float(0.9));
    ippiSubC_32f_C1IR(float(-0.8), work.data(), ws, roi);
    ippiDivC_32f_C1IR(float((0.9 - -0.8) / (250.0 - 3.0)), work.data(), ws, roi);
    ippiAddC_32f_C1IR(3.0f, work.data(), ws, roi);
    ippiConvert_32f8u_C1R(work.data(), ws, want.data(), int(w), roi, ippRndNear);
    EXPECT_EQ(pixelBytes(dst), want);
}

TEST(ScaleRangeBlocks, RGB24ToUInt8MatchesWholeImageKitCalls)
{
    const unsigned int w = 77, h = 35;
    const cImg src = makeImg<unsigned char>(cImgType::RGB24, w, h, 3, [](unsigned x, unsigned y, unsigned c) {
        return static_cast<unsigned char>((x * 13 + y * 29 + c * 101) & 0xff);
    });
    const cRange<double> in(20, 230), out(0, 255);
    cImg dst(cImgType::UInt8, w, h, 1);
    ASSERT_TRUE(scaleRangeRGB24ToUInt8(src, dst, in, out));

    std::vector<Ipp8u> work(size_t(w) * h * 3), want(size_t(w) * h);
    const IppiSize roi{int(w), int(h)};
    const Ipp8u lo[3] = {20, 20, 20}, hi[3] = {230, 230, 230};
    ippiThreshold_LTValGTVal_8u_C3R(src.getConstLine<Ipp8u>(0), int(src.getYPitch()), work.data(), int(w) * 3, roi, lo, lo, hi, hi);
    ippiSubC_8u_C3IRSfs(lo, work.data(), int(w) * 3, roi, 0);
    ippiRGBToGray_8u_C3C1R(work.data(), int(w) * 3, want.data(), int(w), roi);
    int m = 1, e = 0;
    const double f = 255.0 / 210.0;
    fixedPointFactor(f, 128, m, e);
    ippiMulC_8u_C1IRSfs(Ipp8u(std::trunc(m * f)), want.data(), int(w), roi, -e);
    EXPECT_EQ(pixelBytes(dst), want);
}

TEST(ScaleRangeDisplayCopies, FourChannelRowsKeepEveryPixelAtEveryWidth)
{
    // Every tail length of the wide loops, read from views with padding on
    // both sides and written into views of a larger image whose pixels
    // around the view must stay untouched; the second range clamps without
    // moving the values that stay inside.
    const cRange<double> ranges[] = {{0, 255}, {20, 230}};
    std::vector<unsigned int> widths;
    for (unsigned int w = 1; w <= 67; ++w)
        widths.push_back(w);
    widths.push_back(301);
    const unsigned char guard = 0x5a;
    for (unsigned int width : widths) {
        for (const cRange<double>& r : ranges) {
            SCOPED_TRACE(::testing::Message() << width << " " << r.getMin());
            const auto clamped = [&](unsigned v) {
                return static_cast<unsigned char>(std::min(std::max<double>(v, r.getMin()), r.getMax()));
            };
            const cImg greyBig = makeImg<unsigned char>(cImgType::UInt8, width + 5, 5, 1,
                                                        [](unsigned x, unsigned y, unsigned) { return static_cast<unsigned char>((x * 37 + y * 11) & 0xff); });
            const cImg rgbBig = makeImg<unsigned char>(cImgType::RGB24, width + 5, 5, 3, [](unsigned x, unsigned y, unsigned c) {
                return static_cast<unsigned char>((x * 13 + y * 29 + c * 101) & 0xff);
            });
            const cImg grey(greyBig, false, cRect<int>(3, 1, int(width), 3));
            const cImg rgb(rgbBig, false, cRect<int>(3, 1, int(width), 3));
            const auto guarded = [&]() {
                return makeImg<unsigned char>(cImgType::RGB32, width + 4, 5, 4, [&](unsigned, unsigned, unsigned) { return guard; });
            };
            cImg greyOut = guarded(), rgbOut = guarded();
            cImg fromGrey(greyOut, false, cRect<int>(2, 1, int(width), 3));
            cImg fromRgb(rgbOut, false, cRect<int>(2, 1, int(width), 3));
            ASSERT_TRUE(scaleRangeUInt8ToRGB32(grey, fromGrey, r, r));
            ASSERT_TRUE(scaleRangeRGB24ToRGB32(rgb, fromRgb, r, r));
            for (unsigned int y = 0; y < 5; ++y) {
                for (unsigned int x = 0; x < width + 4; ++x) {
                    const bool inside = y >= 1 && y < 4 && x >= 2 && x < width + 2;
                    for (unsigned int c = 0; c < 4; ++c) {
                        const unsigned char g = px<unsigned char>(greyOut, x, y, c), o = px<unsigned char>(rgbOut, x, y, c);
                        if (!inside) {
                            ASSERT_EQ(g, guard) << "grey row wrote outside its view at " << x << "," << y;
                            ASSERT_EQ(o, guard) << "colour row wrote outside its view at " << x << "," << y;
                        } else if (c == 3) {
                            ASSERT_EQ(g, 255u) << x << "," << y;
                            ASSERT_EQ(o, 255u) << x << "," << y;
                        } else {
                            ASSERT_EQ(g, clamped(px<unsigned char>(greyBig, x + 1, y))) << x << "," << y;
                            ASSERT_EQ(o, clamped(px<unsigned char>(rgbBig, x + 1, y, c))) << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

TEST(ScaleRangeBlocks, UInt8ToUInt16ScaleMatchesKitCalls)
{
    // Factors with and without a rounding shift, one with exact ties (a factor
    // of 1.5 puts every odd byte on a half), one above the 16-bit top, and
    // widths with tails.
    for (double top : {255.0, 1000.0, 382.5, 65535.0, 4095.0, 65535.0 * 3}) {
        for (unsigned int width : {7u, 16u, 301u}) {
            SCOPED_TRACE(::testing::Message() << top << " " << width);
            const cImg src = makeImg<unsigned char>(cImgType::UInt8, width, 5, 1,
                                                    [](unsigned x, unsigned y, unsigned) { return static_cast<unsigned char>((x * 7 + y * 53) & 0xff); });
            const cRange<double> in(0, 255), out(0, top);
            cImg dst(cImgType::UInt16, width, 5, 1);
            ASSERT_TRUE(scaleRangeUInt8ToUInt16(src, dst, in, out));

            std::vector<Ipp16u> want(size_t(width) * 5);
            const IppiSize roi{int(width), 5};
            ippiConvert_8u16u_C1R(src.getConstLine<Ipp8u>(0), int(src.getYPitch()), want.data(), int(width) * 2, roi);
            const double f = top / 255.0;
            if (f != 1.0) {
                int m = 1, e = 0;
                fixedPointFactor(f, 32768, m, e);
                ippiMulC_16u_C1IRSfs(Ipp16u(std::min(std::trunc(m * f), 65535.0)), want.data(), int(width) * 2, roi, -e);
            }
            for (unsigned int y = 0; y < 5; ++y)
                for (unsigned int x = 0; x < width; ++x)
                    ASSERT_EQ(px<unsigned short>(dst, x, y), want[size_t(y) * width + x]) << x << "," << y;
        }
    }
}

TEST(ScaleRangeEdges, FullSixteenBitRangeOntoBytes)
{
    const cImg src = rowImg<unsigned short>(cImgType::UInt16, {0, 256, 257, 32767, 65534, 65535});
    cImg dst(cImgType::UInt8, 6, 1, 1);
    ASSERT_TRUE(scaleRangeUInt16ToUInt8(src, dst, cRange<double>(0, 65535), cRange<double>(0, 255)));
    // m = 2^24, n = 24, multiplier 65280; ties to even at each step.
    const int want[] = {0, 1, 1, 127, 255, 255};
    for (unsigned int i = 0; i < 6; ++i)
        EXPECT_EQ(px<unsigned char>(dst, i), want[i]) << i;
}

TEST(ScaleRange32f, InPlaceGivesTheSameBytesAsIntoAnotherImage)
{
    const cImg src = makeImg<float>(cImgType::Float32, 50, 33, 1,
                                    [](unsigned x, unsigned y, unsigned) { return float(x) * 0.37f - float(y) * 1.1f; });
    const cRange<double> in(-10, 10), out(0, 1);
    cImg other(cImgType::Float32, 50, 33, 1);
    ASSERT_TRUE(scaleRange32f(src, other, in, out));
    cImg self = src.clone();
    ASSERT_TRUE(scaleRange32f(self, self, in, out));
    EXPECT_EQ(pixelBytes(self), pixelBytes(other));
    EXPECT_EQ(self.getRange(), out);
    EXPECT_NE(pixelBytes(src), pixelBytes(self)) << "the source's own copy stays";
}

// Clamp, subtract, divide and add in one pass per row against the four
// whole-image kit calls, bit for bit (any NaN counts as NaN), at every tail
// length, in a padded view and with NaN, infinities and values beyond the range.
TEST(ScaleRange32f, FusedRowsMatchWholeImageKitCalls)
{
    struct Ranges { double in0, in1, out0, out1; };
    const Ranges table[] = {{-1, 1, 0, 1}, {0, 3, 0, 255}, {-0.8, 0.9, 3, 250}, {2.5, 7.25, -4, -1}};
    const float special[] = {std::nanf(""), INFINITY, -INFINITY, 1e30f, -1e30f, 0.5f, -0.0f};
    for (const Ranges& r : table)
        for (unsigned int width = 1; width <= 67; ++width) {
            SCOPED_TRACE(testing::Message() << r.in0 << ".." << r.in1 << " -> " << r.out0 << ".." << r.out1 << ", width " << width);
            const cImg big = makeImg<float>(cImgType::Float32, width + 5, 4, 1, [&](unsigned x, unsigned y, unsigned) {
                return (x * 5 + y) % 11 == 3 ? special[(x + y) % 7] : std::sin(x * 0.37f + y * 1.3f) * 9.0f;
            });
            const cImg src(big, false, cRect<int>(3, 1, int(width), 3));
            const cRange<double> in(r.in0, r.in1), out(r.out0, r.out1);
            cImg dst(cImgType::Float32, width, 3, 1);
            ASSERT_TRUE(scaleRange32f(src, dst, in, out));

            std::vector<Ipp32f> want(size_t(width) * 3);
            const IppiSize roi{int(width), 3};
            const int ws = int(width) * 4;
            const float lo = float(r.in0), hi = float(r.in1);
            ippiThreshold_LTValGTVal_32f_C1R(src.getConstLine<Ipp32f>(0), int(src.getYPitch()), want.data(), ws, roi, lo, lo, hi, hi);
            if (r.in0 != 0)
                ippiSubC_32f_C1IR(lo, want.data(), ws, roi);
            ippiDivC_32f_C1IR(float((r.in1 - r.in0) / (r.out1 - r.out0)), want.data(), ws, roi);
            if (r.out0 != 0)
                ippiAddC_32f_C1IR(float(r.out0), want.data(), ws, roi);
            for (unsigned int y = 0; y < 3; ++y)
                for (unsigned int x = 0; x < width; ++x) {
                    const float got = px<float>(dst, x, y), w = want[y * width + x];
                    if (std::isnan(w))
                        EXPECT_TRUE(std::isnan(got)) << x << "," << y;
                    else
                        EXPECT_EQ(std::memcmp(&got, &w, sizeof got), 0) << x << "," << y << ": " << got << " vs " << w;
                }
        }
}

// 8- and 16-bit sources into floats in one pass per row against the kit's
// clamp, conversion and float steps over the whole image, bit for bit, at
// every tail length in a padded view, with and without a clamp and offsets.
template <typename T>
void checkIntegerToFloat(cImgType::ImageTypes type, double top,
                         bool (*route)(const cImg&, cImg&, const cRange<double>&, const cRange<double>&))
{
    struct Ranges { double in0, in1, out0, out1; };
    const Ranges table[] = {{0, top, 0, top}, {0, top, 0, 1}, {10, top - 20, -3, 7.5}, {3, 90, 0.25, 100}};
    for (const Ranges& r : table)
        for (unsigned int width = 1; width <= 67; ++width) {
            SCOPED_TRACE(testing::Message() << r.in0 << ".." << r.in1 << " -> " << r.out0 << ".." << r.out1 << ", width " << width);
            const cImg big = makeImg<T>(type, width + 5, 4, 1, [&](unsigned x, unsigned y, unsigned) {
                return static_cast<T>(static_cast<unsigned int>((x * 2654435761u + y * 40503u) >> 7) % (unsigned(top) + 1));
            });
            const cImg src(big, false, cRect<int>(3, 1, int(width), 3));
            const cRange<double> in(r.in0, r.in1), out(r.out0, r.out1);
            cImg dst(cImgType::Float32, width, 3, 1);
            ASSERT_TRUE(route(src, dst, in, out));

            std::vector<T> clamped(size_t(width) * 3);
            std::vector<Ipp32f> want(size_t(width) * 3);
            const IppiSize roi{int(width), 3};
            const int ws = int(width) * 4, cs = int(width * sizeof(T));
            const T lo = T(r.in0), hi = T(r.in1);
            if constexpr (sizeof(T) == 1) {
                ippiThreshold_LTValGTVal_8u_C1R(src.getConstLine<T>(0), int(src.getYPitch()), clamped.data(), cs, roi, lo, lo, hi, hi);
                ippiConvert_8u32f_C1R(clamped.data(), cs, want.data(), ws, roi);
            } else {
                ippiThreshold_LTValGTVal_16u_C1R(src.getConstLine<T>(0), int(src.getYPitch()), clamped.data(), cs, roi, lo, lo, hi, hi);
                ippiConvert_16u32f_C1R(clamped.data(), cs, want.data(), ws, roi);
            }
            if (r.in0 != 0)
                ippiSubC_32f_C1IR(float(r.in0), want.data(), ws, roi);
            ippiMulC_32f_C1IR(float((r.out1 - r.out0) / (r.in1 - r.in0)), want.data(), ws, roi);
            if (r.out0 != 0)
                ippiAddC_32f_C1IR(float(r.out0), want.data(), ws, roi);
            for (unsigned int y = 0; y < 3; ++y)
                for (unsigned int x = 0; x < width; ++x) {
                    const float got = px<float>(dst, x, y), w = want[y * width + x];
                    EXPECT_EQ(std::memcmp(&got, &w, sizeof got), 0) << x << "," << y << ": " << got << " vs " << w;
                }
        }
}

TEST(ScaleRangeToFloat, FusedRowsMatchWholeImageKitCalls)
{
    {
        SCOPED_TRACE("UInt8");
        checkIntegerToFloat<Ipp8u>(cImgType::UInt8, 255, scaleRangeUInt8ToFloat32);
    }
    {
        SCOPED_TRACE("UInt16");
        checkIntegerToFloat<Ipp16u>(cImgType::UInt16, 65535, scaleRangeUInt16ToFloat32);
    }
}

} // namespace

// Integral images, the rectangle standard deviation and the proximity
// measures against their sums written out in double, for every entry point,
// and the statuses of rectangles and regions they refuse.
#include "kitFill.h"
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using kitplane::Plane;

namespace {

// Sums the pixels of the half-open rectangle from (x0, y0) up to but not including (x1, y1), each
// raised to power: 1 for plain sums, 2 for squares. An empty rectangle gives 0, which is what the
// first row and column of an integral need. For bytes the result is exact, since a double holds
// whole numbers up to 2^53.
template <typename T>
double sumOf(Plane<T>& p, int x0, int y0, int x1, int y1, int power)
{
    double s = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            s += std::pow(double(p.at(x, y, 0)), power);
    return s;
}

} // namespace

// Each row of the table runs one entry point and copies its result into double planes, so that a
// single loop can check them against the same written-out sum. Output (x, y) covers the pixels
// with smaller coordinates: (2, 1) holds the offset plus the first two pixels of the top row.
TEST(Integral, EveryFormHoldsTheOffsetPlusTheSumAboveAndLeft)
{
    Plane<Ipp8u> bytes(9, 5, 1);
    kitfill::fillSmall(bytes, 4, 256);
    Plane<Ipp32f> floats(9, 5, 1);
    kitfill::fillBits(floats, 4);
    const struct
    {
        // The offsets repeat the values written in the lambda's call. Both have to change
        // together, or the expected sums no longer belong to the call.
        const char* name;
        double offset, offsetSqr;
        std::function<IppStatus(Plane<double>&, Plane<double>&)> run;
        // The first flag picks the plane the expected sum is taken from, the second says whether
        // the row fills the plane of squares. Without it that plane is left unchecked.
        bool fromFloats, squared;
    } rows[] = {
        {"8u32s", 7, 0,
         [&](Plane<double>& sum, Plane<double>&) {
             // The output has one column and one row more than the 9 x 5 source, for the leading
             // zeros that carry nothing but the offset.
             Plane<Ipp32s> out(10, 6, 1);
             const IppStatus st = ippiIntegral_8u32s_C1R(bytes.data(), bytes.step, out.data(), out.step, bytes.roi(), 7);
             for (int y = 0; y < 6; ++y)
                 for (int x = 0; x < 10; ++x)
                     sum.at(x, y, 0) = out.at(x, y, 0);
             EXPECT_TRUE(out.padIntact());
             return st;
         },
         false, false},
        {"8u32f", 2.5, 0,
         [&](Plane<double>& sum, Plane<double>&) {
             Plane<Ipp32f> out(10, 6, 1);
             const IppStatus st = ippiIntegral_8u32f_C1R(bytes.data(), bytes.step, out.data(), out.step, bytes.roi(), 2.5f);
             for (int y = 0; y < 6; ++y)
                 for (int x = 0; x < 10; ++x)
                     sum.at(x, y, 0) = out.at(x, y, 0);
             return st;
         },
         false, false},
        {"32f", 0, 0,
         [&](Plane<double>& sum, Plane<double>&) {
             // This form takes no offset, so its row of the table has 0 in that place.
             Plane<Ipp32f> out(10, 6, 1);
             const IppStatus st = ippiIntegral_32f_C1R(floats.data(), floats.step, out.data(), out.step, floats.roi());
             for (int y = 0; y < 6; ++y)
                 for (int x = 0; x < 10; ++x)
                     sum.at(x, y, 0) = out.at(x, y, 0);
             return st;
         },
         true, false},
        {"sqr 8u32s64f", -3, 1.5,
         [&](Plane<double>& sum, Plane<double>& sqr) {
             // The plane of squares is already in double and goes straight to the kit. Only the
             // sums need a typed plane and a copy.
             Plane<Ipp32s> out(10, 6, 1);
             const IppStatus st = ippiSqrIntegral_8u32s64f_C1R(bytes.data(), bytes.step, out.data(), out.step, sqr.data(), sqr.step,
                                                               bytes.roi(), -3, 1.5);
             for (int y = 0; y < 6; ++y)
                 for (int x = 0; x < 10; ++x)
                     sum.at(x, y, 0) = out.at(x, y, 0);
             return st;
         },
         false, true},
        {"sqr 8u32f64f", 0.5, 4,
         [&](Plane<double>& sum, Plane<double>& sqr) {
             Plane<Ipp32f> out(10, 6, 1);
             const IppStatus st = ippiSqrIntegral_8u32f64f_C1R(bytes.data(), bytes.step, out.data(), out.step, sqr.data(), sqr.step,
                                                               bytes.roi(), 0.5f, 4);
             for (int y = 0; y < 6; ++y)
                 for (int x = 0; x < 10; ++x)
                     sum.at(x, y, 0) = out.at(x, y, 0);
             return st;
         },
         false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Plane<double> sum(10, 6, 1), sqr(10, 6, 1);
        // A failing status stops the test here, because the planes compared below would hold no
        // result.
        ASSERT_EQ(row.run(sum, sqr), ippStsNoErr);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) {
                const double want = row.offset + (row.fromFloats ? sumOf(floats, 0, 0, x, y, 1) : sumOf(bytes, 0, 0, x, y, 1));
                // The sums get a tolerance since some of them are added up in float.
                EXPECT_NEAR(sum.at(x, y, 0), want, 1e-3) << x << "," << y;
                if (row.squared) {
                    // The squares are compared exactly. Nine by five bytes give at most 45 * 65025
                    // = 2926125, and the offsets 1.5 and 4 add to that without rounding in double.
                    EXPECT_EQ(sqr.at(x, y, 0), row.offsetSqr + sumOf(bytes, 0, 0, x, y, 2)) << x << "," << y;
                }
            }
    }
    Plane<Ipp32s> out(10, 6, 1);
    // Ten 32-bit values need 40 bytes a row, so 39 is the largest step that must be refused.
    EXPECT_EQ(ippiIntegral_8u32s_C1R(bytes.data(), bytes.step, out.data(), 10 * 4 - 1, bytes.roi(), 0), ippStsStepErr);
    EXPECT_EQ(ippiIntegral_8u32s_C1R(bytes.data(), bytes.step, out.data(), out.step, IppiSize{0, 5}, 0), ippStsSizeErr);
}

// The integer forms over widths short of, at and past 16-pixel blocks, on
// bytes up to 255, and rows long enough that the squares' sums pass 2^24
// (exact in double, not in float).
TEST(Integral, IntegerFormsAreExactOverEveryBlockAndRemainder)
{
    // The widths leave remainders of 1, 15, 0, 1, 15 and 0 pixels after whole 16-pixel blocks, and
    // 400 is long enough for large sums.
    const IppiSize sizes[] = {{1, 3}, {15, 2}, {16, 4}, {17, 3}, {47, 5}, {400, 3}};
    for (IppiSize size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Plane<Ipp8u> bytes(size.width, size.height, 1, 5);
        kitfill::fillSmall(bytes, 8, 256);
        // Puts the largest byte at the end of the first row whatever the fill gave, so the last
        // column of each width adds a full 255 and its square 65025.
        bytes.set(size.width - 1, 0, 0, 255);
        const int w = size.width + 1, h = size.height + 1;
        Plane<Ipp32s> plainSum(w, h, 1), sum(w, h, 1);
        Plane<Ipp64f> sqr(w, h, 1);
        // The plain form and the form with squares are run on the same bytes, as both have to
        // deliver the same sums.
        ASSERT_EQ(ippiIntegral_8u32s_C1R(bytes.data(), bytes.step, plainSum.data(), plainSum.step, size, 0), ippStsNoErr);
        ASSERT_EQ(ippiSqrIntegral_8u32s64f_C1R(bytes.data(), bytes.step, sum.data(), sum.step, sqr.data(), sqr.step, size, 0, 0),
                  ippStsNoErr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The wanted values are exact whole numbers in double, so the comparisons below
                // need no tolerance. At most 400 * 3 * 255 = 306000 is summed, which fits a signed
                // 32-bit value, while the squares may reach 78030000, beyond 2^24 = 16777216.
                const double s = sumOf(bytes, 0, 0, x, y, 1), q = sumOf(bytes, 0, 0, x, y, 2);
                ASSERT_EQ(plainSum.at(x, y, 0), Ipp32s(s)) << x << "," << y;
                ASSERT_EQ(sum.at(x, y, 0), Ipp32s(s)) << x << "," << y;
                ASSERT_EQ(sqr.at(x, y, 0), q) << x << "," << y;
            }
        EXPECT_TRUE(plainSum.padIntact());
        EXPECT_TRUE(sum.padIntact());
        EXPECT_TRUE(sqr.padIntact());
    }
}

// The offset of the integer forms in every value, first row and column
// included, added like the sums (modulo 2^32), over widths around the
// 16- and 32-pixel blocks.
TEST(Integral, TheIntegerOffsetReachesEveryValueAndWrapsLikeTheSums)
{
    // This is 647 below the largest signed 32-bit value, so a few bright pixels are enough to
    // wrap. A sum of 765 gives 2147483765, which reads as -2147483531.
    const Ipp32s offset = 2147483000;
    for (int width : {31, 32, 33, 63, 64, 65, 100}) {
        SCOPED_TRACE("width " + std::to_string(width));
        const IppiSize size{width, 4};
        Plane<Ipp8u> bytes(width, size.height, 1, 3);
        // The width seeds the fill, so the widths do not share one pattern.
        kitfill::fillSmall(bytes, std::uint32_t(width), 256);
        const int w = width + 1, h = size.height + 1;
        Plane<Ipp32s> plainSum(w, h, 1), sum(w, h, 1);
        Plane<Ipp64f> sqr(w, h, 1);
        ASSERT_EQ(ippiIntegral_8u32s_C1R(bytes.data(), bytes.step, plainSum.data(), plainSum.step, size, offset), ippStsNoErr);
        ASSERT_EQ(ippiSqrIntegral_8u32s64f_C1R(bytes.data(), bytes.step, sum.data(), sum.step, sqr.data(), sqr.step, size, offset, 0.5),
                  ippStsNoErr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The addition is done unsigned because signed overflow is undefined in C++. The
                // cast back gives the wrapped value the kit has to store.
                const Ipp32s want = Ipp32s(std::uint32_t(offset) + std::uint32_t(sumOf(bytes, 0, 0, x, y, 1)));
                ASSERT_EQ(plainSum.at(x, y, 0), want) << x << "," << y;
                ASSERT_EQ(sum.at(x, y, 0), want) << x << "," << y;
                // The squares have an offset of their own and do not wrap. One half is exact in
                // double, so equality can be asked for.
                ASSERT_EQ(sqr.at(x, y, 0), 0.5 + sumOf(bytes, 0, 0, x, y, 2)) << x << "," << y;
            }
        EXPECT_TRUE(plainSum.padIntact());
        EXPECT_TRUE(sum.padIntact());
    }
}

// The float integral's bits depend on the order of its additions: the
// same as OpenCV's for fractional values of mixed sizes, over heights short
// of, at and past a band of rows, and rows at padded steps.
TEST(Integral, FloatsAreSummedInOpenCVsOrderBitForBit)
{
    // The heights 1, 7, 8, 9, 17 and 23 lie on both sides of multiples of 8, and the widths run
    // from a single pixel to 1000.
    const IppiSize sizes[] = {{1, 1}, {5, 7}, {33, 8}, {17, 9}, {100, 17}, {1000, 23}};
    for (IppiSize size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Plane<Ipp32f> src(size.width, size.height, 1, 12);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                // The top four bits of the hash choose a factor from 1 to 32768 and the rest a
                // signed value of up to 10000 / 7, about 1428.6. Adding such unlike sizes in
                // another order rounds differently, and that is what makes the order visible in
                // the result.
                const std::uint32_t h = kitfill::mix(std::uint32_t(y * size.width + x) + 99u);
                src.set(x, y, 0, float(int(h % 20001) - 10000) / 7.0f * float(1 << (h >> 28)));
            }
        // OpenCV gets a copy in its own matrix, so the padded step of the source plane reaches the
        // kit alone.
        cv::Mat packed(size.height, size.width, CV_32FC1);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                packed.at<float>(y, x) = src.get(x, y, 0);
        cv::Mat want;
        // The depth CV_32F has to be named: for float input OpenCV would otherwise sum in double,
        // and the bits would not be comparable.
        cv::integral(packed, want, CV_32F);
        Plane<Ipp32f> out(size.width + 1, size.height + 1, 1);
        ASSERT_EQ(ippiIntegral_32f_C1R(src.data(), src.step, out.data(), out.step, size), ippStsNoErr);
        for (int y = 0; y <= size.height; ++y)
            for (int x = 0; x <= size.width; ++x) {
                // Comparing the bytes is stricter than ==, which would take 0.0 and -0.0 for
                // equal.
                const float ours = out.get(x, y, 0), theirs = want.at<float>(y, x);
                ASSERT_EQ(std::memcmp(&ours, &theirs, sizeof(float)), 0) << x << "," << y << ": " << ours << " against " << theirs;
            }
        EXPECT_TRUE(out.padIntact());
    }
}

// Bytes summed as floats: past 2^24 the float sums round, as OpenCV's do
// (its sums alone and its sums beside the squares, which differ in the last
// columns of some widths), on every processor alike; the offset is added to
// the rounded sums. Widths around the blocks, and images whose sums pass 2^24.
TEST(Integral, BytesSummedAsFloatsGiveOpenCVsBitsWithTheOffsetAfterwards)
{
    // The last two sizes have 99000 and 120000 pixels, large enough for sums in the millions. The
    // small ones cover the widths around the blocks.
    const IppiSize sizes[] = {{1, 5}, {17, 4}, {31, 2}, {33, 3000}, {400, 300}};
    const float offset = 2.5f;
    const double offsetSqr = 4.0;
    for (IppiSize size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Plane<Ipp8u> bytes(size.width, size.height, 1, 7);
        kitfill::fillSmall(bytes, std::uint32_t(size.width), 128, 128);
        cv::Mat packed(size.height, size.width, CV_8UC1);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                packed.at<Ipp8u>(y, x) = bytes.get(x, y, 0);
        cv::Mat wantPlain, wantSum, wantSqr;
        // Two references are needed because the sums alone and the sums beside the squares may
        // round differently. The plain form is held to the first, the form with squares to the
        // second.
        cv::integral(packed, wantPlain, CV_32F);
        cv::integral(packed, wantSum, wantSqr, CV_32F, CV_64F);
        const int w = size.width + 1, h = size.height + 1;
        Plane<Ipp32f> plainSum(w, h, 1), sum(w, h, 1);
        Plane<Ipp64f> sqr(w, h, 1);
        ASSERT_EQ(ippiIntegral_8u32f_C1R(bytes.data(), bytes.step, plainSum.data(), plainSum.step, size, offset), ippStsNoErr);
        ASSERT_EQ(ippiSqrIntegral_8u32f64f_C1R(bytes.data(), bytes.step, sum.data(), sum.step, sqr.data(), sqr.step, size, offset, offsetSqr),
                  ippStsNoErr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The offset is added once to the finished sum and not carried through the
                // additions. Above 2^24 floats lie 2 apart, so 16777216 + 2.5 is stored as
                // 16777218. An offset put in at the start would meet the rounding at other places.
                const float plain = wantPlain.at<float>(y, x) + offset, want = wantSum.at<float>(y, x) + offset;
                ASSERT_EQ(std::memcmp(&plainSum.at(x, y, 0), &plain, sizeof plain), 0) << x << "," << y << ": " << plainSum.at(x, y, 0);
                ASSERT_EQ(std::memcmp(&sum.at(x, y, 0), &want, sizeof want), 0) << x << "," << y << ": " << sum.at(x, y, 0);
                // The squares are summed in double, where these whole numbers are exact, so == is
                // enough here.
                ASSERT_EQ(sqr.at(x, y, 0), wantSqr.at<double>(y, x) + offsetSqr) << x << "," << y;
            }
        // Only the 400 x 300 image gets here. The check makes sure that its total really passes
        // 2^24, as without rounding the comparison of bits would prove little.
        if (size.width * size.height > 100000) {
            EXPECT_GT(wantSum.at<float>(size.height, size.width), float(1 << 24)) << "the sums round";
        }
        EXPECT_TRUE(plainSum.padIntact());
        EXPECT_TRUE(sum.padIntact());
    }
}

namespace {

// The population deviation of the source under the rectangle at (x, y).
double deviation(Plane<Ipp8u>& src, int x, int y, IppiRect r)
{
    // Computes the mean of the squares minus the square of the mean, over n and not n - 1. The
    // values 1 and 3 have s = 4 and q = 10, so the variance is 5 - 4 = 1. Rounding can push the
    // variance of a flat window slightly below zero, and the max keeps the square root from giving
    // NaN.
    const double n = double(r.width) * r.height;
    const double s = sumOf(src, x + r.x, y + r.y, x + r.x + r.width, y + r.y + r.height, 1);
    const double q = sumOf(src, x + r.x, y + r.y, x + r.x + r.width, y + r.y + r.height, 2);
    return std::sqrt(std::max(0.0, q / n - (s / n) * (s / n)));
}

} // namespace

TEST(RectStdDev, BothFormsGiveThePopulationDeviationUnderTheRectangle)
{
    Plane<Ipp8u> src(12, 9, 1);
    kitfill::fillSmall(src, 8, 256);
    // The integrals are one larger than the 12 x 9 source on both axes. The two sum planes share
    // the single plane of squares.
    Plane<Ipp32s> sum(13, 10, 1, 0);
    Plane<Ipp32f> sumF(13, 10, 1, 0);
    Plane<Ipp64f> sqr(13, 10, 1, 0);
    // An offset cancels out of every window.
    ASSERT_EQ(ippiSqrIntegral_8u32s64f_C1R(src.data(), src.step, sum.data(), sum.step, sqr.data(), sqr.step, src.roi(), 1000, 5.0), ippStsNoErr);
    // The float sums are taken without an offset, while the integer ones carry 1000. Both rows
    // must still give the same deviations, as a window adds two corners and subtracts two.
    ASSERT_EQ(ippiIntegral_8u32f_C1R(src.data(), src.step, sumF.data(), sumF.step, src.roi(), 0.0f), ippStsNoErr);
    const IppiRect rect{1, 2, 4, 3};
    // The largest region the integrals can serve, 8 x 5: the last window starts at x = 7 and its
    // right corner is column 7 + 1 + 4 = 12, the last of 13. Downwards it is 4 + 2 + 3 = 9, the
    // last of 10.
    const IppiSize roi{13 - 1 - 4, 10 - 2 - 3};
    const struct
    {
        const char* name;
        // Region and rectangle are parameters, so the same row serves both the valid call and the
        // refused ones.
        std::function<IppStatus(Plane<Ipp32f>&, IppiSize, IppiRect)> run;
    } rows[] = {
        {"32s32f", [&](Plane<Ipp32f>& out, IppiSize r, IppiRect rc) {
             return ippiRectStdDev_32s32f_C1R(sum.data(), sum.step, sqr.data(), sqr.step, out.data(), out.step, r, rc);
         }},
        {"32f", [&](Plane<Ipp32f>& out, IppiSize r, IppiRect rc) {
             return ippiRectStdDev_32f_C1R(sumF.data(), sumF.step, sqr.data(), sqr.step, out.data(), out.step, r, rc);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Plane<Ipp32f> out(roi.width, roi.height, 1);
        ASSERT_EQ(row.run(out, roi, rect), ippStsNoErr);
        // The deviation is taken from the pixels themselves, so an error in the integrals would
        // show here as well.
        for (int y = 0; y < roi.height; ++y)
            for (int x = 0; x < roi.width; ++x)
                EXPECT_NEAR(out.at(x, y, 0), deviation(src, x, y, rect), 1e-3) << x << "," << y;
        EXPECT_TRUE(out.padIntact());
        // Rectangles the integrals' rows cannot hold, or that are empty or
        // start before them, are refused.
        const struct
        {
            // The first case needs column 8 + 1 + 4 = 13 while the last one is 12. The others keep
            // the region and spoil one field of the rectangle.
            const char* name;
            IppiSize roi;
            IppiRect rect;
        } refused[] = {
            {"one column too wide", {roi.width + 1, roi.height}, rect},
            {"negative x", roi, {-1, 2, 4, 3}},
            {"negative y", roi, {1, -1, 4, 3}},
            {"zero width", roi, {1, 2, 0, 3}},
            {"zero height", roi, {1, 2, 4, 0}},
        };
        for (const auto& bad : refused) {
            SCOPED_TRACE(bad.name);
            // The output is one column wider than the valid region, so that the case with the
            // wider region fits it too and the refusal cannot come from the output.
            Plane<Ipp32f> big(roi.width + 1, roi.height, 1);
            EXPECT_EQ(row.run(big, bad.roi, bad.rect), ippStsStepErr);
            // A plane built the same way has the same starting bytes, so comparing the whole
            // storage shows a write anywhere, padding included.
            EXPECT_EQ(big.bytes, Plane<Ipp32f>(roi.width + 1, roi.height, 1).bytes) << "nothing written";
        }
    }
    EXPECT_STREQ(ippGetStatusString(IppStatus(-14)), "ippStsStepErr: Step value is not valid");
}

// Any integrals, not only real ones: 32-bit sums of any bits (windows
// wrap modulo 2^32, as a wrapped integral needs), squares whose windows give
// variances of both signs. Every width around the vector lanes, and every
// instruction set (the ctest rows cap it), gives the bits of the rule
// written out: sqrt of the variance in double, clamped at 0, as a float.
TEST(RectStdDev, EveryWidthGivesTheBitsOfTheRuleWrittenOut)
{
    // The three rectangles cover a single pixel at the origin, one offset on both axes, and one
    // wider than 16 pixels that starts in the first row.
    const IppiRect rects[] = {{0, 0, 1, 1}, {1, 2, 4, 3}, {3, 0, 17, 2}};
    const int widths[] = {1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 64, 65, 131};
    for (const IppiRect& rect : rects)
        for (int width : widths) {
            SCOPED_TRACE("rect at " + std::to_string(rect.x) + "," + std::to_string(rect.y) + " size " + std::to_string(rect.width) + "x" +
                         std::to_string(rect.height) + ", width " + std::to_string(width));
            const IppiSize roi{width, 3};
            // The integrals are made exactly as large as needed: the last window's right corner is
            // (width - 1) + rect.x + rect.width, which is iw - 1, and the same holds downwards.
            const int iw = width + rect.x + rect.width, ih = roi.height + rect.y + rect.height;
            Plane<Ipp32s> sum(iw, ih, 1);
            Plane<Ipp32f> sumF(iw, ih, 1);
            Plane<Ipp64f> sqr(iw, ih, 1);
            kitfill::fillBits(sum, std::uint32_t(width));
            kitfill::fillBits(sumF, std::uint32_t(width) + 1);
            for (int y = 0; y < ih; ++y)
                for (int x = 0; x < iw; ++x)
                    sqr.set(x, y, 0, double(kitfill::mix(std::uint32_t(y * iw + x + width * 977)) % 400000u) * 1e12);
            // The rule multiplies by the reciprocal and does not divide by the area. The two can
            // differ in the last bit, and the results are compared without tolerance.
            const double inverse = 1.0 / (double(rect.width) * rect.height);
            // The bit-exact rule, shared by both forms; they differ only in how the window sum s
            // is obtained. The order in which the four corners are combined and the late narrowing
            // to float are part of it, since another order may round differently.
            auto rule = [&](double s, int x, int y) {
                const int x0 = x + rect.x, y0 = y + rect.y, x1 = x0 + rect.width, y1 = y0 + rect.height;
                const double mean = s * inverse;
                const double q = (sqr.get(x1, y1, 0) - sqr.get(x0, y1, 0) - sqr.get(x1, y0, 0) + sqr.get(x0, y0, 0)) * inverse;
                const double variance = q - mean * mean;
                // A negative variance becomes 0 before the root. The root is taken in double and
                // rounded to float once.
                return float(std::sqrt(variance > 0.0 ? variance : 0.0));
            };
            Plane<Ipp32f> out(width, roi.height, 1), outF(width, roi.height, 1);
            ASSERT_EQ(ippiRectStdDev_32s32f_C1R(sum.data(), sum.step, sqr.data(), sqr.step, out.data(), out.step, roi, rect), ippStsNoErr);
            ASSERT_EQ(ippiRectStdDev_32f_C1R(sumF.data(), sumF.step, sqr.data(), sqr.step, outF.data(), outF.step, roi, rect), ippStsNoErr);
            // Counts the zero results of the integer form, to show below that the clamp was used.
            int zeros = 0;
            for (int y = 0; y < roi.height; ++y)
                for (int x = 0; x < width; ++x) {
                    const int x0 = x + rect.x, y0 = y + rect.y, x1 = x0 + rect.width, y1 = y0 + rect.height;
                    // The corners are combined unsigned, where wrapping is defined. A sum that
                    // wrapped from 2147483640 to -2147483646 still gives a difference of 10,
                    // because the two lost multiples of 2^32 cancel.
                    const std::uint32_t wrapped = std::uint32_t(sum.get(x1, y1, 0)) - std::uint32_t(sum.get(x0, y1, 0)) -
                                                  std::uint32_t(sum.get(x1, y0, 0)) + std::uint32_t(sum.get(x0, y0, 0));
                    // Read as signed, so that a window whose difference is negative stays negative
                    // and does not turn into a value near 2^32.
                    const double s = double(std::int32_t(wrapped));
                    // The float corners are widened before they are subtracted. Subtracting in
                    // float first would round and give other bits.
                    const double sF = double(sumF.get(x1, y1, 0)) - double(sumF.get(x0, y1, 0)) - double(sumF.get(x1, y0, 0)) +
                                      double(sumF.get(x0, y0, 0));
                    ASSERT_EQ(out.get(x, y, 0), rule(s, x, y)) << "32s at " << x << "," << y;
                    ASSERT_EQ(outF.get(x, y, 0), rule(sF, x, y)) << "32f at " << x << "," << y;
                    zeros += out.get(x, y, 0) == 0.0f;
                }
            EXPECT_TRUE(out.padIntact());
            EXPECT_TRUE(outF.padIntact());
            // Narrow regions may happen to clamp no pixel or each of them, so both outcomes are
            // asked for only from 64 pixels a row, 192 or more in total.
            if (width >= 64) {
                EXPECT_GT(zeros, 0) << "some variances clamped";
                EXPECT_LT(zeros, width * roi.height) << "some variances kept";
            }
        }
}

namespace {

// Tells which sum becomes the numerator, and which value stands in when the denominator vanishes.
enum EKind
{
    Cross,
    Sqr
};

// The measure written out: the template's top-left at (ox - left, oy - top)
// in the source, which reads as 0 outside.
double expected(EKind kind, int norm, Plane<double>& s, Plane<double>& t, int ox, int oy, int left, int top)
{
    const int w = t.width, h = t.height;
    const double n = double(w) * h;
    // Reads the source under template pixel (i, j) for this output position. Pixels outside count
    // as 0 and take part in the mean as well, as n stays the full template area.
    auto S = [&](int i, int j) {
        const int x = ox - left + i, y = oy - top + j;
        return x < 0 || y < 0 || x >= s.width || y >= s.height ? 0.0 : s.at(x, y, 0);
    };
    double sm = 0, tm = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            sm += S(i, j) / n;
            tm += t.at(i, j, 0) / n;
        }
    // With both means at 0 the loop below gives raw sums, so one loop serves the three
    // normalisations.
    if (norm != ippiNormCoefficient)
        sm = tm = 0;
    // The three products and the squared difference are gathered together. For the pairs (1, 2)
    // and (2, 1), with the means at 0, st is 4, ss and tt are 5 and d is 2, so the normalised
    // results are 0.8 for Cross and 0.4 for Sqr.
    double st = 0, ss = 0, tt = 0, d = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const double a = S(i, j) - sm, b = t.at(i, j, 0) - tm;
            st += a * b;
            ss += a * a;
            tt += b * b;
            d += (a - b) * (a - b);
        }
    const double num = kind == Cross ? st : d;
    if (norm == ippiNormNone)
        return num;
    const double den = std::sqrt(ss * tt);
    // A flat window or template has no deviation from its mean, which leaves a denominator of
    // about 0. The result is then fixed: 0 for no correlation, 1 for the distance. The threshold
    // of 1e-9 catches what rounding leaves of a true zero.
    return den > 1e-9 ? num / den : (kind == Cross ? 0.0 : 1.0);
}

struct Measure
{
    const char* name;
    EKind kind;
    // The function takes double planes, so entry points for bytes, 16-bit values and floats fit
    // into one table.
    std::function<IppStatus(Plane<double>&, Plane<double>&, Plane<Ipp32f>&, IppEnum, Ipp8u*)> run;
};

// Wraps an entry point for pixels of type T. T has to be named by the caller because no parameter
// shows it, while F is deduced from the function.
template <typename T, typename F>
Measure measure(const char* name, EKind kind, F f)
{
    // The lambda captures f by value, as it is stored in the Measure and called after this
    // function has returned.
    return {name, kind, [f](Plane<double>& s, Plane<double>& t, Plane<Ipp32f>& out, IppEnum alg, Ipp8u* buffer) {
                // Source and template are converted to T for each call. The cast would cut off
                // fractions, so the data must be whole numbers within the range of T for the
                // written-out sums to apply.
                Plane<T> src(s.width, s.height, 1), tpl(t.width, t.height, 1);
                for (int y = 0; y < s.height; ++y)
                    for (int x = 0; x < s.width; ++x)
                        src.at(x, y, 0) = T(s.at(x, y, 0));
                for (int y = 0; y < t.height; ++y)
                    for (int x = 0; x < t.width; ++x)
                        tpl.at(x, y, 0) = T(t.at(x, y, 0));
                return f(src.data(), src.step, src.roi(), tpl.data(), tpl.step, tpl.roi(), out.data(), out.step, alg, buffer);
            }};
}

} // namespace

// Six entry points, three shapes and three normalisations make 54 combinations on one source and
// template. The expected value always comes from expected(), which learns of the shape only
// through left and top.
TEST(ProximityMeasures, EveryFormModeAndNormalisationFollowsItsSums)
{
    const Measure rows[] = {
        measure<Ipp8u>("CrossCorrNorm 8u32f", Cross, ippiCrossCorrNorm_8u32f_C1R),
        measure<Ipp16u>("CrossCorrNorm 16u32f", Cross, ippiCrossCorrNorm_16u32f_C1R),
        measure<Ipp32f>("CrossCorrNorm 32f", Cross, ippiCrossCorrNorm_32f_C1R),
        measure<Ipp8u>("SqrDistanceNorm 8u32f", Sqr, ippiSqrDistanceNorm_8u32f_C1R),
        measure<Ipp16u>("SqrDistanceNorm 16u32f", Sqr, ippiSqrDistanceNorm_16u32f_C1R),
        measure<Ipp32f>("SqrDistanceNorm 32f", Sqr, ippiSqrDistanceNorm_32f_C1R),
    };
    const struct
    {
        const char* name;
        int shape;
        // How far the template's corner lies before output (0, 0). Full starts with a single pixel
        // of overlap, so it is 4 - 1 = 3 and 3 - 1 = 2; Same centres the template with half of
        // that, rounded down to 1 and 1; Valid starts inside.
        int left, top; // for a 4 x 3 template
        // Full gives 9 + 4 - 1 = 12 by 7 + 3 - 1 = 9, Same keeps the source's size, and Valid
        // gives 9 - 4 + 1 = 6 by 7 - 3 + 1 = 5.
        IppiSize out;  // for a 9 x 7 source
    } regions[] = {
        {"Full", ippiROIFull, 3, 2, {12, 9}},
        {"Same", ippiROISame, 1, 1, {9, 7}},
        {"Valid", ippiROIValid, 0, 0, {6, 5}},
    };
    const int norms[] = {ippiNormNone, ippiNorm, ippiNormCoefficient};
    Plane<double> s(9, 7, 1), t(4, 3, 1);
    // The values are whole numbers below 200, so they are the same in each of the three pixel
    // types.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            s.at(x, y, 0) = (x * 29 + y * 53 + x * y * 11) % 200;
    // The added 5 keeps the template free of zeros, so each of its pixels has a part in the sums.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            t.at(x, y, 0) = (x * 17 + y * 31) % 90 + 5;
    for (const Measure& row : rows)
        for (const auto& region : regions)
            for (int norm : norms) {
                SCOPED_TRACE(std::string(row.name) + " " + region.name + " norm " + std::to_string(norm));
                // Shape and normalisation are separate bits of one word, which both the size query
                // and the call receive.
                const IppEnum alg = region.shape | norm;
                int size = 0;
                const IppStatus query = row.kind == Cross ? ippiCrossCorrNormGetBufferSize(s.roi(), t.roi(), alg, &size)
                                                          : ippiSqrDistanceNormGetBufferSize(s.roi(), t.roi(), alg, &size);
                ASSERT_EQ(query, ippStsNoErr);
                // The buffer starts with a pattern other than zero, so a routine that expected
                // cleared memory would give wrong values.
                std::vector<Ipp8u> buffer(size_t(size), 0xEE);
                Plane<Ipp32f> out(region.out.width, region.out.height, 1);
                ASSERT_EQ(row.run(s, t, out, alg, buffer.data()), ippStsNoErr);
                // OpenCV's sums of the unnormalised forms carry float rounding
                // of the largest values.
                double largest = 1;
                // Finds the largest expected magnitude first, as the tolerance of the raw sums
                // depends on it. Starting at 1 keeps that tolerance from falling to 0.
                for (int y = 0; y < region.out.height; ++y)
                    for (int x = 0; x < region.out.width; ++x)
                        largest = std::max(largest, std::fabs(expected(row.kind, norm, s, t, x, y, region.left, region.top)));
                for (int y = 0; y < region.out.height; ++y)
                    for (int x = 0; x < region.out.width; ++x) {
                        const double want = expected(row.kind, norm, s, t, x, y, region.left, region.top);
                        // Raw sums are judged against the largest value of the whole output:
                        // 200000 allows an error of 0.2 everywhere. Normalised results are small
                        // and get 1e-4, scaled up only where the wanted value exceeds 1.
                        const double tolerance = norm == ippiNormNone ? 1e-6 * largest : 1e-4 * std::max(1.0, std::fabs(want));
                        EXPECT_NEAR(out.at(x, y, 0), want, tolerance) << x << "," << y;
                    }
                EXPECT_TRUE(out.padIntact());
            }
}

TEST(ProximityMeasures, AFlatWindowGivesOpenCVsValueAndRefusedArgumentsWriteNothing)
{
    // The source is 4 everywhere, so its deviations from the mean are 0 in each window. The
    // template varies, so the vanishing denominator comes from the source alone.
    Plane<Ipp32f> src(6, 5, 1), tpl(3, 3, 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            src.at(x, y, 0) = 4.0f;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            tpl.at(x, y, 0) = float(x + y);
    const struct
    {
        const char* name;
        bool sqr;
        int norm;
        // The value wanted at each position, the same as expected() gives for a denominator of 0.
        float flat;
    } rows[] = {
        {"cross coefficient", false, ippiNormCoefficient, 0.0f},
        {"sqr coefficient", true, ippiNormCoefficient, 1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const IppEnum alg = ippiROIValid | row.norm;
        int size = 0;
        ASSERT_EQ((row.sqr ? ippiSqrDistanceNormGetBufferSize : ippiCrossCorrNormGetBufferSize)(src.roi(), tpl.roi(), alg, &size), ippStsNoErr);
        std::vector<Ipp8u> buffer(static_cast<size_t>(size));
        // Three by three in a 6 x 5 source has 4 x 3 valid positions.
        Plane<Ipp32f> out(4, 3, 1);
        auto f = row.sqr ? ippiSqrDistanceNorm_32f_C1R : ippiCrossCorrNorm_32f_C1R;
        ASSERT_EQ(f(src.data(), src.step, src.roi(), tpl.data(), tpl.step, tpl.roi(), out.data(), out.step, alg, buffer.data()), ippStsNoErr);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(out.at(x, y, 0), row.flat);
        // A template larger than the source has no valid position; unknown words are refused.
        int ignored = 0;
        EXPECT_EQ(ippiCrossCorrNormGetBufferSize(tpl.roi(), src.roi(), ippiROIValid, &ignored), ippStsSizeErr);
        EXPECT_EQ(ippiCrossCorrNormGetBufferSize(src.roi(), tpl.roi(), 0x30000, &ignored), ippStsNotSupportedModeErr);
        EXPECT_EQ(ippiCrossCorrNormGetBufferSize(src.roi(), tpl.roi(), 0x300, &ignored), ippStsNotSupportedModeErr);
        // Source and template change places in the next call, so a 6 x 5 template meets a 3 x 3
        // source. The fresh plane can then show whether the refused call wrote to it.
        Plane<Ipp32f> untouched(4, 3, 1);
        EXPECT_EQ(f(tpl.data(), tpl.step, tpl.roi(), src.data(), src.step, src.roi(), untouched.data(), untouched.step, ippiROIValid,
                    buffer.data()),
                  ippStsSizeErr);
        // The arguments are those of the call that succeeded above, except for the buffer, so the
        // status can only be due to the null pointer.
        EXPECT_EQ(f(src.data(), src.step, src.roi(), tpl.data(), tpl.step, tpl.roi(), out.data(), out.step, alg, nullptr), ippStsNullPtrErr);
        EXPECT_EQ(untouched.bytes, Plane<Ipp32f>(4, 3, 1).bytes);
    }
}

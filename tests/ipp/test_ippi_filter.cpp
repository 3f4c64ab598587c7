// The kit's neighbourhood filters: every entry point and border code against
// a double-precision reference on padded planes (the pad stays untouched),
// odd and even masks, one-pixel-wide images, strips read from memory, and
// the arguments each family refuses.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using kitplane::Plane;

// Held as ints, which lets the strip checks or in-memory flags onto a code before it is cast to
// IppiBorderType.
const int kBorders[] = {ippBorderConst, ippBorderRepl, ippBorderMirror, ippBorderMirrorR};
// The sizes one pixel wide or high make a 3 x 3 mask reach outside on both sides at once, and
// along a side of one pixel the mirror rules have nothing to read but that pixel.
const IppiSize kSizes[] = {{7, 5}, {1, 6}, {6, 1}, {2, 3}};

// Integers over their whole range; floats as whole numbers up to range
// divided by divisor (16: dyadic, so sums are exact; 7: fractions).
template <typename T>
void fillRandom(Plane<T>& p, unsigned seed, int range = 4000, double divisor = 16.0)
{
    std::mt19937 gen(seed);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < p.channels; ++c) {
                // For floats the default range and divisor give multiples of 1/16 from -250 to
                // 250. The integer branch draws long long and casts, because
                // uniform_int_distribution is not defined for the byte types; both ends of T's
                // range can occur, which exercises saturation.
                if constexpr (std::is_floating_point<T>::value)
                    p.at(x, y, c) = static_cast<T>(std::uniform_int_distribution<int>(-range, range)(gen) / divisor);
                else
                    p.at(x, y, c) = static_cast<T>(std::uniform_int_distribution<long long>(
                        std::numeric_limits<T>::min(), std::numeric_limits<T>::max())(gen));
            }
}

// Pixel (x, y) of the source as the border rule supplies it.
template <typename T>
double sourceAt(Plane<T>& p, int x, int y, int c, int border, double value)
{
    // border must be one of the bare codes of kBorders. A code with in-memory flags added would
    // match none of the tests below and be read as ippBorderMirrorR, so callers that use flags
    // give the reference the code without them.
    const bool inside = x >= 0 && y >= 0 && x < p.width && y < p.height;
    if (inside)
        return p.at(x, y, c);
    if (border == ippBorderConst)
        return value;
    // ippBorderMirror does not repeat the edge pixel and ippBorderMirrorR does. In an image at
    // least 3 wide, column -1 reads column 0 when replicating, 1 for ippBorderMirror and 0 for
    // ippBorderMirrorR; column -2 reads 0, 2 and 1.
    const int rule = border == ippBorderRepl ? cv::BORDER_REPLICATE : border == ippBorderMirror ? cv::BORDER_REFLECT_101 : cv::BORDER_REFLECT;
    return p.at(cv::borderInterpolate(x, p.width, rule), cv::borderInterpolate(y, p.height, rule), c);
}

// Visits the mask around (x, y), anchored at ((w - 1) / 2, (h - 1) / 2).
template <typename T, typename Fn>
void forMask(Plane<T>& p, int x, int y, int c, IppiSize mask, int border, double value, Fn fn)
{
    // For an even side the extra sample lies to the right or below: width 4 gives ax = 1, so
    // columns x - 1 to x + 2 are visited. Samples come row by row, and the references that must
    // match a sum bit for bit depend on that order.
    const int ax = (mask.width - 1) / 2, ay = (mask.height - 1) / 2;
    for (int j = 0; j < mask.height; ++j)
        for (int i = 0; i < mask.width; ++i)
            fn(i, j, sourceAt(p, x + i - ax, y + j - ay, c, border, value));
}

template <typename D>
void expectValue(D got, double want, const std::string& where)
{
    // Floats may differ by 1e-5 of the wanted value, or by 1e-5 outright below magnitude 1.
    // Integers must match exactly after rounding and then clamping: with the default rounding mode
    // a half goes to the even neighbour, so 2.5 becomes 2, and 300 becomes 255 for Ipp8u.
    if constexpr (std::is_floating_point<D>::value) {
        EXPECT_NEAR(got, want, 1e-5 * std::max(1.0, std::fabs(want))) << where;
    } else {
        const double r = std::nearbyint(want);
        const double clamped = std::min(std::max(r, double(std::numeric_limits<D>::min())), double(std::numeric_limits<D>::max()));
        EXPECT_EQ(double(got), clamped) << where << " (exact " << want << ")";
    }
}

// A filter call with its own size query and buffer.
template <typename T, typename D>
using Run = std::function<IppStatus(const T* src, int srcStep, D* dst, int dstStep, IppiSize roi, IppiSize mask, int border, const T* value)>;
template <typename T>
using Ref = std::function<double(Plane<T>& src, int x, int y, int c, IppiSize mask, int border, double value)>;

// Runs one entry over the product of sizes, masks and borders and compares it with ref pixel by
// pixel. A failed ASSERT leaves this function only, so the calling test goes on with its next
// entry. Set allBorders to false for families that take just the constant and replicated borders.
template <typename T, typename D>
void sweep(int channels, const Run<T, D>& run, const Ref<T>& ref, const std::vector<IppiSize>& masks, bool allBorders = true,
           bool refusesLargerMasks = false)
{
    // Four different values, one per channel, so a border constant taken from the wrong channel
    // gives a wrong result. One-channel entries use the first, 7.
    const T value[4] = {T(7), T(3), T(1), T(5)};
    for (IppiSize size : kSizes)
        for (IppiSize mask : masks)
            for (int border : kBorders) {
                if (!allBorders && border != ippBorderConst && border != ippBorderRepl)
                    continue;
                const std::string where = std::to_string(size.width) + "x" + std::to_string(size.height) + " mask "
                                          + std::to_string(mask.width) + "x" + std::to_string(mask.height) + " border "
                                          + std::to_string(border);
                Plane<T> src(size.width, size.height, channels);
                Plane<D> dst(size.width, size.height, channels);
                fillRandom(src, unsigned(size.width * 31 + mask.width * 7 + border));
                // A mask longer than the ROI in either direction has to be refused, for example 2
                // x 1 on the size 1 x 6. The destination's bytes are compared with a copy taken
                // before the call, so the refusal must also leave them unwritten.
                if (refusesLargerMasks && (mask.width > size.width || mask.height > size.height)) {
                    const std::vector<unsigned char> before = dst.bytes;
                    EXPECT_EQ(run(src.data(), src.step, dst.data(), dst.step, size, mask, border, value), ippStsMaskSizeErr) << where;
                    EXPECT_EQ(dst.bytes, before) << where;
                    continue;
                }
                ASSERT_EQ(run(src.data(), src.step, dst.data(), dst.step, size, mask, border, value), ippStsNoErr) << where;
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x)
                        for (int c = 0; c < channels; ++c)
                            expectValue<D>(dst.at(x, y, c), ref(src, x, y, c, mask, border, double(value[c])),
                                           where + " at " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(c));
                EXPECT_TRUE(dst.padIntact()) << where;
            }
}

// ---- rank and box ----

template <typename T>
Ref<T> rankRef(bool isMax)
{
    // The starting value lies beyond what the tested types can hold, as Ipp32f ends near 3.4e38,
    // so the first sample replaces it. Border samples compete like the others, and a constant of 7
    // can be the maximum or minimum of a window.
    return [isMax](Plane<T>& p, int x, int y, int c, IppiSize mask, int border, double value) {
        double best = isMax ? -1e300 : 1e300;
        forMask(p, x, y, c, mask, border, value, [&](int, int, double v) { best = isMax ? std::max(best, v) : std::min(best, v); });
        return best;
    };
}

template <typename T>
Ref<T> meanRef()
{
    // The divisor is the full mask area, even where part of the mask lies outside the image,
    // because the border rule supplies a sample for those places. The quotient is left unrounded
    // for expectValue.
    return [](Plane<T>& p, int x, int y, int c, IppiSize mask, int border, double value) {
        double sum = 0;
        forMask(p, x, y, c, mask, border, value, [&](int, int, double v) { sum += v; });
        return sum / (mask.width * mask.height);
    };
}

typedef IppStatus (*RankQuery)(IppiSize, IppiSize, IppDataType, int, int*);

// Builds a Run from an entry point and its matching size query. T is named by the caller and the
// rest deduced. The lambda captures by value, since the Run is used after this function has
// returned.
template <typename T, typename F, typename V>
Run<T, T> rankRun(RankQuery query, IppDataType type, int channels, F fn, V pass)
{
    return [=](const T* s, int ss, T* d, int ds, IppiSize roi, IppiSize mask, int border, const T* value) {
        int size = 0;
        // EXPECT is used because ASSERT would return without a value from a lambda that yields a
        // status. If the query fails, size may be zero, and the max with 1 keeps the buffer's
        // pointer non-null for the call that follows.
        EXPECT_EQ(query(roi, mask, type, channels, &size), ippStsNoErr);
        EXPECT_GT(size, 0);
        std::vector<Ipp8u> buffer(size_t(std::max(size, 1)));
        return fn(s, ss, d, ds, roi, mask, IppiBorderType(border), pass(value), buffer.data());
    };
}

// The entries differ in how they take the border constant: one-channel rank entries want a T,
// while the three- and four-channel ones and the box entries want a pointer. rankRun hands its
// value array to one of these two, so one wrapper serves both forms.
const auto byValue = [](const auto* v) { return *v; };
const auto byPointer = [](const auto* v) { return v; };
// 4 x 2 tests the off-centre anchor of even masks, 1 x 1 must return the source itself, and 5 x 1
// is wider than the images of width 1 and 2, which these filters accept.
const std::vector<IppiSize> kRankMasks = {{3, 3}, {4, 2}, {1, 1}, {5, 1}};

TEST(IppiRankFilters, EveryEntryAgainstTheReference)
{
    {
        SCOPED_TRACE("max 8u C1");
        sweep<Ipp8u, Ipp8u>(1, rankRun<Ipp8u>(ippiFilterMaxBorderGetBufferSize, ipp8u, 1, ippiFilterMaxBorder_8u_C1R, byValue), rankRef<Ipp8u>(true), kRankMasks);
    }
    {
        SCOPED_TRACE("max 16u C1");
        sweep<Ipp16u, Ipp16u>(1, rankRun<Ipp16u>(ippiFilterMaxBorderGetBufferSize, ipp16u, 1, ippiFilterMaxBorder_16u_C1R, byValue), rankRef<Ipp16u>(true), kRankMasks);
    }
    {
        SCOPED_TRACE("max 16s C1");
        sweep<Ipp16s, Ipp16s>(1, rankRun<Ipp16s>(ippiFilterMaxBorderGetBufferSize, ipp16s, 1, ippiFilterMaxBorder_16s_C1R, byValue), rankRef<Ipp16s>(true), kRankMasks);
    }
    {
        SCOPED_TRACE("max 32f C1");
        sweep<Ipp32f, Ipp32f>(1, rankRun<Ipp32f>(ippiFilterMaxBorderGetBufferSize, ipp32f, 1, ippiFilterMaxBorder_32f_C1R, byValue), rankRef<Ipp32f>(true), kRankMasks);
    }
    {
        SCOPED_TRACE("max 8u C3");
        sweep<Ipp8u, Ipp8u>(3, rankRun<Ipp8u>(ippiFilterMaxBorderGetBufferSize, ipp8u, 3, ippiFilterMaxBorder_8u_C3R, byPointer), rankRef<Ipp8u>(true), kRankMasks);
    }
    {
        SCOPED_TRACE("max 8u C4");
        sweep<Ipp8u, Ipp8u>(4, rankRun<Ipp8u>(ippiFilterMaxBorderGetBufferSize, ipp8u, 4, ippiFilterMaxBorder_8u_C4R, byPointer), rankRef<Ipp8u>(true), kRankMasks);
    }
    {
        SCOPED_TRACE("min 8u C1");
        sweep<Ipp8u, Ipp8u>(1, rankRun<Ipp8u>(ippiFilterMinBorderGetBufferSize, ipp8u, 1, ippiFilterMinBorder_8u_C1R, byValue), rankRef<Ipp8u>(false), kRankMasks);
    }
    {
        SCOPED_TRACE("min 16u C1");
        sweep<Ipp16u, Ipp16u>(1, rankRun<Ipp16u>(ippiFilterMinBorderGetBufferSize, ipp16u, 1, ippiFilterMinBorder_16u_C1R, byValue), rankRef<Ipp16u>(false), kRankMasks);
    }
    {
        SCOPED_TRACE("min 16s C1");
        sweep<Ipp16s, Ipp16s>(1, rankRun<Ipp16s>(ippiFilterMinBorderGetBufferSize, ipp16s, 1, ippiFilterMinBorder_16s_C1R, byValue), rankRef<Ipp16s>(false), kRankMasks);
    }
    {
        SCOPED_TRACE("min 32f C1");
        sweep<Ipp32f, Ipp32f>(1, rankRun<Ipp32f>(ippiFilterMinBorderGetBufferSize, ipp32f, 1, ippiFilterMinBorder_32f_C1R, byValue), rankRef<Ipp32f>(false), kRankMasks);
    }
    {
        SCOPED_TRACE("min 8u C3");
        sweep<Ipp8u, Ipp8u>(3, rankRun<Ipp8u>(ippiFilterMinBorderGetBufferSize, ipp8u, 3, ippiFilterMinBorder_8u_C3R, byPointer), rankRef<Ipp8u>(false), kRankMasks);
    }
    {
        SCOPED_TRACE("min 8u C4");
        sweep<Ipp8u, Ipp8u>(4, rankRun<Ipp8u>(ippiFilterMinBorderGetBufferSize, ipp8u, 4, ippiFilterMinBorder_8u_C4R, byPointer), rankRef<Ipp8u>(false), kRankMasks);
    }
}

TEST(IppiRankFilters, TheMaximumIsOpenCvsDilation)
{
    Plane<Ipp8u> src(23, 17, 1), dst(23, 17, 1);
    fillRandom(src, 5);
    int size = 0;
    ASSERT_EQ(ippiFilterMaxBorderGetBufferSize(src.roi(), {5, 3}, ipp8u, 1, &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    ASSERT_EQ(ippiFilterMaxBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), {5, 3}, ippBorderRepl, 0, buffer.data()), ippStsNoErr);
    // The Mat is a view of the plane's memory, so it needs the plane's step, and it takes rows
    // before columns. The anchor (2, 1) below equals (w - 1) / 2 and (h - 1) / 2 for a 5 x 3 mask,
    // so both libraries place the window alike.
    const cv::Mat s(17, 23, CV_8UC1, src.data(), size_t(src.step));
    cv::Mat d;
    cv::dilate(s, d, cv::getStructuringElement(cv::MORPH_RECT, {5, 3}), cv::Point(2, 1), 1, cv::BORDER_REPLICATE);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            EXPECT_EQ(dst.at(x, y, 0), d.at<Ipp8u>(y, x)) << x << "," << y;
}

// Masks longer than the folds and sums keep in registers (64 lines or
// taps), on images wide enough for the vector rows.
TEST(IppiRankFilters, LongMasksAgainstTheReference)
{
    // Even lengths reach one line further after the pixel than before it: 66 columns go 32 to the
    // left and 33 to the right, and 70 rows go 34 up and 35 down, less than the 150 x 80 image in
    // both directions.
    for (IppiSize mask : {IppiSize{66, 1}, IppiSize{1, 65}, IppiSize{3, 70}}) {
        for (int border : kBorders) {
            SCOPED_TRACE(std::to_string(mask.width) + "x" + std::to_string(mask.height) + " border " + std::to_string(border));
            // As many rows and columns as the mask's reach or more, so that
            // each source line enters a window once.
            Plane<Ipp8u> src(150, 80, 1), dst(150, 80, 1);
            fillRandom(src, unsigned(mask.width + border));
            int size = 0;
            ASSERT_EQ(ippiFilterMinBorderGetBufferSize(src.roi(), mask, ipp8u, 1, &size), ippStsNoErr);
            std::vector<Ipp8u> buffer(static_cast<size_t>(size));
            ASSERT_EQ(ippiFilterMinBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), mask, IppiBorderType(border), 7, buffer.data()), ippStsNoErr);
            const Ref<Ipp8u> ref = rankRef<Ipp8u>(false);
            int wrong = 0;
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 150; ++x)
                    wrong += double(dst.at(x, y, 0)) != ref(src, x, y, 0, mask, border, 7.0);
            EXPECT_EQ(wrong, 0);
            EXPECT_TRUE(dst.padIntact());
        }
    }
}

// A strip's rows against the same rows of the whole image (from row
// `above` on), and its pad; wrong counts on from the caller's checks.
template <typename T>
void expectStripRows(Plane<T>& strip, Plane<T>& whole, int above, int wrong)
{
    // The increment sits behind the &&, so it runs for mismatches alone and counts them all while
    // at most three are printed. wrong is a copy: a caller that already found errors makes the
    // final check fail again, but its own count is not changed.
    for (int y = 0; y < strip.height; ++y)
        for (int x = 0; x < strip.width; ++x)
            for (int c = 0; c < strip.channels; ++c)
                if (strip.at(x, y, c) != whole.at(x, y + above, c) && ++wrong <= 3)
                    ADD_FAILURE() << "strip at " << x << "," << y << "," << c;
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(strip.padIntact());
}

// Every mask height from 1 to 9 (the folds of up to 8 lines are compiled
// for their count, and integer rows go in pairs sharing their common mask
// rows, with the last row alone on odd heights), images of odd and even
// heights wider than a vector block, and strips that read the rows next to
// them from memory giving the same rows as the whole image.
template <typename T>
void checkRankHeights(int channels, const Run<T, T>& run, bool isMax)
{
    // Mask heights 1 to 9 appear once each, paired with odd and even widths on both sides of 8.
    // Images go up to 12 rows, so even the mask of height 9 leaves a strip of 12 - 8 = 4 rows to
    // compare.
    const IppiSize masks[] = {{1, 2}, {7, 3}, {3, 4}, {8, 5}, {2, 6}, {7, 7}, {9, 8}, {4, 9}, {6, 1}};
    const T value[4] = {T(7), T(3), T(1), T(5)};
    const Ref<T> ref = rankRef<T>(isMax);
    for (IppiSize mask : masks)
        for (int width : {5, 70})
            for (int height = 1; height <= 12; ++height)
                for (int border : kBorders) {
                    const std::string where = std::to_string(mask.width) + "x" + std::to_string(mask.height) + " on "
                                              + std::to_string(width) + "x" + std::to_string(height) + " border " + std::to_string(border);
                    SCOPED_TRACE(where);
                    Plane<T> src(width, height, channels), whole(width, height, channels);
                    fillRandom(src, unsigned(mask.height * 1009 + height * 31 + width + border));
                    ASSERT_EQ(run(src.data(), src.step, whole.data(), whole.step, src.roi(), mask, border, value), ippStsNoErr);
                    int wrong = 0;
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x)
                            for (int c = 0; c < channels; ++c)
                                if (double(whole.at(x, y, c)) != ref(src, x, y, c, mask, border, double(value[c])) && ++wrong <= 3)
                                    ADD_FAILURE() << "at " << x << "," << y << "," << c;
                    EXPECT_TRUE(whole.padIntact());
                    // A strip leaves out the rows its mask needs beyond it. Mask height 4 on 12
                    // rows gives above = 1 and rows = 9: the strip covers rows 1 to 9, reads row 0
                    // above and rows 10 and 11 below, and so stays inside the image.
                    const int above = (mask.height - 1) / 2, rows = height - (mask.height - 1);
                    if (rows < 1)
                        continue;
                    Plane<T> strip(width, rows, channels);
                    // The flags turn off the border rule above and below, while the left and right
                    // columns still follow border. The source pointer is moved into the whole
                    // plane, so the rows before and after the strip are real image rows.
                    ASSERT_EQ(run(&src.at(0, above, 0), src.step, strip.data(), strip.step, {width, rows}, mask,
                                  border | ippBorderInMemTop | ippBorderInMemBottom, value),
                              ippStsNoErr);
                    expectStripRows(strip, whole, above, wrong);
                }
}

TEST(IppiRankFilters, EveryMaskHeightOnOddAndEvenImagesAndStripsAgainstTheReference)
{
    checkRankHeights<Ipp8u>(1, rankRun<Ipp8u>(ippiFilterMaxBorderGetBufferSize, ipp8u, 1, ippiFilterMaxBorder_8u_C1R, byValue), true);
    checkRankHeights<Ipp16s>(1, rankRun<Ipp16s>(ippiFilterMinBorderGetBufferSize, ipp16s, 1, ippiFilterMinBorder_16s_C1R, byValue), false);
    checkRankHeights<Ipp16u>(1, rankRun<Ipp16u>(ippiFilterMaxBorderGetBufferSize, ipp16u, 1, ippiFilterMaxBorder_16u_C1R, byValue), true);
    checkRankHeights<Ipp32f>(1, rankRun<Ipp32f>(ippiFilterMaxBorderGetBufferSize, ipp32f, 1, ippiFilterMaxBorder_32f_C1R, byValue), true);
    checkRankHeights<Ipp8u>(4, rankRun<Ipp8u>(ippiFilterMinBorderGetBufferSize, ipp8u, 4, ippiFilterMinBorder_8u_C4R, byPointer), false);
}

TEST(IppiBoxFilter, EveryEntryAgainstTheReference)
{
    {
        SCOPED_TRACE("box 8u C1");
        sweep<Ipp8u, Ipp8u>(1, rankRun<Ipp8u>(ippiFilterBoxBorderGetBufferSize, ipp8u, 1, ippiFilterBoxBorder_8u_C1R, byPointer), meanRef<Ipp8u>(), kRankMasks);
    }
    {
        SCOPED_TRACE("box 16u C1");
        sweep<Ipp16u, Ipp16u>(1, rankRun<Ipp16u>(ippiFilterBoxBorderGetBufferSize, ipp16u, 1, ippiFilterBoxBorder_16u_C1R, byPointer), meanRef<Ipp16u>(), kRankMasks);
    }
    {
        SCOPED_TRACE("box 16s C1");
        sweep<Ipp16s, Ipp16s>(1, rankRun<Ipp16s>(ippiFilterBoxBorderGetBufferSize, ipp16s, 1, ippiFilterBoxBorder_16s_C1R, byPointer), meanRef<Ipp16s>(), kRankMasks);
    }
    {
        SCOPED_TRACE("box 32f C1");
        sweep<Ipp32f, Ipp32f>(1, rankRun<Ipp32f>(ippiFilterBoxBorderGetBufferSize, ipp32f, 1, ippiFilterBoxBorder_32f_C1R, byPointer), meanRef<Ipp32f>(), kRankMasks);
    }
    {
        SCOPED_TRACE("box 8u C3");
        sweep<Ipp8u, Ipp8u>(3, rankRun<Ipp8u>(ippiFilterBoxBorderGetBufferSize, ipp8u, 3, ippiFilterBoxBorder_8u_C3R, byPointer), meanRef<Ipp8u>(), kRankMasks);
    }
    {
        SCOPED_TRACE("box 8u C4");
        sweep<Ipp8u, Ipp8u>(4, rankRun<Ipp8u>(ippiFilterBoxBorderGetBufferSize, ipp8u, 4, ippiFilterBoxBorder_8u_C4R, byPointer), meanRef<Ipp8u>(), kRankMasks);
    }
}

TEST(IppiBoxFilter, StripsReadFromMemoryEqualTheWholeImage)
{
    for (int border : kBorders) {
        SCOPED_TRACE(border);
        Plane<Ipp8u> src(9, 11, 3), whole(9, 11, 3), strips(9, 11, 3);
        fillRandom(src, 9);
        const IppiSize mask{4, 5};
        int size = 0;
        ASSERT_EQ(ippiFilterBoxBorderGetBufferSize(src.roi(), mask, ipp8u, 3, &size), ippStsNoErr);
        std::vector<Ipp8u> buffer(static_cast<size_t>(size));
        const Ipp8u value[3] = {1, 2, 3};
        ASSERT_EQ(ippiFilterBoxBorder_8u_C3R(src.data(), src.step, whole.data(), whole.step, src.roi(), mask, IppiBorderType(border), value, buffer.data()), ippStsNoErr);
        // Each strip reaches no further than the image, and reflects within itself.
        const int cuts[] = {0, 3, 6, 11};
        // The strips cover rows 0 to 2, 3 to 5 and 6 to 10. The first has memory below it, the
        // middle one on both sides and the last above it; the outer edges of the image keep the
        // border rule. A mask height of 5 needs two rows beyond a cut, which the neighbours hold.
        for (int i = 0; i < 3; ++i) {
            int flags = border;
            if (i > 0)
                flags |= ippBorderInMemTop;
            if (i < 2)
                flags |= ippBorderInMemBottom;
            ASSERT_EQ(ippiFilterBoxBorder_8u_C3R(src.row(cuts[i]), src.step, strips.row(cuts[i]), strips.step, {9, cuts[i + 1] - cuts[i]}, mask,
                                                 IppiBorderType(flags), value, buffer.data()),
                      ippStsNoErr);
        }
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 9; ++x)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(whole.at(x, y, c), strips.at(x, y, c)) << x << "," << y << "," << c;
        EXPECT_TRUE(strips.padIntact());
    }
}

TEST(IppiRankFilters, RefusedArguments)
{
    Plane<Ipp8u> src(4, 4, 1), dst(4, 4, 1);
    Ipp8u buffer[4096];
    // size starts at 7 so that the zero expected after a refused query proves the query wrote it.
    int size = 7;
    EXPECT_EQ(ippiFilterMaxBorderGetBufferSize({4, 4}, {0, 3}, ipp8u, 1, &size), ippStsMaskSizeErr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(ippiFilterBoxBorderGetBufferSize({0, 4}, {3, 3}, ipp8u, 1, &size), ippStsSizeErr);
    EXPECT_EQ(ippiFilterMinBorderGetBufferSize({4, 4}, {3, 3}, ipp8u, 2, &size), ippStsBadArgErr);
    // 65536 x 65536 is 2 to the 32nd pixels, more than an int can count, so the query has to
    // refuse and not hand out a wrapped size.
    EXPECT_EQ(ippiFilterMinBorderGetBufferSize({1 << 16, 1 << 16}, {3, 3}, ipp32f, 4, &size), ippStsSizeErr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(ippiFilterMaxBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, {4, 4}, {3, 3}, IppiBorderType(2), 0, buffer), ippStsBorderErr);
    EXPECT_EQ(ippiFilterMaxBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, {4, 4}, {3, 3}, IppiBorderType(0x40), 0, buffer), ippStsBorderErr);
    EXPECT_EQ(ippiFilterMaxBorder_8u_C1R(nullptr, src.step, dst.data(), dst.step, {4, 4}, {3, 3}, ippBorderRepl, 0, buffer), ippStsNullPtrErr);
    EXPECT_EQ(ippiFilterMaxBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, {4, 4}, {3, 3}, ippBorderRepl, 0, nullptr), ippStsNullPtrErr);
    // A step of 2 bytes cannot hold a row of 4 pixels. buffer is also passed as the border
    // constant, since a box entry wants a pointer there and replication has no use for the value.
    EXPECT_EQ(ippiFilterBoxBorder_8u_C1R(src.data(), 2, dst.data(), dst.step, {4, 4}, {3, 3}, ippBorderRepl, buffer, buffer), ippStsStepErr);
    EXPECT_EQ(ippiFilterMinBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, {4, 4}, {3, -1}, ippBorderRepl, 0, buffer), ippStsMaskSizeErr);
    EXPECT_TRUE(dst.padIntact());
}

// ---- general kernel ----

template <typename T>
Run<T, T> kernelRun(IppDataType type, int channels, const std::vector<float>& kernel,
                    IppStatus (*fn)(const T*, int, T*, int, IppiSize, IppiBorderType, const T*, const IppiFilterBorderSpec*, Ipp8u*))
{
    // The order is fixed: ask for both sizes, build the specification, then filter with it. A
    // refusal by the size query is returned as the run's own status, which is how sweep sees
    // ippStsMaskSizeErr for masks larger than the ROI.
    return [=](const T* s, int ss, T* d, int ds, IppiSize roi, IppiSize mask, int border, const T* value) {
        int specSize = 0, size = 0;
        const IppStatus query = ippiFilterBorderGetSize(mask, roi, type, ipp32f, channels, &specSize, &size);
        if (query != ippStsNoErr) {
            EXPECT_EQ(size, 0);
            return query;
        }
        std::vector<Ipp8u> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(size));
        // Takes the first width x height coefficients, so 4 x 2 uses eight and 3 x 4 uses the
        // whole list of twelve. kernelRef indexes the list the same way, so a mask of more than 12
        // taps would run past its end.
        std::vector<float> k(kernel.begin(), kernel.begin() + mask.width * mask.height);
        EXPECT_EQ(ippiFilterBorderInit_32f(k.data(), mask, type, channels, ippRndNear, reinterpret_cast<IppiFilterBorderSpec*>(spec.data())), ippStsNoErr);
        return fn(s, ss, d, ds, roi, IppiBorderType(border), value, reinterpret_cast<IppiFilterBorderSpec*>(spec.data()), buffer.data());
    };
}

// Dyadic coefficients: every sum is exact, so ties are ties.
const std::vector<float> kKernel = {0.5f, -0.25f, 1.5f, 0.125f, -1.0f, 0.75f, 0.25f, 2.0f, -0.5f, 1.0f, 0.375f, -0.125f};

// Reads kKernel directly, so it fits a kernelRun built from that list and no other. The sum is a
// correlation: tap (i, j) meets the sample at the same place in the mask, with no flip.
template <typename T>
Ref<T> kernelRef()
{
    return [](Plane<T>& p, int x, int y, int c, IppiSize mask, int border, double value) {
        double sum = 0;
        forMask(p, x, y, c, mask, border, value, [&](int i, int j, double v) { sum += double(kKernel[size_t(j * mask.width + i)]) * v; });
        return sum;
    };
}

TEST(IppiKernelFilter, EveryEntryAgainstTheReference)
{
    const std::vector<IppiSize> masks = {{1, 1}, {2, 1}, {1, 3}};
    const std::vector<IppiSize> wide = {{3, 3}, {4, 2}, {3, 4}};
    // tag is there for its type alone: T comes from decltype and the value is not used. In this
    // way one lambda serves entries of different pixel types and channel counts.
    const auto both = [&](auto run, auto ref, int channels, auto tag) {
        using T = decltype(tag);
        sweep<T, T>(channels, run, ref, masks, true, true);
        // Kernels wider than some of the sizes: those sizes are refused.
        for (IppiSize mask : wide) {
            Plane<T> src(7, 5, channels), dst(7, 5, channels);
            fillRandom(src, 3);
            const T value[4] = {T(7), T(3), T(1), T(5)};
            for (int border : kBorders) {
                ASSERT_EQ(run(src.data(), src.step, dst.data(), dst.step, src.roi(), mask, border, value), ippStsNoErr);
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 7; ++x)
                        for (int c = 0; c < channels; ++c)
                            expectValue<T>(dst.at(x, y, c), ref(src, x, y, c, mask, border, double(value[c])), "wide");
                EXPECT_TRUE(dst.padIntact());
            }
        }
    };
    both(kernelRun<Ipp8u>(ipp8u, 1, kKernel, ippiFilterBorder_8u_C1R), kernelRef<Ipp8u>(), 1, Ipp8u());
    both(kernelRun<Ipp16u>(ipp16u, 1, kKernel, ippiFilterBorder_16u_C1R), kernelRef<Ipp16u>(), 1, Ipp16u());
    both(kernelRun<Ipp16s>(ipp16s, 1, kKernel, ippiFilterBorder_16s_C1R), kernelRef<Ipp16s>(), 1, Ipp16s());
    both(kernelRun<Ipp32f>(ipp32f, 1, kKernel, ippiFilterBorder_32f_C1R), kernelRef<Ipp32f>(), 1, Ipp32f());
    both(kernelRun<Ipp8u>(ipp8u, 3, kKernel, ippiFilterBorder_8u_C3R), kernelRef<Ipp8u>(), 3, Ipp8u());
    both(kernelRun<Ipp8u>(ipp8u, 4, kKernel, ippiFilterBorder_8u_C4R), kernelRef<Ipp8u>(), 4, Ipp8u());
}

TEST(IppiKernelFilter, KernelsOfMoreTapsThanTheRegisterSumsAgainstTheReference)
{
    // 9 x 8 = 72 taps; every one of them non-zero.
    const IppiSize mask{9, 8};
    std::vector<float> k;
    for (int i = 0; i < 72; ++i)
        k.push_back(float(i % 5 + 1) * 0.125f);
    Plane<Ipp32f> src(140, 9, 1), dst(140, 9, 1);
    fillRandom(src, 12);
    int specSize = 0, size = 0;
    ASSERT_EQ(ippiFilterBorderGetSize(mask, src.roi(), ipp32f, ipp32f, 1, &specSize, &size), ippStsNoErr);
    std::vector<Ipp8u> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(size));
    auto* s = reinterpret_cast<IppiFilterBorderSpec*>(spec.data());
    ASSERT_EQ(ippiFilterBorderInit_32f(k.data(), mask, ipp32f, 1, ippRndNear, s), ippStsNoErr);
    const Ipp32f value = 2.5f;
    ASSERT_EQ(ippiFilterBorder_32f_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), ippBorderMirrorR, &value, s, buffer.data()), ippStsNoErr);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 140; ++x) {
            double sum = 0;
            forMask(src, x, y, 0, mask, ippBorderMirrorR, value, [&](int i, int j, double v) { sum += double(k[size_t(j * 9 + i)]) * v; });
            expectValue<Ipp32f>(dst.at(x, y, 0), sum, std::to_string(x) + "," + std::to_string(y));
        }
    EXPECT_TRUE(dst.padIntact());
}

TEST(IppiKernelFilter, RefusedArgumentsAndTheSpecification)
{
    int specSize = 5, size = 5;
    // The mask is 4 wide and the ROI 3, so the query refuses and sets both outputs to zero,
    // replacing the 5 they start with. A mask width of 0 gives the same status as one that is too
    // wide.
    EXPECT_EQ(ippiFilterBorderGetSize({4, 1}, {3, 9}, ipp8u, ipp32f, 1, &specSize, &size), ippStsMaskSizeErr);
    EXPECT_EQ(specSize, 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(ippiFilterBorderGetSize({0, 1}, {3, 9}, ipp8u, ipp32f, 1, &specSize, &size), ippStsMaskSizeErr);
    EXPECT_EQ(ippiFilterBorderGetSize({1, 1}, {3, 9}, ipp8u, ipp8u, 1, &specSize, &size), ippStsBadArgErr);
    ASSERT_EQ(ippiFilterBorderGetSize({2, 2}, {3, 3}, ipp8u, ipp32f, 1, &specSize, &size), ippStsNoErr);
    std::vector<Ipp8u> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(size));
    auto* s = reinterpret_cast<IppiFilterBorderSpec*>(spec.data());
    const float k[4] = {1, 1, 1, 1};
    EXPECT_EQ(ippiFilterBorderInit_32f(k, {2, 2}, ipp8u, 1, IppRoundMode(9), s), ippStsBadArgErr);
    ASSERT_EQ(ippiFilterBorderInit_32f(k, {2, 2}, ipp8u, 1, ippRndNear, s), ippStsNoErr);
    Plane<Ipp8u> src(3, 3, 1), dst(3, 3, 1);
    Plane<Ipp16u> wide(3, 3, 1);
    const Ipp16u zero16 = 0;
    const Ipp8u zero = 0;
    // A specification of another data type is not used.
    EXPECT_EQ(ippiFilterBorder_16u_C1R(wide.data(), wide.step, wide.data(), wide.step, {3, 3}, ippBorderRepl, &zero16, s, buffer.data()), ippStsContextMatchErr);
    EXPECT_EQ(ippiFilterBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, {3, 3}, IppiBorderType(5), &zero, s, buffer.data()), ippStsBorderErr);
    EXPECT_EQ(ippiFilterBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, {3, 3}, ippBorderRepl, &zero, nullptr, buffer.data()), ippStsNullPtrErr);
    EXPECT_TRUE(dst.padIntact());
}

// The sums of several output rows at once keep the bits of one sum per
// pixel taken in the kernel's order (row, then column; zero weights
// skipped): fractions that no double holds make any other order or a
// wrong tap show. Widths about the register blocks, heights about the
// number of rows taken at once, each border, and strips read from memory.
template <typename T>
T oneSumRule(double sum)
{
    // Rounds once, at the end: a double sum cast to T for floats, and round to even then clamp for
    // integers. Results are compared with != and not with a tolerance, so a different summing
    // order in a float entry can show.
    if constexpr (std::is_floating_point<T>::value) {
        return static_cast<T>(sum);
    } else {
        const double r = std::nearbyint(sum);
        return static_cast<T>(std::min(std::max(r, double(std::numeric_limits<T>::min())), double(std::numeric_limits<T>::max())));
    }
}

template <typename T, int C>
void checkRowsTogether(IppDataType type,
                       IppStatus (*fn)(const T*, int, T*, int, IppiSize, IppiBorderType, const T*, const IppiFilterBorderSpec*, Ipp8u*))
{
    struct Kernel
    {
        const char* name;
        IppiSize size;
        bool zeros;
        std::vector<float> k;
    };
    std::vector<Kernel> kernels = {{"5x5 with zeros", {5, 5}, true, {}}, {"3x3", {3, 3}, false, {}}, {"2x3", {2, 3}, false, {}},
                                   {"7x1", {7, 1}, false, {}}, {"1x6 with zeros", {1, 6}, true, {}},
                                   {"7x7 with zeros", {7, 7}, true, {}}, {"9x2", {9, 2}, false, {}}};
    // With zeros set, taps 3, 8, 13 and so on are zero, which in the 5 x 5 kernel clears column 3
    // of each row. Other taps are a whole number from -11 to 11 divided by 9.7: tap 0 is -11 /
    // 9.7, and tap 1 is (37 % 23 - 11) / 9.7 = 3 / 9.7.
    for (Kernel& kernel : kernels)
        for (int i = 0; i < kernel.size.width * kernel.size.height; ++i)
            kernel.k.push_back(kernel.zeros && i % 5 == 3 ? 0.0f : float((i * 37) % 23 - 11) / 9.7f);
    const int widths[] = {1, 5, 31, 32, 33, 39, 40, 41, 47, 48, 49, 63, 64, 65, 79, 80, 81, 95, 96, 97, 119, 120, 121, 131};
    const T value[4] = {T(7), T(3), T(1), T(5)};
    for (const Kernel& kernel : kernels)
        for (int width : widths)
            for (int height = 1; height <= 11; ++height)
                for (int border : kBorders) {
                    const IppiSize mask = kernel.size;
                    if (mask.width > width || mask.height > height)
                        continue;
                    const std::string where = std::string(kernel.name) + " " + std::to_string(width) + "x" + std::to_string(height)
                                              + " border " + std::to_string(border);
                    SCOPED_TRACE(where);
                    Plane<T> src(width, height, C, int(sizeof(T)) * 3);
                    // Range 90000 over divisor 7 gives floats up to about 12857 in magnitude, with
                    // sevenths that get rounded when stored; integer types ignore both numbers and
                    // use their full range.
                    fillRandom(src, unsigned(width * 131 + height * 17 + border), 90000, 7.0);
                    // Filters a run of image rows starting at y0. The specification and buffer are
                    // made anew for each call, because the ROI height handed to the query differs
                    // between the whole image and a strip. flags go to the entry alone, and want
                    // keeps using the bare border.
                    const auto run = [&](int y0, int rows, int flags, Plane<T>& dst) {
                        int specSize = 0, size = 0;
                        const IppiSize roi{width, rows};
                        EXPECT_EQ(ippiFilterBorderGetSize(mask, roi, type, ipp32f, C, &specSize, &size), ippStsNoErr);
                        std::vector<Ipp8u> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(size));
                        auto* sp = reinterpret_cast<IppiFilterBorderSpec*>(spec.data());
                        EXPECT_EQ(ippiFilterBorderInit_32f(kernel.k.data(), mask, type, C, ippRndNear, sp), ippStsNoErr);
                        EXPECT_EQ(fn(&src.at(0, y0, 0), src.step, dst.data(), dst.step, roi, IppiBorderType(border | flags), value, sp,
                                     buffer.data()),
                                  ippStsNoErr);
                    };
                    // The visiting order of forMask is the kernel's order, so this is the one sum
                    // whose bits the entry must reproduce. The weight is widened to double before
                    // the product, and nothing is rounded to float on the way.
                    const auto want = [&](int x, int y, int c) {
                        double sum = 0;
                        forMask(src, x, y, c, mask, border, double(value[c]), [&](int i, int j, double v) {
                            const float w = kernel.k[size_t(j * mask.width + i)];
                            if (w != 0)
                                sum += double(w) * v;
                        });
                        return oneSumRule<T>(sum);
                    };
                    Plane<T> whole(width, height, C);
                    run(0, height, 0, whole);
                    int wrong = 0;
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x)
                            for (int c = 0; c < C; ++c)
                                if (whole.at(x, y, c) != want(x, y, c) && ++wrong <= 3)
                                    ADD_FAILURE() << "at " << x << "," << y << "," << c << ": " << double(whole.at(x, y, c)) << " instead of "
                                                  << double(want(x, y, c));
                    EXPECT_EQ(wrong, 0);
                    EXPECT_TRUE(whole.padIntact());
                    // A strip without the rows its mask reads above and below,
                    // which it takes from memory.
                    const int above = (mask.height - 1) / 2, rows = height - (mask.height - 1);
                    // A strip is itself an ROI, so it must be at least as high as the mask for the
                    // size query to accept it. With 11 rows a mask height of 3 leaves 9 rows and
                    // is tested; a height of 7 leaves 5 and is skipped.
                    if (rows >= mask.height) {
                        Plane<T> strip(width, rows, C);
                        run(above, rows, ippBorderInMemTop | ippBorderInMemBottom, strip);
                        expectStripRows(strip, whole, above, wrong);
                    }
                }
}

TEST(IppiKernelFilter, RowsSummedTogetherKeepTheBitsOfOneSumPerPixelAtEveryWidthHeightAndBorder)
{
    checkRowsTogether<Ipp32f, 1>(ipp32f, ippiFilterBorder_32f_C1R);
    checkRowsTogether<Ipp16s, 1>(ipp16s, ippiFilterBorder_16s_C1R);
    checkRowsTogether<Ipp8u, 3>(ipp8u, ippiFilterBorder_8u_C3R);
}

// ---- edges ----

struct EdgeKernel
{
    // The weights apply as a correlation: entry j * n + i meets the sample in column i and row j
    // of the mask, so with a positive last row and a negative first one, values rising downwards
    // give a positive result.
    int n;
    std::vector<int> k; // n x n, row by row
};

// columns holds the factors along x and rows those along y. outerOf({1, 1, 1}, {-1, 0, 1}) gives
// the rows -1 -1 -1, 0 0 0 and 1 1 1, a kernel that subtracts the line above from the line below.
EdgeKernel outerOf(const std::vector<int>& columns, const std::vector<int>& rows, int sign = 1)
{
    EdgeKernel e{int(columns.size()), {}};
    for (int r : rows)
        for (int c : columns)
            e.k.push_back(sign * c * r);
    return e;
}

// OpenCV's derivative kernels: Sobel (dx, dy) as an n x n correlation.
EdgeKernel cvSobel(int dx, int dy, int n, int sign = 1)
{
    // Normalising is off, so the kernels come back as whole numbers and the casts to int lose
    // nothing. For (0, 1) and n = 3 they are 1 2 1 along x and -1 0 1 along y.
    cv::Mat kx, ky;
    cv::getDerivKernels(kx, ky, dx, dy, n, false, CV_32F);
    std::vector<int> columns, rows;
    for (int i = 0; i < n; ++i) {
        columns.push_back(int(kx.at<float>(i)));
        rows.push_back(int(ky.at<float>(i)));
    }
    return outerOf(columns, rows, sign);
}

template <typename T, typename D>
using EdgeFn = IppStatus (*)(const T*, int, D*, int, IppiSize, IppiMaskSize, IppiBorderType, T, Ipp8u*);
typedef IppStatus (*EdgeQuery)(IppiSize, IppiMaskSize, IppDataType, IppDataType, int, int*);

template <typename T, typename D>
void sweepEdge(const char* name, EdgeQuery query, EdgeFn<T, D> fn, IppiMaskSize mask, const EdgeKernel& kernel)
{
    SCOPED_TRACE(name);
    const IppDataType st = std::is_same<T, Ipp8u>::value ? ipp8u : std::is_same<T, Ipp16s>::value ? ipp16s : ipp32f;
    const IppDataType dt = std::is_same<D, Ipp16s>::value ? ipp16s : ipp32f;
    // sweep passes a mask size, but the entry wants the code captured here, so that parameter
    // stays unnamed. The two must describe the same mask: the code goes to the query and the
    // entry, kernel.n to the reference and to sweep.
    const Run<T, D> run = [=](const T* s, int ss, D* d, int ds, IppiSize roi, IppiSize, int border, const T* value) {
        int size = 0;
        EXPECT_EQ(query(roi, mask, st, dt, 1, &size), ippStsNoErr);
        std::vector<Ipp8u> buffer(size_t(std::max(size, 1)));
        return fn(s, ss, d, ds, roi, mask, IppiBorderType(border), *value, buffer.data());
    };
    const Ref<T> ref = [kernel](Plane<T>& p, int x, int y, int c, IppiSize, int border, double value) {
        double sum = 0;
        forMask(p, x, y, c, {kernel.n, kernel.n}, border, value, [&](int i, int j, double v) { sum += kernel.k[size_t(j * kernel.n + i)] * v; });
        return sum;
    };
    sweep<T, D>(1, run, ref, {{kernel.n, kernel.n}});
}

// The cross queries carry their types in their names and take fewer arguments. Lambdas without
// captures convert to plain function pointers, so they can drop the unused types and channel count
// and still match EdgeQuery.
EdgeQuery crossQueryOf(bool isFloat)
{
    if (isFloat)
        return [](IppiSize roi, IppiMaskSize mask, IppDataType, IppDataType, int, int* size) { return ippiFilterSobelCrossGetBufferSize_32f_C1R(roi, mask, size); };
    return [](IppiSize roi, IppiMaskSize mask, IppDataType, IppDataType, int, int* size) { return ippiFilterSobelCrossGetBufferSize_8u16s_C1R(roi, mask, size); };
}

TEST(IppiEdgeFilters, EveryEntryAgainstTheReference)
{
    const EdgeKernel prewittH = outerOf({1, 1, 1}, {-1, 0, 1}), prewittV = outerOf({1, 0, -1}, {1, 1, 1});
    const EdgeKernel scharrH = outerOf({3, 10, 3}, {-1, 0, 1}), scharrV = outerOf({1, 0, -1}, {3, 10, 3});
    // Both put 1 on the centre and -1 on a corner of the row above: upper left for robertsDown,
    // upper right for robertsUp. The other seven taps of the 3 x 3 mask are zero.
    const EdgeKernel robertsDown{3, {-1, 0, 0, 0, 1, 0, 0, 0, 0}}, robertsUp{3, {0, 0, -1, 0, 1, 0, 0, 0, 0}};
    // OpenCV's x derivative takes right minus left, so the sign of -1 turns it into left minus
    // right, as in prewittV. The y derivative and the mixed one keep OpenCV's sign.
    const EdgeKernel sobelH = cvSobel(0, 1, 3), sobelV = cvSobel(1, 0, 3, -1), cross = cvSobel(1, 1, 3);
    // The positive weights of sobelH5 add up to 16 * 3 = 48. Byte sources therefore stay within 48
    // * 255 = 12240, while 16-bit sources can pass the Ipp16s range and rely on the clamping in
    // expectValue.
    const EdgeKernel sobelH5 = cvSobel(0, 1, 5), sobelV5 = cvSobel(1, 0, 5, -1), cross5 = cvSobel(1, 1, 5);
// One use runs the byte, 16-bit and float entries of a filter. ## pastes the name into the query
// and entry identifiers and # turns it into trace text, so name has to be spelled exactly as it
// stands between ippiFilter and Border.
#define EDGE_ROWS(name, kernel, mask)                                                                                                     \
    sweepEdge<Ipp8u, Ipp16s>(#name " 8u16s", ippiFilter##name##BorderGetBufferSize, ippiFilter##name##Border_8u16s_C1R, mask, kernel); \
    sweepEdge<Ipp16s, Ipp16s>(#name " 16s", ippiFilter##name##BorderGetBufferSize, ippiFilter##name##Border_16s_C1R, mask, kernel);    \
    sweepEdge<Ipp32f, Ipp32f>(#name " 32f", ippiFilter##name##BorderGetBufferSize, ippiFilter##name##Border_32f_C1R, mask, kernel);
    EDGE_ROWS(PrewittHoriz, prewittH, ippMskSize3x3)
    EDGE_ROWS(PrewittVert, prewittV, ippMskSize3x3)
    EDGE_ROWS(RobertsDown, robertsDown, ippMskSize3x3)
    EDGE_ROWS(RobertsUp, robertsUp, ippMskSize3x3)
    EDGE_ROWS(ScharrHorizMask, scharrH, ippMskSize3x3)
    EDGE_ROWS(ScharrVertMask, scharrV, ippMskSize3x3)
    EDGE_ROWS(SobelHoriz, sobelH, ippMskSize3x3)
    EDGE_ROWS(SobelVert, sobelV, ippMskSize3x3)
    EDGE_ROWS(SobelHoriz, sobelH5, ippMskSize5x5)
    EDGE_ROWS(SobelVert, sobelV5, ippMskSize5x5)
#undef EDGE_ROWS
    sweepEdge<Ipp8u, Ipp16s>("SobelCross 8u16s", crossQueryOf(false), ippiFilterSobelCrossBorder_8u16s_C1R, ippMskSize3x3, cross);
    sweepEdge<Ipp32f, Ipp32f>("SobelCross 32f", crossQueryOf(true), ippiFilterSobelCrossBorder_32f_C1R, ippMskSize3x3, cross);
    sweepEdge<Ipp8u, Ipp16s>("SobelCross 5 8u16s", crossQueryOf(false), ippiFilterSobelCrossBorder_8u16s_C1R, ippMskSize5x5, cross5);
}

TEST(IppiEdgeFilters, SobelIsOpenCvsTo16sInside)
{
    Plane<Ipp8u> src(16, 12, 1);
    Plane<Ipp16s> dst(16, 12, 1);
    fillRandom(src, 2);
    int size = 0;
    ASSERT_EQ(ippiFilterSobelHorizBorderGetBufferSize(src.roi(), ippMskSize5x5, ipp8u, ipp16s, 1, &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    ASSERT_EQ(ippiFilterSobelHorizBorder_8u16s_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), ippMskSize5x5, ippBorderMirror, 0, buffer.data()), ippStsNoErr);
    const cv::Mat s(12, 16, CV_8UC1, src.data(), size_t(src.step));
    cv::Mat d;
    // Derivative (0, 1) with aperture 5, scale 1 and offset 0. ippBorderMirror and
    // BORDER_REFLECT_101 are the same rule, so the comparison takes in the edge pixels too.
    cv::Sobel(s, d, CV_16S, 0, 1, 5, 1, 0, cv::BORDER_REFLECT_101);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(dst.at(x, y, 0), d.at<Ipp16s>(y, x)) << x << "," << y;
}

// The byte derivatives against OpenCV's over widths around the vector
// steps and the shortest heights, for every border the entries take: the
// in-memory rows come from a taller matrix that OpenCV reads the same way.
TEST(IppiEdgeFilters, ByteDerivativesAreOpenCvs)
{
    using Entry = EdgeFn<Ipp8u, Ipp16s>;
    // dx picks the direction: 0 is the derivative down the image and 1 the one across, with 1 - dx
    // as OpenCV's other order. sign is -1 for the across entries because they take left minus
    // right.
    struct Case
    {
        const char* name;
        Entry fn;
        IppiMaskSize mask;
        bool scharr;
        int dx, sign; // OpenCV's derivative (dx, 1 - dx), negated for the vertical masks
    };
    const Case cases[] = {
        {"SobelHoriz 3", ippiFilterSobelHorizBorder_8u16s_C1R, ippMskSize3x3, false, 0, 1},
        {"SobelVert 3", ippiFilterSobelVertBorder_8u16s_C1R, ippMskSize3x3, false, 1, -1},
        {"SobelHoriz 5", ippiFilterSobelHorizBorder_8u16s_C1R, ippMskSize5x5, false, 0, 1},
        {"SobelVert 5", ippiFilterSobelVertBorder_8u16s_C1R, ippMskSize5x5, false, 1, -1},
        {"ScharrHoriz", ippiFilterScharrHorizMaskBorder_8u16s_C1R, ippMskSize3x3, true, 0, 1},
        {"ScharrVert", ippiFilterScharrVertMaskBorder_8u16s_C1R, ippMskSize3x3, true, 1, -1},
    };
    // kit and cv name the same rule to the two libraries. inMemory tells the test whether OpenCV
    // may also see the rows around the ROI, and it must agree with the flags in kit.
    struct Border
    {
        int kit, cv;
        bool inMemory;
    };
    const Border borders[] = {
        {ippBorderRepl, cv::BORDER_REPLICATE, false},
        {ippBorderConst, cv::BORDER_CONSTANT, false},
        {ippBorderMirror, cv::BORDER_REFLECT_101, false},
        {ippBorderMirrorR, cv::BORDER_REFLECT, false},
        {ippBorderRepl | ippBorderInMemTop | ippBorderInMemBottom, cv::BORDER_REPLICATE, true},
    };
    const int widths[] = {1, 2, 3, 4, 5, 6, 15, 16, 17, 31, 32, 33, 34, 63, 64, 65, 66, 67, 129};
    // Two rows are what a 5 x 5 mask reaches beyond the ROI, so both libraries find real rows
    // there even for h = 1.
    constexpr int kExtra = 2; // rows above and below the ROI for the in-memory borders
    for (const Case& c : cases)
        for (const Border& b : borders)
            for (int w : widths)
                for (int h = 1; h <= 5; ++h) {
                    SCOPED_TRACE(std::string(c.name) + " border " + std::to_string(b.kit) + " " + std::to_string(w) + "x" + std::to_string(h));
                    Plane<Ipp8u> whole(w, h + 2 * kExtra, 1);
                    fillRandom(whole, unsigned(w * 7 + h * 131 + b.kit));
                    const cv::Mat all(h + 2 * kExtra, w, CV_8UC1, whole.data(), size_t(whole.step));
                    // OpenCV reads past a submatrix into its parent when there are rows to read.
                    // The plain row range thus gives the in-memory behaviour, while clone cuts the
                    // tie to the parent and makes OpenCV apply b.cv above the first and below the
                    // last row.
                    const cv::Mat roi = b.inMemory ? all.rowRange(kExtra, kExtra + h) : all.rowRange(kExtra, kExtra + h).clone();
                    const Ipp8u* src = whole.data() + kExtra * whole.step;
                    cv::Mat expected;
                    if (c.scharr)
                        cv::Scharr(roi, expected, CV_16S, c.dx, 1 - c.dx, 1, 0, b.cv);
                    else
                        cv::Sobel(roi, expected, CV_16S, c.dx, 1 - c.dx, c.mask == ippMskSize5x5 ? 5 : 3, 1, 0, b.cv);
                    int size = 0;
                    ASSERT_EQ(ippiFilterSobelHorizBorderGetBufferSize({w, h}, c.mask, ipp8u, ipp16s, 1, &size), ippStsNoErr);
                    std::vector<Ipp8u> buffer(size_t(std::max(size, 1)));
                    Plane<Ipp16s> dst(w, h, 1);
                    // The constant 0 matches cv::BORDER_CONSTANT as these OpenCV functions apply
                    // it, since they take no border value of their own.
                    ASSERT_EQ(c.fn(src, whole.step, dst.data(), dst.step, {w, h}, c.mask, IppiBorderType(b.kit), 0, buffer.data()), ippStsNoErr);
                    int wrong = 0;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            if (dst.at(x, y, 0) != c.sign * expected.at<Ipp16s>(y, x) && ++wrong <= 3)
                                ADD_FAILURE() << "at " << x << "," << y << ": " << dst.at(x, y, 0) << " against " << c.sign * expected.at<Ipp16s>(y, x);
                }
}

TEST(IppiEdgeFilters, RefusedMasksAndTypes)
{
    int size = 9;
    // Scharr is accepted at 3 x 3 alone here, so the 5 x 5 code that Sobel takes is refused, and
    // the 9 in size is replaced by zero.
    EXPECT_EQ(ippiFilterScharrHorizMaskBorderGetBufferSize({5, 5}, ippMskSize5x5, ipp8u, ipp16s, 1, &size), ippStsMaskSizeErr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(ippiFilterSobelVertBorderGetBufferSize({5, 5}, IppiMaskSize(77), ipp8u, ipp16s, 1, &size), ippStsMaskSizeErr);
    EXPECT_EQ(ippiFilterSobelVertBorderGetBufferSize({5, 5}, ippMskSize3x3, ipp8u, ipp8u, 1, &size), ippStsBadArgErr);
    EXPECT_EQ(ippiFilterSobelCrossGetBufferSize_32f_C1R({0, 5}, ippMskSize3x3, &size), ippStsSizeErr);
    Plane<Ipp32f> p(5, 5, 1);
    Ipp8u buffer[4096];
    EXPECT_EQ(ippiFilterScharrVertMaskBorder_32f_C1R(p.data(), p.step, p.data(), p.step, {5, 5}, ippMskSize5x5, ippBorderRepl, 0, buffer), ippStsMaskSizeErr);
    EXPECT_EQ(ippiFilterPrewittHorizBorder_32f_C1R(p.data(), p.step, p.data(), p.step, {5, 5}, ippMskSize3x3, IppiBorderType(2), 0, buffer), ippStsBorderErr);
}

// ---- fixed filters ----

TEST(IppiFixedFilters, EveryEntryAgainstTheReference)
{
    const auto lowRef = [](auto tag) {
        using T = decltype(tag);
        return Ref<T>(meanRef<T>());
    };
    const auto highRef = [](auto tag) {
        using T = decltype(tag);
        // The centre weighs n * n - 1 and the others -1, that is 8 at 3 x 3 and 24 at 5 x 5 for
        // the centre. The weights add up to zero, so a flat area gives 0; negative sums are
        // clamped for Ipp8u by expectValue.
        return Ref<T>([](Plane<T>& p, int x, int y, int c, IppiSize mask, int border, double value) {
            double sum = 0;
            const int centre = mask.width / 2;
            forMask(p, x, y, c, mask, border, value, [&](int i, int j, double v) { sum += (i == centre && j == centre ? mask.width * mask.width - 1 : -1) * v; });
            return sum;
        });
    };
    for (IppiMaskSize code : {ippMskSize3x3, ippMskSize5x5}) {
        const int n = code == ippMskSize3x3 ? 3 : 5;
        SCOPED_TRACE(n);
        const std::vector<IppiSize> mask = {{n, n}};
        sweep<Ipp8u, Ipp8u>(1, [code](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, IppiSize, int border, const Ipp8u* v) {
            int size = 0;
            EXPECT_EQ(ippiFilterLowpassGetBufferSize_8u_C1R(roi, code, &size), ippStsNoErr);
            std::vector<Ipp8u> b(static_cast<size_t>(size));
            return ippiFilterLowpassBorder_8u_C1R(s, ss, d, ds, roi, code, IppiBorderType(border), *v, b.data());
        }, lowRef(Ipp8u()), mask);
        sweep<Ipp32f, Ipp32f>(1, [code](const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize roi, IppiSize, int border, const Ipp32f* v) {
            int size = 0;
            EXPECT_EQ(ippiFilterLowpassGetBufferSize_32f_C1R(roi, code, &size), ippStsNoErr);
            std::vector<Ipp8u> b(static_cast<size_t>(size));
            return ippiFilterLowpassBorder_32f_C1R(s, ss, d, ds, roi, code, IppiBorderType(border), *v, b.data());
        }, lowRef(Ipp32f()), mask);
        // Returns a generic lambda, so s, d and v take their types when it is stored in a Run.
        // pass is byValue or byPointer, as the one-channel entries take the constant itself and
        // the others its address.
        const auto hipass = [code](auto fn, IppDataType type, int channels, auto pass) {
            return [=](const auto* s, int ss, auto* d, int ds, IppiSize roi, IppiSize, int border, const auto* v) {
                int size = 0;
                EXPECT_EQ(ippiFilterHipassBorderGetBufferSize(roi, code, type, type, channels, &size), ippStsNoErr);
                std::vector<Ipp8u> b(static_cast<size_t>(size));
                return fn(s, ss, d, ds, roi, code, IppiBorderType(border), pass(v), b.data());
            };
        };
        sweep<Ipp8u, Ipp8u>(1, hipass(ippiFilterHipassBorder_8u_C1R, ipp8u, 1, byValue), highRef(Ipp8u()), mask);
        sweep<Ipp16s, Ipp16s>(1, hipass(ippiFilterHipassBorder_16s_C1R, ipp16s, 1, byValue), highRef(Ipp16s()), mask);
        sweep<Ipp32f, Ipp32f>(1, hipass(ippiFilterHipassBorder_32f_C1R, ipp32f, 1, byValue), highRef(Ipp32f()), mask);
        sweep<Ipp8u, Ipp8u>(3, hipass(ippiFilterHipassBorder_8u_C3R, ipp8u, 3, byPointer), highRef(Ipp8u()), mask);
        sweep<Ipp8u, Ipp8u>(4, hipass(ippiFilterHipassBorder_8u_C4R, ipp8u, 4, byPointer), highRef(Ipp8u()), mask);
    }
    int size = 3;
    EXPECT_EQ(ippiFilterLowpassGetBufferSize_8u_C1R({4, 4}, IppiMaskSize(44), &size), ippStsMaskSizeErr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(ippiFilterHipassBorderGetBufferSize({4, 4}, ippMskSize3x3, ipp8u, ipp16s, 1, &size), ippStsBadArgErr);
}

// ---- Wiener ----

// The filter's rule for channel c of the ROI whose pixel (x, y) is
// big(ox + x, oy + y): the results in raster order, the variances totalled
// in Total.
template <typename Total, typename T>
std::vector<double> wienerRule(Plane<T>& big, int ox, int oy, IppiSize roi, IppiSize mask, IppiPoint anchor, Ipp32f noise, int c)
{
    // Works in two passes, since the noise floor needs the variances of the whole ROI before a
    // single result can be formed. Means and variances are kept in raster order, at index y *
    // width + x.
    std::vector<double> means, variances, results;
    Total varianceSum = 0;
    for (int y = 0; y < roi.height; ++y)
        for (int x = 0; x < roi.width; ++x) {
            double sum = 0, squares = 0;
            for (int j = 0; j < mask.height; ++j)
                for (int i = 0; i < mask.width; ++i) {
                    // There is no border rule: samples are read straight from big, so the plane
                    // must hold anchor.x columns and anchor.y rows before the ROI and the rest of
                    // the mask after it.
                    const double v = big.at(ox + x - anchor.x + i, oy + y - anchor.y + j, c);
                    sum += v;
                    squares += v * v;
                }
            const double n = mask.width * mask.height;
            means.push_back(sum / n);
            // Variance is the mean square less the squared mean. For a flat window rounding can
            // leave a tiny negative difference, which the max with 0 removes.
            variances.push_back(std::max(squares / n - (sum / n) * (sum / n), 0.0));
            varianceSum += variances.back();
        }
    const double nu2 = double(noise * varianceSum / (roi.width * roi.height));
    for (int y = 0; y < roi.height; ++y)
        for (int x = 0; x < roi.width; ++x) {
            const double mu = means[size_t(y * roi.width + x)], s2 = variances[size_t(y * roi.width + x)];
            const double v = big.at(ox + x, oy + y, c);
            // A variance of zero would divide by zero, so the mean is returned. Otherwise the
            // pixel keeps a share of its distance from the mean: s2 = 100 with nu2 = 25 gives mu +
            // 0.75 * (v - mu), a variance at or below the floor gives mu, and noise 0 gives v
            // back.
            results.push_back(s2 == 0 ? mu : mu + std::max(s2 - nu2, 0.0) / s2 * (v - mu));
        }
    return results;
}

template <typename T, int C>
void checkWiener(IppStatus (*fn)(const T*, int, T*, int, IppiSize, IppiSize, IppiPoint, Ipp32f*, Ipp8u*))
{
    // The ROI inside a larger plane: the mask reads the memory around it.
    const IppiSize masks[] = {{3, 3}, {4, 2}, {1, 5}};
    // Paired with masks by index. {3, 0} is the last column of the 4 x 2 mask and {0, 4} the last
    // row of the 1 x 5 mask, so anchors at the far edge are covered too.
    const IppiPoint anchors[] = {{1, 1}, {3, 0}, {0, 4}};
    for (int m = 0; m < 3; ++m) {
        const IppiSize mask = masks[m];
        const IppiPoint anchor = anchors[m];
        SCOPED_TRACE(m);
        Plane<T> big(12, 10, C), dst(6, 4, C);
        fillRandom(big, unsigned(m + 40));
        const IppiSize roi{6, 4};
        // The anchors need up to 3 columns to the left and 4 rows above, which is what ox and oy
        // leave. To the right and below, the 12 x 10 plane holds the one further column and row
        // that the 3 x 3 mask reads.
        const int ox = 3, oy = 4;
        // One noise value per channel. The third, 0, must return the source pixels of channel 2,
        // and the second, 1, puts the floor at the mean variance itself.
        Ipp32f noise[4] = {0.25f, 1.0f, 0.0f, 0.5f};
        int size = 0;
        ASSERT_EQ(ippiFilterWienerGetBufferSize(roi, mask, C, &size), ippStsNoErr);
        std::vector<Ipp8u> buffer(static_cast<size_t>(size));
        ASSERT_EQ(fn(&big.at(ox, oy, 0), big.step, dst.data(), dst.step, roi, mask, anchor, noise, buffer.data()), ippStsNoErr);
        for (int c = 0; c < C; ++c) {
            const std::vector<double> results = wienerRule<double>(big, ox, oy, roi, mask, anchor, noise[c], c);
            for (int y = 0; y < roi.height; ++y)
                for (int x = 0; x < roi.width; ++x) {
                    const double want = results[size_t(y * roi.width + x)];
                    // No clamping is needed for integers: a result lies between the mean and the
                    // pixel, so within T's range. Half a unit plus a little slack accepts either
                    // neighbour at a tie.
                    if constexpr (std::is_floating_point<T>::value)
                        EXPECT_NEAR(dst.at(x, y, c), want, 1e-3 * std::max(1.0, std::fabs(want))) << x << "," << y << "," << c;
                    else
                        EXPECT_NEAR(double(dst.at(x, y, c)), want, 0.5 + 1e-6) << x << "," << y << "," << c;
                }
        }
        EXPECT_TRUE(dst.padIntact());
    }
    Plane<T> p(4, 4, C);
    // Anchor x = 3 lies outside a mask 3 wide, whose columns are 0 to 2. In loud the first channel
    // is above 1, which is enough to refuse the noise array.
    Ipp32f noise[4] = {0.5f, 0.5f, 0.5f, 0.5f}, loud[4] = {1.5f, 0.5f, 0.5f, 0.5f};
    Ipp8u buffer[8192];
    EXPECT_EQ(fn(p.data(), p.step, p.data(), p.step, {2, 2}, {3, 3}, {3, 1}, noise, buffer), ippStsAnchorErr);
    EXPECT_EQ(fn(p.data(), p.step, p.data(), p.step, {2, 2}, {3, 3}, {1, 1}, loud, buffer), ippStsNoiseRangeErr);
    EXPECT_EQ(fn(p.data(), p.step, p.data(), p.step, {2, 2}, {0, 3}, {0, 0}, noise, buffer), ippStsMaskSizeErr);
}

TEST(IppiWienerFilter, EveryEntryAgainstTheReference)
{
    checkWiener<Ipp8u, 1>(ippiFilterWiener_8u_C1R);
    checkWiener<Ipp16s, 1>(ippiFilterWiener_16s_C1R);
    checkWiener<Ipp32f, 1>(ippiFilterWiener_32f_C1R);
    checkWiener<Ipp8u, 3>(ippiFilterWiener_8u_C3R);
    checkWiener<Ipp8u, 4>(ippiFilterWiener_8u_C4R);
    int size = 4;
    EXPECT_EQ(ippiFilterWienerGetBufferSize({3, 3}, {0, 0}, 1, &size), ippStsMaskSizeErr);
    EXPECT_EQ(size, 0);
}

// The noise floor is the mean of every pixel's variance: images wider than
// the runs the filter totals at a time, every lane and tail of its rows, a
// mask too large for integer totals, against the rule with the total in
// long double. The noise 1.0 puts the floor amid the variances, so a wrong
// total moves many results.
template <typename T, int C>
void checkWienerFloor(IppStatus (*fn)(const T*, int, T*, int, IppiSize, IppiSize, IppiPoint, Ipp32f*, Ipp8u*), IppiSize mask,
                      IppiPoint anchor, const std::vector<int>& widths)
{
    for (int width : widths) {
        SCOPED_TRACE("width " + std::to_string(width) + " mask " + std::to_string(mask.width) + "x" + std::to_string(mask.height));
        const IppiSize roi{width, 3};
        Plane<T> big(width + mask.width, roi.height + mask.height, C), dst(width, roi.height, C);
        fillRandom(big, unsigned(width + mask.width));
        // Flat stretches give zero and small variances beside the noise.
        for (int y = 0; y < big.height; ++y)
            for (int x = 0; x < big.width; ++x)
                for (int c = 0; c < C; ++c)
                    if ((x / 11 + y) % 3 == 0)
                        big.at(x, y, c) = T(40);
        int size = 0;
        ASSERT_EQ(ippiFilterWienerGetBufferSize(roi, mask, C, &size), ippStsNoErr);
        std::vector<Ipp8u> buffer(static_cast<size_t>(size));
        Ipp32f noise[4] = {1.0f, 0.75f, 1.0f, 0.5f};
        // The ROI starts at the anchor, so the mask of its first pixel begins at (0, 0) of big.
        const T* first = &big.at(anchor.x, anchor.y, 0);
        ASSERT_EQ(fn(first, big.step, dst.data(), dst.step, roi, mask, anchor, noise, buffer.data()), ippStsNoErr);
        int wrong = 0;
        for (int c = 0; c < C; ++c) {
            const std::vector<double> results = wienerRule<long double>(big, anchor.x, anchor.y, roi, mask, anchor, noise[c], c);
            for (int y = 0; y < roi.height; ++y)
                for (int x = 0; x < roi.width; ++x) {
                    const double want = results[size_t(y * roi.width + x)], got = dst.at(x, y, c);
                    const double slack = std::is_floating_point<T>::value ? 1e-3 * std::max(1.0, std::fabs(want)) : 0.5 + 1e-6;
                    if (std::fabs(got - want) > slack && ++wrong <= 3)
                        ADD_FAILURE() << "at " << x << "," << y << "," << c << ": " << got << " instead of " << want;
                }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(dst.padIntact());
    }
}

TEST(IppiWienerFilter, TheNoiseFloorIsTheMeanOfEveryPixelsVarianceOnWideImages)
{
    const std::vector<int> widths = {1, 7, 8, 9, 17, 1023, 1025, 2100};
    checkWienerFloor<Ipp8u, 1>(ippiFilterWiener_8u_C1R, {3, 3}, {1, 1}, widths);
    checkWienerFloor<Ipp8u, 1>(ippiFilterWiener_8u_C1R, {5, 2}, {4, 1}, widths);
    checkWienerFloor<Ipp16s, 1>(ippiFilterWiener_16s_C1R, {3, 3}, {1, 1}, widths);
    checkWienerFloor<Ipp8u, 3>(ippiFilterWiener_8u_C3R, {3, 3}, {1, 1}, {9, 350, 700});
    checkWienerFloor<Ipp8u, 4>(ippiFilterWiener_8u_C4R, {3, 3}, {1, 1}, {9, 300});
    checkWienerFloor<Ipp32f, 1>(ippiFilterWiener_32f_C1R, {3, 3}, {1, 1}, {9, 1030});
    // Sums of squares too large to total exactly in 64 bits: the other path.
    checkWienerFloor<Ipp16s, 1>(ippiFilterWiener_16s_C1R, {48, 48}, {20, 30}, {1, 9, 60});
}

template <typename T, int C>
void checkReplicate(IppStatus (*fn)(const T*, int, IppiSize, T*, int, IppiSize, int, int))
{
    // Top 1 and left 2 leave a bottom margin of 5 - 1 - 2 = 2 and a right margin of 7 - 2 - 3 = 2,
    // so there is a margin on each side. Column 6 maps to 4 and is clamped to the last source
    // column, 2.
    Plane<T> src(3, 2, C), dst(7, 5, C);
    fillRandom(src, 8);
    ASSERT_EQ(fn(src.data(), src.step, src.roi(), dst.data(), dst.step, dst.roi(), 1, 2), ippStsNoErr);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            for (int c = 0; c < C; ++c)
                EXPECT_EQ(dst.at(x, y, c), src.at(std::min(std::max(x - 2, 0), 2), std::min(std::max(y - 1, 0), 1), c)) << x << "," << y;
    EXPECT_TRUE(dst.padIntact());
    EXPECT_EQ(fn(src.data(), src.step, src.roi(), dst.data(), dst.step, dst.roi(), 4, 0), ippStsSizeErr);
}

TEST(IppiWienerFilter, TheReplicatedCopyOfEveryEntry)
{
    checkReplicate<Ipp8u, 1>(ippiCopyReplicateBorder_8u_C1R);
    checkReplicate<Ipp16s, 1>(ippiCopyReplicateBorder_16s_C1R);
    checkReplicate<Ipp32f, 1>(ippiCopyReplicateBorder_32f_C1R);
    checkReplicate<Ipp8u, 3>(ippiCopyReplicateBorder_8u_C3R);
    checkReplicate<Ipp8u, 4>(ippiCopyReplicateBorder_8u_C4R);
}

// ---- adaptive thresholds ----

TEST(IppiAdaptiveThresholds, BoxAndGaussAgainstTheReference)
{
    const std::vector<IppiSize> masks = {{3, 3}, {4, 2}, {1, 1}, {5, 3}};
    for (float delta : {0.0f, 2.5f, -3.0f}) {
        SCOPED_TRACE(delta);
        sweep<Ipp8u, Ipp8u>(1, [delta](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, IppiSize mask, int border, const Ipp8u* v) {
            int size = 0;
            EXPECT_EQ(ippiThresholdAdaptiveBoxGetBufferSize(roi, mask, ipp8u, 1, &size), ippStsNoErr);
            std::vector<Ipp8u> b(static_cast<size_t>(size));
            return ippiThresholdAdaptiveBox_8u_C1R(s, ss, d, ds, roi, mask, delta, 200, 10, IppiBorderType(border), *v, b.data());
        }, Ref<Ipp8u>([delta](Plane<Ipp8u>& p, int x, int y, int c, IppiSize mask, int border, double value) {
            double sum = 0;
            forMask(p, x, y, c, mask, border, value, [&](int, int, double v) { sum += v; });
            // The comparison is strict, so a pixel equal to the threshold gets 10. With a 1 x 1
            // mask the mean is the pixel itself: delta 0 and -3 give 10 everywhere, and 2.5 gives
            // 200. The mean stays a double and is not rounded before the comparison.
            return p.at(x, y, c) > sum / (mask.width * mask.height) - delta ? 200.0 : 10.0;
        }), masks, false);
        for (float sigma : {0.0f, 1.3f}) {
            sweep<Ipp8u, Ipp8u>(1, [delta, sigma](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, IppiSize mask, int border, const Ipp8u* v) {
                int specSize = 0, size = 0;
                EXPECT_EQ(ippiThresholdAdaptiveGaussGetBufferSize(roi, mask, ipp8u, 1, &specSize, &size), ippStsNoErr);
                std::vector<Ipp8u> spec(static_cast<size_t>(specSize)), b(static_cast<size_t>(size));
                auto* sp = reinterpret_cast<IppiThresholdAdaptiveSpec*>(spec.data());
                // The specification is built from the same roi and mask as the size query. The
                // entry below is given no mask at all: it has to learn it from the specification.
                EXPECT_EQ(ippiThresholdAdaptiveGaussInit(roi, mask, ipp8u, 1, sigma, sp), ippStsNoErr);
                return ippiThresholdAdaptiveGauss_8u_C1R(s, ss, d, ds, roi, delta, 255, 0, IppiBorderType(border), *v, sp, b.data());
            }, Ref<Ipp8u>([delta, sigma](Plane<Ipp8u>& p, int x, int y, int c, IppiSize mask, int border, double value) {
                const auto weights = [sigma](int k) {
                    // A sigma of 0 derives one per side, so the two directions can differ: side 1
                    // gives 0.5, side 3 gives 0.8 and side 5 gives 1.1.
                    const double s = sigma > 0 ? sigma : 0.3 * ((k - 1) * 0.5 - 1) + 0.8;
                    std::vector<double> w;
                    double total = 0;
                    for (int i = 0; i < k; ++i) {
                        // Distances are taken from the middle of the side, which for an even one
                        // lies between two taps: side 4 gives -1.5, -0.5, 0.5 and 1.5. The weights
                        // are therefore symmetric over the mask although the anchor is not
                        // central.
                        const double d = i - (k - 1) * 0.5;
                        w.push_back(std::exp(-d * d / (2 * s * s)));
                        total += w.back();
                    }
                    // Dividing by the total makes each side's weights add up to 1, so the products
                    // over the mask do too and the sum is a mean.
                    for (double& e : w)
                        e /= total;
                    return w;
                };
                const std::vector<double> wx = weights(mask.width), wy = weights(mask.height);
                double mean = 0;
                forMask(p, x, y, c, mask, border, value, [&](int i, int j, double v) { mean += wx[size_t(i)] * wy[size_t(j)] * v; });
                return p.at(x, y, c) > mean - delta ? 255.0 : 0.0;
            }), masks, false);
        }
    }
}

TEST(IppiAdaptiveThresholds, RefusedArguments)
{
    int size = 3, specSize = 3;
    EXPECT_EQ(ippiThresholdAdaptiveBoxGetBufferSize({4, 4}, {0, 1}, ipp8u, 1, &size), ippStsMaskSizeErr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(ippiThresholdAdaptiveGaussGetBufferSize({4, 4}, {3, 3}, ipp16u, 1, &specSize, &size), ippStsBadArgErr);
    EXPECT_EQ(specSize, 0);
    Plane<Ipp8u> p(4, 4, 1);
    Ipp8u buffer[4096];
    // ippBorderMirror is a valid code for the other filters but is refused here; the sweeps above
    // leave the mirrored borders out accordingly.
    EXPECT_EQ(ippiThresholdAdaptiveBox_8u_C1R(p.data(), p.step, p.data(), p.step, {4, 4}, {3, 3}, 0, 1, 0, ippBorderMirror, 0, buffer), ippStsBorderErr);
    EXPECT_EQ(ippiThresholdAdaptiveGauss_8u_C1R(p.data(), p.step, p.data(), p.step, {4, 4}, 0, 1, 0, ippBorderRepl, 0, nullptr, buffer), ippStsNullPtrErr);
}

} // namespace

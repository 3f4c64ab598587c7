// The kit's distance transforms: the masks' metrics, a single zero pixel
// against hand values for every mask, norm and output, L1 against OpenCV on
// random images, saturation, images without a zero pixel, the exact
// Euclidean transform, and refusals.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

namespace {

using kitplane::Plane;

// The zero sits at (w / 2, h / 2), rounded down: (3, 3) for the default 7 x 7 and (4, 3) for 9 x
// 7. The other pixels are 9, but any nonzero value would do, as distances run to zero pixels.
Plane<Ipp8u> centreZero(int w = 7, int h = 7)
{
    Plane<Ipp8u> p(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y, 0) = 9;
    p.at(w / 2, h / 2, 0) = 0;
    return p;
}

TEST(KitDistance, TheMasksHoldTheirNormsSteps)
{
    struct Row
    {
        int size;
        IppiNorm norm;
        // Costs of a side step, a diagonal step and a knight's step (two along one axis, one along
        // the other). The 3 x 3 masks have no knight's step, so their third entry is 0.
        float f[3];
        int i[3];
    };
    // For L1 a diagonal costs the two side steps it replaces and a knight's step three; for Inf
    // they cost 1 and 2, the larger of the two offsets. The L2 entries approximate the Euclidean
    // lengths, and the whole-number ones are scaled: 5, 7, 11 stand for about 1, 1.4, 2.2.
    const Row rows[] = {
        {3, ippiNormL1, {1, 2, 0}, {1, 2, 0}},          {5, ippiNormL1, {1, 2, 3}, {1, 2, 3}},
        {3, ippiNormInf, {1, 1, 0}, {1, 1, 0}},         {5, ippiNormInf, {1, 1, 2}, {1, 1, 2}},
        {3, ippiNormL2, {0.955f, 1.3693f, 0}, {3, 4, 0}}, {5, ippiNormL2, {1, 1.4f, 2.1969f}, {5, 7, 11}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.size) + " norm " + std::to_string(row.norm));
        // Cleared first, so that entries a 3 x 3 mask may leave unset compare as 0 below, and so
        // that a nonzero value written into the fourth element shows up.
        Ipp32f f[4] = {};
        Ipp32s i[4] = {};
        ASSERT_EQ(ippiGetDistanceTransformMask_32f(row.size, row.norm, f), ippStsNoErr);
        ASSERT_EQ(ippiGetDistanceTransformMask_32s(row.size, row.norm, i), ippStsNoErr);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(f[k], row.f[k]);
            EXPECT_EQ(i[k], row.i[k]);
        }
        EXPECT_EQ(f[3], 0.f);
    }
    Ipp32f f[4];
    // Sizes other than 3 and 5 have no mask, an unknown norm gets a different error from a bad
    // size, and a null output is refused.
    EXPECT_EQ(ippiGetDistanceTransformMask_32f(4, ippiNormL1, f), ippStsSizeErr);
    EXPECT_EQ(ippiGetDistanceTransformMask_32f(3, IppiNorm(9), f), ippStsBadArgErr);
    EXPECT_EQ(ippiGetDistanceTransformMask_32s(3, ippiNormL1, nullptr), ippStsNullPtrErr);
}

TEST(KitDistance, OneZeroPixelGivesTheHandValuesOfEveryMaskAndOutput)
{
    // Offsets from the zero pixel: (3, 0), (3, 1), (3, 2), (3, 3).
    struct Row
    {
        const char* name;
        int size;
        IppiNorm norm;
        double expected[4];
    };
    // The cheapest path to each offset. For 3 x 3 L2, (3, 1) is one diagonal and two side steps:
    // 1.3693 + 1.91 = 3.2793. With the 5 x 5 mask the same offset is one knight's step and one
    // side step, 3.1969, nearer to the true 3.1623.
    const Row rows[] = {
        {"3x3 L1", 3, ippiNormL1, {3, 4, 5, 6}},
        {"5x5 L1", 5, ippiNormL1, {3, 4, 5, 6}},
        {"3x3 Inf", 3, ippiNormInf, {3, 3, 3, 3}},
        {"5x5 Inf", 5, ippiNormInf, {3, 3, 3, 3}},
        {"3x3 L2", 3, ippiNormL2, {3 * 0.955, 1.3693 + 2 * 0.955, 2 * 1.3693 + 0.955, 3 * 1.3693}},
        {"5x5 L2", 5, ippiNormL2, {3, 2.1969 + 1, 2.1969 + 1.4, 3 * 1.4}},
    };
    // First row for 3 x 3, second for 5 x 5. Offset (3, 2) is two diagonals and a side step, 4 + 4
    // + 3 = 11, or a knight's step and a diagonal, 11 + 7 = 18. These distances keep the mask's
    // scale and are not divided back.
    const int ints[2][4] = {{9, 10, 11, 12}, {15, 16, 18, 21}}; // L2 as (3, 4) and (5, 7, 11)
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Plane<Ipp8u> src = centreZero();
        Ipp32f f[4] = {};
        Ipp32s m[4] = {};
        ASSERT_EQ(ippiGetDistanceTransformMask_32f(row.size, row.norm, f), ippStsNoErr);
        ASSERT_EQ(ippiGetDistanceTransformMask_32s(row.size, row.norm, m), ippStsNoErr);
        Plane<Ipp32f> d32(7, 7, 1);
        Plane<Ipp16u> d16(7, 7, 1);
        Plane<Ipp8u> d8(7, 7, 1);
        // Picks the function for the mask's size, and as an index of 0 or 1 also the matching row
        // of ints.
        const bool five = row.size == 5;
        ASSERT_EQ((five ? ippiDistanceTransform_5x5_8u32f_C1R : ippiDistanceTransform_3x3_8u32f_C1R)(src.data(), src.step, d32.data(),
                                                                                                     d32.step, src.roi(), f),
                  ippStsNoErr);
        ASSERT_EQ((five ? ippiDistanceTransform_5x5_8u16u_C1R : ippiDistanceTransform_3x3_8u16u_C1R)(src.data(), src.step, d16.data(),
                                                                                                     d16.step, src.roi(), m),
                  ippStsNoErr);
        ASSERT_EQ((five ? ippiDistanceTransform_5x5_8u_C1R : ippiDistanceTransform_3x3_8u_C1R)(src.data(), src.step, d8.data(),
                                                                                               d8.step, src.roi(), m),
                  ippStsNoErr);
        EXPECT_EQ(d32.at(3, 3, 0), 0.f);
        EXPECT_EQ(d8.at(3, 3, 0), 0);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            // The zero is at (3, 3), so column 6 and row 3 + k is the offset (3, k), to the right
            // and downwards.
            EXPECT_NEAR(d32.at(6, 3 + k, 0), row.expected[k], 1e-5);
            // Row 0 and column 3 - k lies three up and k to the left. Checking it too shows that
            // distances spread against the scan order as well as along it, and that the axes are
            // interchangeable.
            EXPECT_NEAR(d32.at(3 - k, 0, 0), row.expected[k], 1e-5); // the same offset mirrored
            // For L1 and Inf the integer and float masks hold the same whole numbers, so one set
            // of expected values serves both; only L2 needs the scaled integers.
            const double integer = row.norm == ippiNormL2 ? ints[five][k] : row.expected[k];
            EXPECT_EQ(d16.at(6, 3 + k, 0), integer);
            EXPECT_EQ(d8.at(6, 3 + k, 0), integer);
        }
        EXPECT_TRUE(d32.padIntact() && d16.padIntact() && d8.padIntact());
    }
}

TEST(KitDistance, TheL1ChamferEqualsOpenCvsOnRandomImages)
{
    std::mt19937 gen(11);
    // About 3 in 100 pixels are zero, some 79 of the 2623, so distances from many zeros meet and
    // compete.
    std::bernoulli_distribution zero(0.03);
    Plane<Ipp8u> src(61, 43, 1);
    for (int y = 0; y < 43; ++y)
        for (int x = 0; x < 61; ++x)
            src.at(x, y, 0) = zero(gen) ? 0 : 1 + (x + y) % 200;
    // The nonzero pixels range from 1 to 103, so a transform that let their size influence the
    // distance would differ from OpenCV's.
    Ipp32f f[4] = {};
    ASSERT_EQ(ippiGetDistanceTransformMask_32f(3, ippiNormL1, f), ippStsNoErr);
    Plane<Ipp32f> dst(61, 43, 1);
    ASSERT_EQ(ippiDistanceTransform_3x3_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), f), ippStsNoErr);
    cv::Mat expected;
    cv::distanceTransform(cv::Mat(43, 61, CV_8U, src.data(), size_t(src.step)), expected, cv::DIST_L1, 3, CV_32F);
    // No tolerance is needed: the L1 steps are 1 and 2, and sums of such small whole numbers are
    // exact in float.
    EXPECT_EQ(cv::norm(expected, cv::Mat(43, 61, CV_32F, dst.data(), size_t(dst.step)), cv::NORM_INF), 0.0);
}

// The 3 x 3 chamfer distance is the cheapest path of side steps a and
// diagonal steps b; relaxing every pixel until nothing changes finds it
// whatever the image's shape.
std::vector<double> cheapestPaths(Plane<Ipp8u>& src, double a, double b)
{
    const int w = src.roi().width, h = src.roi().height;
    // Stands for "not reached yet". Adding a step of a few units to 1e30 does not change it in
    // double, so an unreached neighbour offers no improvement, and a pixel that no path reaches
    // keeps exactly this value for the caller to test.
    const double far = 1e30;
    std::vector<double> d(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d[static_cast<size_t>(y) * w + x] = src.at(x, y, 0) == 0 ? 0 : far;
    // Sweeps until one full pass changes nothing. Updates are made in place, so a value lowered
    // earlier in a sweep already helps the pixels after it; paths running against the scan need
    // further sweeps.
    for (bool changed = true; changed;) {
        changed = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        // Skips the pixel itself and neighbours outside the image, so paths stay
                        // within it and single rows or columns get side steps alone.
                        if ((dx == 0 && dy == 0) || nx < 0 || nx >= w || ny < 0 || ny >= h)
                            continue;
                        const double via = d[static_cast<size_t>(ny) * w + nx] + (dx != 0 && dy != 0 ? b : a);
                        double& here = d[static_cast<size_t>(y) * w + x];
                        // The small margin ignores gains that are mere rounding, such as the same
                        // steps added in another order, which could otherwise cost extra sweeps.
                        // It is far below the tolerance used for the float results.
                        if (via < here - 1e-9) {
                            here = via;
                            changed = true;
                        }
                    }
    }
    return d;
}

TEST(KitDistance, TheThreeByThreeChamferIsTheCheapestPathOnEveryShape)
{
    // Single rows and columns take only some of the neighbours; zero pixels
    // on the edges and in the corners start paths that run along them.
    struct Row
    {
        int w, h;
        // Chance of a pixel being zero. A share of 0 is a case of its own: the image is left
        // without any zero pixel.
        double zeroShare;
    };
    const Row rows[] = {{1, 1, 1.0}, {1, 9, 0.2}, {9, 1, 0.2}, {2, 2, 0.3}, {2, 7, 0.15}, {17, 3, 0.05}, {33, 29, 0.01}, {40, 40, 0.0}};
    std::mt19937 gen(5);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
        std::bernoulli_distribution zero(row.zeroShare);
        Plane<Ipp8u> src(row.w, row.h, 1);
        for (int y = 0; y < row.h; ++y)
            for (int x = 0; x < row.w; ++x)
                src.at(x, y, 0) = zero(gen) ? 0 : 7;
        // A small image could draw no zero at all by chance, so the last corner gets one. The
        // shape with a share of 0 is left alone, and there the largest values are expected.
        if (row.zeroShare > 0)
            src.at(row.w - 1, row.h - 1, 0) = 0;
        for (IppiNorm norm : {ippiNormL1, ippiNormInf, ippiNormL2}) {
            SCOPED_TRACE(norm);
            Ipp32f f[4] = {};
            Ipp32s m[4] = {};
            ASSERT_EQ(ippiGetDistanceTransformMask_32f(3, norm, f), ippStsNoErr);
            ASSERT_EQ(ippiGetDistanceTransformMask_32s(3, norm, m), ippStsNoErr);
            Plane<Ipp32f> d32(row.w, row.h, 1);
            Plane<Ipp16u> d16(row.w, row.h, 1);
            ASSERT_EQ(ippiDistanceTransform_3x3_8u32f_C1R(src.data(), src.step, d32.data(), d32.step, src.roi(), f), ippStsNoErr);
            ASSERT_EQ(ippiDistanceTransform_3x3_8u16u_C1R(src.data(), src.step, d16.data(), d16.step, src.roi(), m), ippStsNoErr);
            // The 3 x 3 transforms use just the first two mask entries, so the same search gives
            // the reference for both masks: with the float steps for d32 and the whole-number
            // steps for d16.
            const std::vector<double> real = cheapestPaths(src, f[0], f[1]), whole = cheapestPaths(src, m[0], m[1]);
            for (int y = 0; y < row.h; ++y)
                for (int x = 0; x < row.w; ++x) {
                    const double r = real[static_cast<size_t>(y) * row.w + x], i = whole[static_cast<size_t>(y) * row.w + x];
                    // Reached by the 40 x 40 image without zeros, where the search left its
                    // starting value. The outputs must then hold their type's largest value, not a
                    // sum built on it.
                    if (r >= 1e30) {
                        EXPECT_EQ(d32.at(x, y, 0), FLT_MAX) << x << "," << y;
                        EXPECT_EQ(d16.at(x, y, 0), 65535) << x << "," << y;
                    } else {
                        // Float sums of steps such as 0.955 carry rounding and get a tolerance;
                        // the integer sums must match exactly. The shapes are small enough, at
                        // most 124 for L2 in the 33 x 29 image, that 16 bits do not saturate here.
                        EXPECT_NEAR(d32.at(x, y, 0), r, 1e-4) << x << "," << y;
                        EXPECT_EQ(d16.at(x, y, 0), i) << x << "," << y;
                    }
                }
            EXPECT_TRUE(d32.padIntact() && d16.padIntact());
        }
    }
}

TEST(KitDistance, IntegerOutputsSaturateAndNoZeroPixelGivesTheLargestValue)
{
    // 300 columns with zeros down the first one, so the distance in a row is the column number and
    // runs past what 8 bits hold.
    Plane<Ipp8u> wide(300, 2, 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 300; ++x)
            wide.at(x, y, 0) = x == 0 ? 0 : 5;
    Ipp32s m[4] = {};
    ASSERT_EQ(ippiGetDistanceTransformMask_32s(3, ippiNormL1, m), ippStsNoErr);
    Plane<Ipp8u> d8(300, 2, 1);
    ASSERT_EQ(ippiDistanceTransform_3x3_8u_C1R(wide.data(), wide.step, d8.data(), d8.step, wide.roi(), m), ippStsNoErr);
    // 254 and 255 are true distances that still fit; at column 299 the sum of 299 must stop at
    // 255. Wrapping round would give 43.
    EXPECT_EQ(d8.at(254, 0, 0), 254);
    EXPECT_EQ(d8.at(255, 0, 0), 255);
    EXPECT_EQ(d8.at(299, 1, 0), 255);

    // Without a zero pixel there is no distance to measure. The two chamfer outputs and the exact
    // transform must agree on the largest value of their type, and the mask m from above is used
    // again.
    Plane<Ipp8u> none(5, 4, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            none.at(x, y, 0) = 1;
    Ipp32f f[4] = {};
    ASSERT_EQ(ippiGetDistanceTransformMask_32f(5, ippiNormL2, f), ippStsNoErr);
    Plane<Ipp32f> d32(5, 4, 1), exact(5, 4, 1);
    Plane<Ipp16u> d16(5, 4, 1);
    ASSERT_EQ(ippiDistanceTransform_5x5_8u32f_C1R(none.data(), none.step, d32.data(), d32.step, none.roi(), f), ippStsNoErr);
    ASSERT_EQ(ippiDistanceTransform_3x3_8u16u_C1R(none.data(), none.step, d16.data(), d16.step, none.roi(), m), ippStsNoErr);
    int size = 0;
    // The exact transform needs work memory whose size depends on the region, so this query comes
    // before the transform and uses the same region.
    ASSERT_EQ(ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(none.roi(), &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    ASSERT_EQ(ippiTrueDistanceTransform_8u32f_C1R(none.data(), none.step, exact.data(), exact.step, none.roi(), buffer.data()),
              ippStsNoErr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(d32.at(x, y, 0), FLT_MAX);
            EXPECT_EQ(d16.at(x, y, 0), 65535);
            EXPECT_EQ(exact.at(x, y, 0), FLT_MAX);
        }
}

// The search for a zero pixel looks at every row's pixels and at nothing
// else: a lone zero in any corner is found, zero pad bytes after rows without
// one are not.
TEST(KitDistance, TheExactTransformFindsALoneZeroAnywhereAndNoneInThePad)
{
    struct Case
    {
        int x, y; // the zero pixel, or -1 for none
    };
    // The four corners of the 9 x 7 image, one pixel inside the second last row, and an image
    // without a zero. A search that stopped a row or a column early would miss one of the corners.
    const Case cases[] = {{0, 0}, {8, 0}, {0, 6}, {8, 6}, {4, 5}, {-1, -1}};
    for (const Case& c : cases) {
        Plane<Ipp8u> src(9, 7, 1);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 9; ++x)
                src.at(x, y, 0) = 200;
            // Pixels are single bytes, so byte 9 of a row is the first after its 9 pixels, and the
            // fill runs up to the next row's start. A search over the whole step instead of the
            // width would take these for zero pixels.
            std::fill(src.bytes.begin() + static_cast<std::ptrdiff_t>(src.step) * y + 9,
                      src.bytes.begin() + static_cast<std::ptrdiff_t>(src.step) * (y + 1), Ipp8u(0));
        }
        if (c.x >= 0)
            src.at(c.x, c.y, 0) = 0;
        Plane<Ipp32f> dst(9, 7, 1);
        int size = 0;
        ASSERT_EQ(ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(src.roi(), &size), ippStsNoErr);
        std::vector<Ipp8u> buffer(static_cast<size_t>(size));
        ASSERT_EQ(ippiTrueDistanceTransform_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), buffer.data()),
                  ippStsNoErr);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                // The squared distance is a small whole number, at most 64 + 36 = 100, so it is
                // exact in float and the root can be compared for equality. With the zero at (0,
                // 0), pixel (3, 4) expects sqrt(25) = 5.
                const float expected = c.x < 0 ? FLT_MAX : std::sqrt(float((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y)));
                ASSERT_EQ(dst.at(x, y, 0), expected) << "zero at " << c.x << "," << c.y << ", pixel " << x << "," << y;
            }
    }
}

TEST(KitDistance, TheExactTransformEqualsOpenCvsPreciseOneOverShapesAndDensities)
{
    // From a lone zero to dense noise, zeros along one column or one row
    // only (the other passes then find nothing), wide rows whose parabola
    // crossings lie close to whole numbers, and the sizes of one pixel.
    struct Row
    {
        const char* name;
        int w, h;
        double density; // of zero pixels
        int column, row; // a line of zeros as well, or -1
    };
    const Row rows[] = {{"one pixel", 1, 1, 1.0, -1, -1},        {"one column", 1, 40, 0.05, -1, -1},
                        {"one row", 40, 1, 0.05, -1, -1},        {"lone zeros", 61, 43, 0.002, -1, -1},
                        {"dense", 64, 48, 0.4, -1, -1},          {"a zero column", 50, 30, 0.0, 17, -1},
                        {"a zero row", 50, 30, 0.0, -1, 29},     {"wide and sparse", 3001, 37, 0.0004, -1, -1},
                        {"tall and sparse", 23, 2500, 0.0005, -1, -1}, {"frame sized", 1920, 1080, 0.0001, -1, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Plane<Ipp8u> src(row.w, row.h, 1);
        // Seeded from the shape, so a failing image can be made again by running the test.
        cv::RNG rng(unsigned(row.w * 7 + row.h));
        bool any = false;
        for (int y = 0; y < row.h; ++y)
            for (int x = 0; x < row.w; ++x) {
                // A density of 1 makes any draw from [0, 1) a zero and a density of 0 none, which
                // leaves just the given column or row. The -1 entries match no coordinate.
                const bool zero = rng.uniform(0.0, 1.0) < row.density || x == row.column || y == row.row;
                // The upper bound of uniform is exclusive, so nonzero pixels take values from 1 to
                // 255 and do not become 0 by accident.
                src.at(x, y, 0) = zero ? 0 : Ipp8u(rng.uniform(1, 256));
                any = any || zero;
            }
        // A sparse draw can come out empty: 40 pixels at 0.05 have no zero in about 13 of 100
        // images. One is then set at a fixed place, (0, 20) for the single column, so the
        // comparison stays about real distances.
        if (!any)
            src.at(row.w / 3, row.h / 2, 0) = 0;
        Plane<Ipp32f> dst(row.w, row.h, 1);
        int size = 0;
        ASSERT_EQ(ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(src.roi(), &size), ippStsNoErr);
        std::vector<Ipp8u> buffer(static_cast<size_t>(size));
        ASSERT_EQ(ippiTrueDistanceTransform_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), buffer.data()), ippStsNoErr);
        cv::Mat expected;
        // The precise mask selects OpenCV's exact Euclidean transform rather than a chamfer
        // approximation, so equality can be asked for pixel by pixel.
        cv::distanceTransform(cv::Mat(row.h, row.w, CV_8U, src.data(), size_t(src.step)), expected, cv::DIST_L2, cv::DIST_MASK_PRECISE,
                              CV_32F);
        // Counts all differing pixels but prints the first three, since a fault in the frame-sized
        // image could otherwise report up to two million lines.
        int wrong = 0;
        for (int y = 0; y < row.h; ++y)
            for (int x = 0; x < row.w; ++x)
                if (dst.at(x, y, 0) != expected.at<float>(y, x) && ++wrong <= 3)
                    ADD_FAILURE() << x << "," << y << ": " << dst.at(x, y, 0) << " against " << expected.at<float>(y, x);
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(dst.padIntact());
    }
}

TEST(KitDistance, TheExactTransformIsTheRootOfTheIntegerSquaredDistance)
{
    Plane<Ipp8u> src = centreZero(9, 7);
    // A second zero in the corner, so that pixels have to choose the nearer of two and the border
    // between their regions is covered.
    src.at(0, 0, 0) = 0;
    Plane<Ipp32f> dst(9, 7, 1);
    int size = 0;
    ASSERT_EQ(ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(src.roi(), &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    ASSERT_EQ(ippiTrueDistanceTransform_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), buffer.data()), ippStsNoErr);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            // Works in whole numbers up to the final root. Pixel (2, 1) is 4 + 4 = 8 from the
            // centre zero and 4 + 1 = 5 from the corner, so the root of 5 is expected.
            const int toCentre = (x - 4) * (x - 4) + (y - 3) * (y - 3), toCorner = x * x + y * y;
            EXPECT_EQ(dst.at(x, y, 0), std::sqrt(float(std::min(toCentre, toCorner)))) << x << "," << y;
        }
    EXPECT_TRUE(dst.padIntact());
    EXPECT_EQ(ippiTrueDistanceTransform_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, src.roi(), nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(IppiSize{0, 3}, &size), ippStsSizeErr);
    // Steps of 0 would make all paths free and the distances meaningless, so such a mask is
    // refused as a bad argument, while a missing mask gives the null pointer error.
    const Ipp32s zeroSteps[3] = {0, 0, 0};
    Plane<Ipp8u> d8(9, 7, 1);
    EXPECT_EQ(ippiDistanceTransform_3x3_8u_C1R(src.data(), src.step, d8.data(), d8.step, src.roi(), zeroSteps), ippStsBadArgErr);
    EXPECT_EQ(ippiDistanceTransform_3x3_8u_C1R(src.data(), src.step, d8.data(), d8.step, src.roi(), nullptr), ippStsNullPtrErr);
}

} // namespace

// Numeric helpers: statistics, fills, reversal and angle units.
#include "basecore/cMathOP.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

using namespace cMathOP;

namespace {

template <typename T>
class MathOpStatistic : public ::testing::Test
{
};
using StatTypes = ::testing::Types<int, float, double>;
// Each typed test below runs once for int, float and double, so the expected values are whole
// numbers that all three types hold exactly.
TYPED_TEST_SUITE(MathOpStatistic, StatTypes);

TYPED_TEST(MathOpStatistic, MinMaxWritesIndicesOnlyWhenBothAreGiven)
{
    using T = TypeParam;
    const T src[] = {3, -1, 7};
    T mn = 100, mx = 100;
    unsigned iMin = 99, iMax = 99;
    cStatistic::minMax<T>(src, 3, mn, mx, &iMin, &iMax);
    EXPECT_EQ(mn, T(-1));
    EXPECT_EQ(iMin, 1u);
    EXPECT_EQ(mx, T(7));
    EXPECT_EQ(iMax, 2u);

    // With only one index pointer given, neither index is written: iMin keeps its 99 although the
    // minimum sits at index 1.
    mn = mx = 100;
    iMin = 99;
    cStatistic::minMax<T>(src, 3, mn, mx, &iMin, nullptr);
    EXPECT_EQ(mn, T(-1));
    EXPECT_EQ(mx, T(7));
    EXPECT_EQ(iMin, 99u);

    // Nothing to search: min, max and indices stay as they were.
    mn = mx = 100;
    cStatistic::minMax<T>(src, 0, mn, mx, &iMin, &iMax);
    cStatistic::minMax<T>(nullptr, 3, mn, mx, &iMin, &iMax);
    EXPECT_EQ(mn, T(100));
    EXPECT_EQ(mx, T(100));
    // iMin still holds the 99 set before the one-pointer call and iMax the 2 found by the first
    // call, so neither empty search wrote an index.
    EXPECT_EQ(iMin, 99u);
    EXPECT_EQ(iMax, 2u);
}

TYPED_TEST(MathOpStatistic, SingleExtremesSumAndMean)
{
    using T = TypeParam;
    // Both extremes occur twice, so the index checks require the first occurrence: -2 at 2 rather
    // than 4, and 9 at 1 rather than 3.
    const T src[] = {4, 9, -2, 9, -2};
    unsigned idx = 77;
    EXPECT_EQ(cStatistic::minValue<T>(src, 5, &idx), T(-2));
    EXPECT_EQ(idx, 2u);
    EXPECT_EQ(cStatistic::maxValue<T>(src, 5, &idx), T(9));
    EXPECT_EQ(idx, 1u);
    EXPECT_EQ(cStatistic::maxValue<T>(src, 5, nullptr), T(9));
    EXPECT_EQ(cStatistic::sum<T>(src, 5), T(18));
    // Only the first four values count: (4 + 9 - 2 + 9) / 4 = 5, which needs no rounding in int.
    EXPECT_EQ(cStatistic::mean<T>(src, 4), T(5));
    // Empty input gives 0 and leaves the index alone.
    idx = 77;
    EXPECT_EQ(cStatistic::sum<T>(src, 0), T(0));
    EXPECT_EQ(cStatistic::mean<T>(nullptr, 3), T(0));
    EXPECT_EQ(cStatistic::maxValue<T>(src, 0, &idx), T(0));
    EXPECT_EQ(idx, 77u);
}

TEST(MathOpStatisticInt, SumSaturatesAndMeanRoundsTiesToEven)
{
    // The sum has to stop at the limits of int. Plain 32-bit wrapping would turn INT_MAX + INT_MAX
    // + 3 into 1 and INT_MIN - 5 into a large positive number.
    const int big[] = {INT_MAX, INT_MAX, 3};
    EXPECT_EQ(cStatistic::sum<int>(big, 3), INT_MAX);
    const int low[] = {INT_MIN, -5};
    EXPECT_EQ(cStatistic::sum<int>(low, 2), INT_MIN);
    // The ties tell the rounding modes apart: half-up would turn 2.5 into 3, and half away from
    // zero would turn -2.5 into -3. The last row is 4 / 3, no tie, and simply goes to the nearest
    // value.
    const struct { const char* name; std::vector<int> data; int mean; } rows[] = {
        {"OneAndAHalfToTwo", {1, 2}, 2},
        {"TwoAndAHalfToTwo", {2, 3}, 2},
        {"MinusTwoAndAHalfToMinusTwo", {-2, -3}, -2},
        {"ThreeAndAHalfToFour", {3, 4}, 4},
        {"FractionBelowHalfDown", {1, 1, 2}, 1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(cStatistic::mean<int>(r.data.data(), unsigned(r.data.size())), r.mean) << r.name;
}

TEST(MathOpStatisticInt, MagnitudesAndCountInRange)
{
    // -8 and 8 have the same magnitude, and the earlier one supplies the index. The value returned
    // is the magnitude, so -2 yields 2.
    const int src[] = {-8, 3, -2, 8};
    unsigned idx = 9;
    EXPECT_EQ(cStatistic::minAbs<int>(src, 4, &idx), 2);
    EXPECT_EQ(idx, 2u);
    EXPECT_EQ(cStatistic::maxAbs<int>(src, 4, &idx), 8);
    EXPECT_EQ(idx, 0u);

    // Both bounds are inclusive: 5 and 10 are counted, 1 and 11 are not.
    const int values[] = {1, 5, 10, 11};
    EXPECT_EQ(cStatistic::countInRange(values, 4, 5, 10), 2);
    EXPECT_EQ(cStatistic::countInRange(values, 0, 5, 10), 0);
    EXPECT_EQ(cStatistic::countInRange(nullptr, 4, 5, 10), 0);
}

TEST(MathOpStatisticFloat, SampleStandardDeviation)
{
    // The mean is 5 and the squared deviations add up to 9 + 1 + 1 + 1 + 0 + 0 + 4 + 16 = 32. The
    // divisor is n - 1 = 7; dividing by 8 would give 2 instead.
    const double d[] = {2, 4, 4, 4, 5, 5, 7, 9};
    EXPECT_DOUBLE_EQ(cStatistic::stdDev<double>(d, 8), std::sqrt(32.0 / 7.0));
    const float f[] = {1, 3};
    EXPECT_FLOAT_EQ(cStatistic::stdDev<float>(f, 2), float(std::sqrt(2.0)));
    // A single value would make the divisor n - 1 zero; the result is 0 rather than NaN.
    EXPECT_EQ(cStatistic::stdDev<double>(d, 1), 0.0);
}

TEST(MathOpRandInRange, StepsOfTheClassicRandRange)
{
    EXPECT_EQ(cStatistic::randInRange(2, 2), 2.0);
    std::srand(11);
    for (int i = 0; i < 2000; ++i) {
        const double v = cStatistic::randInRange(0, 1);
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
        // On the range 0..1 a value has to be k / 32767 with a whole k. Scaling back must
        // therefore land on an integer, apart from rounding error, which the 1e-6 allows for.
        const double steps = v * 32767.0;
        ASSERT_NEAR(steps, std::round(steps), 1e-6) << v;
    }
    // The range really is 0..32767: over many draws the upper half appears.
    std::srand(5);
    double top = 0;
    for (int i = 0; i < 2000; ++i)
        top = std::max(top, cStatistic::randInRange(-10, 10));
    // The range is 20 wide, so a value above 9 needs a draw from its top twentieth.
    EXPECT_GT(top, 9.0);
}

TEST(MathOpFunctional, SeededFillsRepeatAndStayInRange)
{
    std::vector<unsigned char> a(256), b(256), c(256);
    // Equal seeds must give equal sequences, and seed 8 a different one, so the seed argument
    // really has to reach the generator.
    cFunctional::randomUniform(a.data(), 256, 10, 20, 7);
    cFunctional::randomUniform(b.data(), 256, 10, 20, 7);
    cFunctional::randomUniform(c.data(), 256, 10, 20, 8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (unsigned char x : a) {
        ASSERT_GE(x, 10);
        ASSERT_LE(x, 20);
    }

    std::vector<short> s(100, -1);
    cFunctional::randomGauss(s.data(), 100, short(0), short(3), 1);
    std::vector<float> f(100, -1), g(100, -1);
    cFunctional::randomGauss(f.data(), 100, 5.f, 1.f, 2);
    cFunctional::randomUniform(g.data(), 100, -1.f, 1.f, 2);
    for (int i = 0; i < 100; ++i) {
        // The limits are wide on purpose: 30 is ten standard deviations of the short fill, and 8
        // is eight of the float fill, so ordinary outliers pass.
        ASSERT_LE(std::abs(s[i]), 30);
        ASSERT_NEAR(f[i], 5.f, 8.f);
        ASSERT_LE(std::abs(g[i]), 1.f);
    }
}

TEST(MathOpFunctional, DoubleFillDiffersOnEveryCall)
{
    // The start value -5 lies outside 3..4, so an element that the fill skipped would fail the
    // range check below.
    std::vector<double> a(64, -5), b(64, -5);
    cFunctional::randomUniform(a.data(), 64, 3.0, 4.0);
    cFunctional::randomUniform(b.data(), 64, 3.0, 4.0);
    EXPECT_NE(a, b);
    for (double x : a) {
        ASSERT_GE(x, 3.0);
        ASSERT_LE(x, 4.0);
    }
    // All 64 values must differ from each other; a generator restarted for each element would
    // repeat one value.
    EXPECT_EQ(std::set<double>(a.begin(), a.end()).size(), a.size());
}

TEST(MathOpFlip, ReversesCopiesAndInPlace)
{
    // The odd length has a middle element that keeps its place, while the in-place call below has
    // an even length, where every element moves.
    const double src[] = {1, 2, 3};
    double dst[3] = {};
    flipValues<double>(src, 3, dst);
    EXPECT_EQ(std::vector<double>(dst, dst + 3), (std::vector<double>{3, 2, 1}));
    float data[] = {1, 2, 3, 4};
    flipValues<float>(data, 4);
    EXPECT_EQ(std::vector<float>(data, data + 4), (std::vector<float>{4, 3, 2, 1}));
}

TEST(MathOpTrigonometry, AngleUnitsAndHypotenuse)
{
    // A full circle is 400 grad or 360 degrees. Conversions that involve the rounded M_PI are
    // checked with an absolute tolerance instead.
    EXPECT_DOUBLE_EQ(cTrigonometry::grad2deg(400), 360);
    EXPECT_DOUBLE_EQ(cTrigonometry::deg2grad(360), 400);
    EXPECT_NEAR(cTrigonometry::rad2grad(M_PI), 200, 1e-12);
    EXPECT_NEAR(cTrigonometry::grad2rad(200), M_PI, 1e-15);
    EXPECT_NEAR(cTrigonometry::rad2deg(M_PI / 2), 90, 1e-12);
    EXPECT_NEAR(cTrigonometry::deg2rad(180), M_PI, 1e-15);
    EXPECT_DOUBLE_EQ(cTrigonometry::getHypotenuse(3, 4), 5);
    // The signs of the legs do not matter, as each is squared.
    EXPECT_DOUBLE_EQ(cTrigonometry::getHypotenuse(-3, -4), 5);
    // A degenerate triangle: the hypotenuse is the other leg.
    EXPECT_DOUBLE_EQ(cTrigonometry::getHypotenuse(3, 0), 3);
    EXPECT_DOUBLE_EQ(cTrigonometry::getHypotenuse(0, -5), 5);
}

} // namespace

// Statistics primitives over every data type, checked against plain loops.
#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One row per data type: the primitives of that type under common names.
template <typename T>
struct StatFns;

// The integer sum and mean take a scale factor, which the wrappers fix at 0 so that they match the
// signature of the floating forms. The other primitives already agree and are plain function
// pointers.
template <>
struct StatFns<Ipp32s>
{
    static IppStatus sum(const Ipp32s* s, int n, Ipp32s* r) { return ippsSum_32s_Sfs(s, n, r, 0); }
    static IppStatus mean(const Ipp32s* s, int n, Ipp32s* r) { return ippsMean_32s_Sfs(s, n, r, 0); }
    static constexpr auto min = ippsMin_32s;
    static constexpr auto max = ippsMax_32s;
    static constexpr auto minIndx = ippsMinIndx_32s;
    static constexpr auto maxIndx = ippsMaxIndx_32s;
    static constexpr auto minMax = ippsMinMax_32s;
    static constexpr auto minMaxIndx = ippsMinMaxIndx_32s;
};

// Here the wrappers hide the algorithm hint, which the 64-bit forms do not take.
template <>
struct StatFns<Ipp32f>
{
    static IppStatus sum(const Ipp32f* s, int n, Ipp32f* r) { return ippsSum_32f(s, n, r, ippAlgHintNone); }
    static IppStatus mean(const Ipp32f* s, int n, Ipp32f* r) { return ippsMean_32f(s, n, r, ippAlgHintNone); }
    static IppStatus stdDev(const Ipp32f* s, int n, Ipp32f* r) { return ippsStdDev_32f(s, n, r, ippAlgHintNone); }
    static constexpr auto min = ippsMin_32f;
    static constexpr auto max = ippsMax_32f;
    static constexpr auto minIndx = ippsMinIndx_32f;
    static constexpr auto maxIndx = ippsMaxIndx_32f;
    static constexpr auto minMax = ippsMinMax_32f;
    static constexpr auto minMaxIndx = ippsMinMaxIndx_32f;
};

template <>
struct StatFns<Ipp64f>
{
    static constexpr auto sum = ippsSum_64f;
    static constexpr auto mean = ippsMean_64f;
    static constexpr auto stdDev = ippsStdDev_64f;
    static constexpr auto min = ippsMin_64f;
    static constexpr auto max = ippsMax_64f;
    static constexpr auto minIndx = ippsMinIndx_64f;
    static constexpr auto maxIndx = ippsMaxIndx_64f;
    static constexpr auto minMax = ippsMinMax_64f;
    static constexpr auto minMaxIndx = ippsMinMaxIndx_64f;
};

// Shared by the typed tests. The base class depends on the type parameter, so they must write
// typename TestFixture::F and this->randomData to reach its members.
template <typename T>
class IppsStat : public ::testing::Test
{
protected:
    using F = StatFns<T>;

    // Random data with repeated extremes, so that "first index" matters.
    std::vector<T> randomData(int n, unsigned seed)
    {
        std::mt19937 gen(seed);
        // Whole numbers of at most 50 in magnitude are exact in all three element types. Only 101
        // values exist, so any longer run holds repeats.
        std::uniform_int_distribution<int> dist(-50, 50);
        std::vector<T> v(n);
        for (T& x : v)
            x = static_cast<T>(dist(gen));
        return v;
    }
};

using StatTypes = ::testing::Types<Ipp32s, Ipp32f, Ipp64f>;
TYPED_TEST_SUITE(IppsStat, StatTypes);

TYPED_TEST(IppsStat, ExtremesOfSmallArrayAndTheirIndices)
{
    using T = TypeParam;
    using F = typename TestFixture::F;
    // Both extremes occur twice, -1 at 1 and 3 and 7 at 2 and 4; the index expected is that of the
    // first.
    const T src[] = {3, -1, 7, -1, 7};
    T mn = 0, mx = 0;
    // No valid index is negative, so an index left unwritten is noticed.
    int iMin = -5, iMax = -5;
    ASSERT_EQ(F::minMaxIndx(src, 5, &mn, &iMin, &mx, &iMax), ippStsNoErr);
    EXPECT_EQ(mn, T(-1));
    EXPECT_EQ(iMin, 1);
    EXPECT_EQ(mx, T(7));
    EXPECT_EQ(iMax, 2);

    T mn2 = 0, mx2 = 0;
    ASSERT_EQ(F::minMax(src, 5, &mn2, &mx2), ippStsNoErr);
    EXPECT_EQ(mn2, T(-1));
    EXPECT_EQ(mx2, T(7));
    int i = -5;
    ASSERT_EQ(F::minIndx(src, 5, &mn2, &i), ippStsNoErr);
    EXPECT_EQ(i, 1);
    ASSERT_EQ(F::maxIndx(src, 5, &mx2, &i), ippStsNoErr);
    EXPECT_EQ(i, 2);
    ASSERT_EQ(F::min(src, 5, &mn2), ippStsNoErr);
    EXPECT_EQ(mn2, T(-1));
    ASSERT_EQ(F::max(src, 5, &mx2), ippStsNoErr);
    EXPECT_EQ(mx2, T(7));
}

TYPED_TEST(IppsStat, ExtremesAgreeWithStandardAlgorithmsOnLongData)
{
    using T = TypeParam;
    using F = typename TestFixture::F;
    // Odd length: the vector loop's tail is exercised too.
    for (int n : {1, 2, 17, 1001}) {
        const std::vector<T> v = this->randomData(n, 40u + n);
        // The minimum is already the first one here, so lo serves for both value and index; hi
        // serves only for the value.
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        // std::minmax_element takes the last maximum; we want the first.
        const auto firstHi = std::max_element(v.begin(), v.end());
        T mn, mx;
        int iMin, iMax;
        ASSERT_EQ(F::minMaxIndx(v.data(), n, &mn, &iMin, &mx, &iMax), ippStsNoErr);
        EXPECT_EQ(mn, *lo) << n;
        EXPECT_EQ(iMin, lo - v.begin()) << n;
        EXPECT_EQ(mx, *hi) << n;
        EXPECT_EQ(iMax, firstHi - v.begin()) << n;
    }
}

TYPED_TEST(IppsStat, SumAndMean)
{
    using T = TypeParam;
    using F = typename TestFixture::F;
    const std::vector<T> v = this->randomData(999, 3);
    double ref = 0;
    for (T x : v)
        ref += x;
    T s = 0, m = 0;
    ASSERT_EQ(F::sum(v.data(), int(v.size()), &s), ippStsNoErr);
    ASSERT_EQ(F::mean(v.data(), int(v.size()), &m), ippStsNoErr);
    // Exact even for float: 999 values of at most 50 sum to at most 49950, and every partial sum
    // is a whole number below 2^24, so the order of adding cannot matter.
    EXPECT_EQ(double(s), ref);
    if constexpr (std::is_integral_v<T>)
        EXPECT_EQ(m, T(std::nearbyint(ref / v.size())));
    else
        EXPECT_NEAR(double(m), ref / v.size(), 1e-6);
}

TYPED_TEST(IppsStat, BadArgumentsWriteNothing)
{
    using T = TypeParam;
    using F = typename TestFixture::F;
    const T src[] = {1, 2};
    // Distinct marker values: they are checked once at the end and must have survived every
    // refused call.
    T out = 42, out2 = 43;
    int idx = 44, idx2 = 45;
    // Each call has exactly one bad argument, so the expected status does not depend on which
    // check comes first.
    EXPECT_EQ(F::sum(nullptr, 2, &out), ippStsNullPtrErr);
    EXPECT_EQ(F::sum(src, 2, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(F::sum(src, 0, &out), ippStsSizeErr);
    EXPECT_EQ(F::mean(src, -1, &out), ippStsSizeErr);
    EXPECT_EQ(F::min(src, 0, &out), ippStsSizeErr);
    EXPECT_EQ(F::max(nullptr, 2, &out), ippStsNullPtrErr);
    // The value pointer is good and only the index pointer is null; out must stay untouched all
    // the same, so the pointers have to be checked before the first write.
    EXPECT_EQ(F::minIndx(src, 2, &out, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(F::maxIndx(src, 0, &out, &idx), ippStsSizeErr);
    EXPECT_EQ(F::minMax(src, 2, &out, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(F::minMaxIndx(src, 2, &out, &idx, &out2, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(F::minMaxIndx(src, 0, &out, &idx, &out2, &idx2), ippStsSizeErr);
    EXPECT_EQ(out, T(42));
    EXPECT_EQ(out2, T(43));
    EXPECT_EQ(idx, 44);
    EXPECT_EQ(idx2, 45);
}

TEST(IppsStatFloat, NaNKeepsTheOrderOfThePlainScan)
{
    // The scan keeps the first element until a strictly smaller (larger) one
    // comes; a NaN is never smaller nor larger.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The scan starts with 1 as both extremes, passes the NaN, then takes -3 at index 2 as the
    // minimum and 5 at index 3 as the maximum.
    const float src[] = {1, nan, -3, 5};
    float mn, mx;
    int iMin, iMax;
    ASSERT_EQ(ippsMinMaxIndx_32f(src, 4, &mn, &iMin, &mx, &iMax), ippStsNoErr);
    EXPECT_EQ(mn, -3.f);
    EXPECT_EQ(iMin, 2);
    EXPECT_EQ(mx, 5.f);
    EXPECT_EQ(iMax, 3);
}

// The plain scan's extremes: the first element, replaced only by a strictly
// smaller (larger) one, so a NaN first gives NaN and any later NaN is passed.
template <typename T>
void scanMinMax(const std::vector<T>& v, T& mn, T& mx)
{
    // Needs at least one element.
    mn = mx = v[0];
    for (T x : v) {
        // The order of the operands matters: a comparison with NaN is false and keeps mn, and so
        // does an equal value, so of two zeros the earlier one stays, sign included.
        mn = x < mn ? x : mn;
        mx = x > mx ? x : mx;
    }
}

template <typename T>
class IppsStatFloating : public IppsStat<T>
{
};
using FloatingTypes = ::testing::Types<Ipp32f, Ipp64f>;
TYPED_TEST_SUITE(IppsStatFloating, FloatingTypes);

// Lengths around the wide form's steps, each with the extremes (and then a
// NaN) planted at the places where the steps, the single vectors and the
// tail meet: min, max and minMax give the plain scan's answer every time.
TYPED_TEST(IppsStatFloating, ExtremesAndNaNAtEveryStepBoundaryGiveThePlainScansAnswer)
{
    using T = TypeParam;
    using F = typename TestFixture::F;
    const T nan = std::numeric_limits<T>::quiet_NaN();
    const T inf = std::numeric_limits<T>::infinity();
    for (int n : {1, 15, 16, 31, 32, 63, 64, 65, 95, 127, 128, 129, 200, 1001}) {
        // For short runs some of these fall outside, such as n - 2 = -1 for a single element, and
        // are skipped below. A place listed twice only repeats the same data, as the seed depends
        // on n and p alone.
        std::vector<int> places = {0, 1, n / 2, n - 2, n - 1};
        for (int p : {7, 8, 15, 16, 31, 32, 63, 64, 65, 127, 128, 191, 192})
            places.push_back(p);
        for (int p : places) {
            if (p < 0 || p >= n)
                continue;
            for (int kind = 0; kind < 6; ++kind) {
                std::vector<T> v = this->randomData(n, 7u * n + p);
                // The mirror image of p: in a run of 64, place 0 pairs with 63. In the middle of
                // an odd length the two coincide and the second write wins; the reference scan
                // sees the same data, so the check still holds.
                const int q = n - 1 - p;
                if (kind == 0) {
                    // Beyond the -50 to 50 of the random data, so these are the only extremes.
                    v[p] = T(-100);
                    v[q] = T(100);
                } else if (kind == 1) {
                    // At p = 0 both extremes must come out as NaN, elsewhere the NaN must be
                    // passed over.
                    v[p] = nan;
                } else if (kind == 2) {
                    v[p] = -inf;
                    v[q] = inf;
                } else if (kind == 3) {
                    v[p] = nan;
                    // A clear maximum at the mirrored place: meeting the NaN must not lose a
                    // maximum that lies before or after it.
                    v[q] = T(1000);
                } else {
                    // Zeros of both signs as the extreme: a zero (which one
                    // the plain reduction's lanes pick, not the scan).
                    const T sign = kind == 4 ? T(1) : T(-1);
                    for (T& x : v)
                        x = sign * (std::abs(x) + 1);
                    v[p] = T(0);
                    v[q] = -T(0);
                }
                T wantMin, wantMax;
                scanMinMax(v, wantMin, wantMax);
                const auto sameValue = [&](T a, T b) {
                    // In kinds 4 and 5 either zero will do, and == treats them as equal. Otherwise
                    // NaN must match NaN, and equal values must also agree in sign, since == alone
                    // would let -0 pass for +0.
                    return kind >= 4 ? a == b : (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
                };
                T mn = 0, mx = 0, one = 0;
                ASSERT_EQ(F::minMax(v.data(), n, &mn, &mx), ippStsNoErr);
                EXPECT_TRUE(sameValue(mn, wantMin)) << n << " at " << p << " kind " << kind << ": " << mn;
                EXPECT_TRUE(sameValue(mx, wantMax)) << n << " at " << p << " kind " << kind << ": " << mx;
                // The single forms must agree with the same reference, not just with minMax.
                ASSERT_EQ(F::min(v.data(), n, &one), ippStsNoErr);
                EXPECT_TRUE(sameValue(one, wantMin)) << n << " at " << p << " kind " << kind;
                ASSERT_EQ(F::max(v.data(), n, &one), ippStsNoErr);
                EXPECT_TRUE(sameValue(one, wantMax)) << n << " at " << p << " kind " << kind;
            }
        }
    }
}

TEST(IppsStdDev, SampleDeviationNeedsTwoValues)
{
    const double d[] = {2, 4, 4, 4, 5, 5, 7, 9};
    const float f[] = {2, 4, 4, 4, 5, 5, 7, 9};
    double sd = 0;
    float sf = 0;
    ASSERT_EQ(ippsStdDev_64f(d, 8, &sd), ippStsNoErr);
    ASSERT_EQ(ippsStdDev_32f(f, 8, &sf, ippAlgHintAccurate), ippStsNoErr);
    // The mean is 5 and the squared differences add up to 9 + 1 + 1 + 1 + 0 + 0 + 4 + 16 = 32,
    // divided by n - 1 = 7.
    EXPECT_DOUBLE_EQ(sd, std::sqrt(32.0 / 7.0));
    EXPECT_FLOAT_EQ(sf, float(std::sqrt(32.0 / 7.0)));
    // One value would mean dividing by zero; the call must refuse it and leave the marker alone.
    sd = -1;
    EXPECT_EQ(ippsStdDev_64f(d, 1, &sd), ippStsSizeErr);
    EXPECT_EQ(sd, -1);
}

// One row of the scaled integer tests: the same data and scale go through the sum and the mean.
struct ScaledCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::vector<Ipp32s> data;
    // Results are multiplied by 2 to the power of -scaleFactor: {7} at scale 1 gives 3.5, rounded
    // to 4, and a negative factor enlarges.
    int scaleFactor;
    Ipp32s sum;
    // Scaled before it is rounded: {3, 4} at -2 gives 3.5 * 4 = 14, where rounding first would
    // give 16.
    Ipp32s mean;
};

// Rows print as their names and figures, not as bytes.
void PrintTo(const ScaledCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.data.size() << " values, scale " << c.scaleFactor << ")";
}

class IppsScaled : public ::testing::TestWithParam<ScaledCase>
{
};

TEST_P(IppsScaled, RoundsTiesToEvenAndSaturates)
{
    const ScaledCase& c = GetParam();
    Ipp32s s = 0, m = 0;
    ASSERT_EQ(ippsSum_32s_Sfs(c.data.data(), int(c.data.size()), &s, c.scaleFactor), ippStsNoErr);
    ASSERT_EQ(ippsMean_32s_Sfs(c.data.data(), int(c.data.size()), &m, c.scaleFactor), ippStsNoErr);
    EXPECT_EQ(s, c.sum);
    EXPECT_EQ(m, c.mean);
}

// The limits at which scaled results saturate; kMax also stands for the magnitude of kMin in the
// tests below.
constexpr Ipp32s kMax = std::numeric_limits<Ipp32s>::max();
constexpr Ipp32s kMin = std::numeric_limits<Ipp32s>::min();

// The mean must come from the full sum, not the saturated one: kMax + 1 + 5 = 2147483653, a third
// of which rounds to 715827884, while kMax / 3 would give 715827882. In the low case -2147483649 /
// 2 is a tie and goes to the even -1073741824. Scale -40 overflows even for the value 1, and scale
// 80, a shift wider than 64 bits, must give 0 rather than a wrapped shift.
INSTANTIATE_TEST_SUITE_P(
    Cases, IppsScaled,
    ::testing::Values(
        ScaledCase{"MeanHalfUpToEven", {1, 2}, 0, 3, 2},
        ScaledCase{"MeanHalfDownToEven", {2, 3}, 0, 5, 2},
        ScaledCase{"NegativeMeanHalfToEven", {-2, -3}, 0, -5, -2},
        ScaledCase{"NegativeMeanHalfAwayToEven", {-1, -2}, 0, -3, -2},
        ScaledCase{"MeanBelowHalfRoundsDown", {1, 1, 2}, 0, 4, 1},
        ScaledCase{"MeanAboveHalfRoundsUp", {1, 2, 2}, 0, 5, 2},
        ScaledCase{"SumSaturatesHigh", {kMax, 1, 5}, 0, kMax, 715827884},
        ScaledCase{"SumSaturatesLow", {kMin, -1}, 0, kMin, -1073741824},
        ScaledCase{"ScaleHalvesWithTiesToEven", {5}, 1, 2, 2},
        ScaledCase{"ScaleHalvesOddUp", {7}, 1, 4, 4},
        ScaledCase{"NegativeScaleMultiplies", {3, 4}, -2, 28, 14},
        ScaledCase{"NegativeScaleSaturates", {1}, -40, kMax, kMax},
        ScaledCase{"HugeScaleGivesZero", {kMax, kMax}, 80, 0, 0}),
    [](const ::testing::TestParamInfo<ScaledCase>& info) { return std::string(info.param.name); });

TEST(IppsAbs, MagnitudesAndTheSaturatedMinimum)
{
    // Magnitude 3 occurs at 1 and 2 and magnitude 9 at 3 and 4, with opposite signs; the first
    // place wins whatever its sign.
    const Ipp32s src[] = {-5, 3, -3, 9, -9};
    Ipp32s v = 0;
    int i = -1;
    ASSERT_EQ(ippsMinAbsIndx_32s(src, 5, &v, &i), ippStsNoErr);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(i, 1);
    ASSERT_EQ(ippsMaxAbsIndx_32s(src, 5, &v, &i), ippStsNoErr);
    EXPECT_EQ(v, 9);
    EXPECT_EQ(i, 3);
    ASSERT_EQ(ippsMinAbs_32s(src, 5, &v), ippStsNoErr);
    EXPECT_EQ(v, 3);

    // The magnitude of kMin is 2^31, one more than an Ipp32s holds, so it is reported as kMax. The
    // value cannot tell it from the kMax behind it, but index 1 can: a negation that wrapped would
    // stay negative and lose.
    const Ipp32s extreme[] = {7, kMin, kMax};
    ASSERT_EQ(ippsMaxAbsIndx_32s(extreme, 3, &v, &i), ippStsNoErr);
    EXPECT_EQ(v, kMax);
    EXPECT_EQ(i, 1);
    ASSERT_EQ(ippsMaxAbs_32s(extreme, 3, &v), ippStsNoErr);
    EXPECT_EQ(v, kMax);
    EXPECT_EQ(ippsMinAbs_32s(extreme, 0, &v), ippStsSizeErr);
}

// Runs long enough for the vector steps: the extreme magnitude placed at
// every position in turn (each lane of each of the side-by-side vectors,
// and the tail), also as INT_MIN, against a plain scan.
TEST(IppsAbs, EveryPositionOfTheExtremeInLongRuns)
{
    std::mt19937 gen(7);
    // After the | 1 below, magnitudes lie between 1 and 1001, far under the 50000 that is planted,
    // so the planted value is the only maximum.
    std::uniform_int_distribution<Ipp32s> small(-1000, 1000);
    for (int len : {31, 32, 33, 64, 95, 100, 131}) {
        std::vector<Ipp32s> base(static_cast<size_t>(len));
        for (auto& v : base)
            v = small(gen) | 1;  // no zero: the smallest magnitude is placed, not met by chance
        for (int at = 0; at < len; ++at) {
            for (Ipp32s big : {Ipp32s(-50000), Ipp32s(50000), kMin}) {
                SCOPED_TRACE("length " + std::to_string(len) + " at " + std::to_string(at) + " value "
                             + std::to_string(big));
                // A fresh copy for each value, because the slot is overwritten with 0 further
                // down.
                std::vector<Ipp32s> src = base;
                src[static_cast<size_t>(at)] = big;
                Ipp32s v = 0;
                int i = -1;
                ASSERT_EQ(ippsMaxAbs_32s(src.data(), len, &v), ippStsNoErr);
                // The test on kMin also keeps std::abs away from it, where its result would be
                // undefined.
                EXPECT_EQ(v, big == kMin ? kMax : std::abs(big));
                ASSERT_EQ(ippsMaxAbsIndx_32s(src.data(), len, &v, &i), ippStsNoErr);
                EXPECT_EQ(i, at);
                // The smallest: the placed value 0 among magnitudes of at least 1.
                src[static_cast<size_t>(at)] = 0;
                ASSERT_EQ(ippsMinAbs_32s(src.data(), len, &v), ippStsNoErr);
                EXPECT_EQ(v, 0);
                ASSERT_EQ(ippsMinAbsIndx_32s(src.data(), len, &v, &i), ippStsNoErr);
                EXPECT_EQ(i, at);
            }
        }
    }
}

TEST(IppsCountInRange, BoundsAreInclusive)
{
    // Between 5 and 10 lie 5, 10 and the second 5; 11 and 4 fall just outside either bound.
    const Ipp32s src[] = {1, 5, 10, 11, 4, 5};
    int count = -1;
    ASSERT_EQ(ippsCountInRange_32s(src, 6, &count, 5, 10), ippStsNoErr);
    EXPECT_EQ(count, 3);
    // Bounds the wrong way round describe an empty range: a count of 0 and no error.
    ASSERT_EQ(ippsCountInRange_32s(src, 6, &count, 10, 5), ippStsNoErr);
    EXPECT_EQ(count, 0);
    // Reset so that the last check shows that neither refused call wrote a count.
    count = -1;
    EXPECT_EQ(ippsCountInRange_32s(src, 0, &count, 0, 1), ippStsSizeErr);
    EXPECT_EQ(ippsCountInRange_32s(nullptr, 3, &count, 0, 1), ippStsNullPtrErr);
    EXPECT_EQ(count, -1);
}

// Floating sums may add in any order; whatever order they take must lose no
// element at any length, and stay within the rounding of a few additions per
// element of the exact sum, however the terms cancel.
TEST(IppsStatFloatingSum, EveryLengthExactOnExactDataAndCloseOnCancellingData)
{
    std::mt19937 gen(46);
    std::uniform_int_distribution<int> step(-(1 << 30), 1 << 30);
    std::uniform_real_distribution<double> exponent(-8, 8);
    std::vector<int> lengths;
    // Every length from 1 to 67 and two long ones, so that each size of remainder behind a vector
    // loop is met.
    for (int n = 1; n <= 67; ++n)
        lengths.push_back(n);
    lengths.insert(lengths.end(), {999, 4101});
    for (int n : lengths) {
        SCOPED_TRACE(n);
        // Multiples of 2^-20 below 2^10: every partial sum is exact in double.
        std::vector<double> exact(n);
        std::vector<float> exactF(n);
        double want = 0;
        for (int i = 0; i < n; ++i) {
            // The shift leaves whole numbers of at most 2^22 in magnitude, and ldexp turns them
            // into multiples of 2^-12 up to 2^10. They fit the 24-bit significand of a float, so
            // exactF holds the same values, and 4101 of them still add up exactly in double.
            exact[i] = std::ldexp(double(step(gen) >> 8), -12);
            exactF[i] = float(exact[i]);
            want += exact[i];
        }
        double got = 0;
        ASSERT_EQ(ippsSum_64f(exact.data(), n, &got), ippStsNoErr);
        // Equality holds for any order of adding, so a lost or doubled nonzero element shows at
        // once.
        EXPECT_EQ(got, want);
        double mean = 0;
        ASSERT_EQ(ippsMean_64f(exact.data(), n, &mean), ippStsNoErr);
        // With an exact sum, the division is the only rounding step.
        EXPECT_EQ(mean, want / n);
        float gotF = 0;
        ASSERT_EQ(ippsSum_32f(exactF.data(), n, &gotF, ippAlgHintNone), ippStsNoErr);
        // The expected value is the exact total rounded once to float.
        EXPECT_EQ(gotF, float(want));

        // Large terms of both signs over small ones: the error bound, not
        // the bits, is what holds in every order.
        std::vector<double> wild(n);
        // The reference is summed in long double, next to the sum of the magnitudes, which sets
        // the scale of the rounding error when terms cancel.
        long double sum = 0, magnitude = 0;
        for (int i = 0; i < n; ++i) {
            // Every third term is negative, and magnitudes spread from 1e-8 to 1e8.
            wild[i] = (i % 3 == 1 ? -1 : 1) * std::pow(10.0, exponent(gen));
            sum += wild[i];
            magnitude += std::fabs(wild[i]);
        }
        ASSERT_EQ(ippsSum_64f(wild.data(), n, &got), ippStsNoErr);
        // The division is in whole numbers: 67 terms allow 8 + 4 = 12 epsilons of the summed
        // magnitudes, a single term 4.
        const long double bound = (n / 8 + 4) * std::numeric_limits<double>::epsilon() * magnitude;
        EXPECT_LE(std::fabs(got - sum), bound);
    }
}

} // namespace

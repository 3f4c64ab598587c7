// Random generators over every variant: reproducible from the seed, inside
// the range, and distributed as asked.
#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Drives uniform and Gaussian generators of three element types through one wrapper, whose
// template arguments are the size query, the initialiser and the fill function. Each batch of
// values passes through the whole sequence: ask the size, allocate, initialise with two parameters
// and a seed, fill, free. No state is shared between batches, so equal arguments must give equal
// values. The two parameters are the bounds for the uniform forms and the mean and deviation for
// the Gaussian ones. Typed suites run the common checks on all six generators and the distribution
// checks on each family.
template <typename T, typename State, IppStatus (*GetSize)(int*), IppStatus (*Init)(State*, T, T, unsigned),
          IppStatus (*Fill)(T*, int, State*)>
struct Generator
{
    using Type = T;
    // Fills n values with a fresh state, as a caller of the kit does.
    static std::vector<T> make(int n, T a, T b, unsigned seed)
    {
        int size = 0;
        // EXPECT does not stop the function, so a failed step is reported and the later ones still
        // run.
        EXPECT_EQ(GetSize(&size), ippStsNoErr);
        Ipp8u* mem = ippsMalloc_8u(size);
        State* st = reinterpret_cast<State*>(mem);
        EXPECT_EQ(Init(st, a, b, seed), ippStsNoErr);
        std::vector<T> v(n);
        EXPECT_EQ(Fill(v.data(), n, st), ippStsNoErr);
        // The state is needed only while filling; the values are already in v.
        ippsFree(mem);
        return v;
    }
    static IppStatus fillUninitialised(T* dst, int n)
    {
        int size = 0;
        GetSize(&size);
        // The 64 spare bytes pay for the alignment step below, which moves p by at most 63, so at
        // least size bytes remain behind it.
        std::vector<Ipp8u> zeros(size + 64, 0);
        // Zeroed memory that no Init touched is not a state.
        Ipp8u* p = zeros.data();
        // Aligned by hand to 64 bytes, so that the refusal is due to the content of the memory and
        // not to its address.
        while (reinterpret_cast<std::uintptr_t>(p) % 64)
            ++p;
        return Fill(dst, n, reinterpret_cast<State*>(p));
    }
    static IppStatus fill(T* dst, int n, State* st) { return Fill(dst, n, st); }
};

using Uni8u = Generator<Ipp8u, IppsRandUniState_8u, ippsRandUniformGetSize_8u, ippsRandUniformInit_8u, ippsRandUniform_8u>;
using Uni16s = Generator<Ipp16s, IppsRandUniState_16s, ippsRandUniformGetSize_16s, ippsRandUniformInit_16s, ippsRandUniform_16s>;
using Uni32f = Generator<Ipp32f, IppsRandUniState_32f, ippsRandUniformGetSize_32f, ippsRandUniformInit_32f, ippsRandUniform_32f>;
using Gau8u = Generator<Ipp8u, IppsRandGaussState_8u, ippsRandGaussGetSize_8u, ippsRandGaussInit_8u, ippsRandGauss_8u>;
using Gau16s = Generator<Ipp16s, IppsRandGaussState_16s, ippsRandGaussGetSize_16s, ippsRandGaussInit_16s, ippsRandGauss_16s>;
using Gau32f = Generator<Ipp32f, IppsRandGaussState_32f, ippsRandGaussGetSize_32f, ippsRandGaussInit_32f, ippsRandGauss_32f>;

template <typename G>
class IppsRandomAny : public ::testing::Test
{
};
using AllGenerators = ::testing::Types<Uni8u, Uni16s, Uni32f, Gau8u, Gau16s, Gau32f>;
TYPED_TEST_SUITE(IppsRandomAny, AllGenerators);

TYPED_TEST(IppsRandomAny, SameSeedSameValuesOtherSeedOtherValues)
{
    using T = typename TypeParam::Type;
    const auto a = TypeParam::make(500, T(10), T(60), 7);
    const auto b = TypeParam::make(500, T(10), T(60), 7);
    const auto c = TypeParam::make(500, T(10), T(60), 8);
    EXPECT_EQ(a, b);
    // Only one seed differs; 500 draws agreeing by chance is out of the question.
    EXPECT_NE(a, c);
}

TYPED_TEST(IppsRandomAny, RejectsBadArgumentsAndForeignState)
{
    using T = typename TypeParam::Type;
    T dst[4] = {1, 2, 3, 4};
    EXPECT_EQ(TypeParam::fill(dst, 4, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(TypeParam::fillUninitialised(dst, 4), ippStsContextMatchErr);
    // The state is just as invalid here, so a size error shows that the length is checked before
    // the state.
    EXPECT_EQ(TypeParam::fillUninitialised(dst, 0), ippStsSizeErr);
    // Starting values still in place: the refused calls wrote neither the first nor the last
    // element.
    EXPECT_EQ(dst[0], T(1));
    EXPECT_EQ(dst[3], T(4));
}

template <typename G>
class IppsRandomUniform : public ::testing::Test
{
};
using UniformGenerators = ::testing::Types<Uni8u, Uni16s, Uni32f>;
TYPED_TEST_SUITE(IppsRandomUniform, UniformGenerators);

// The fixed seed makes the outcome repeatable. Each of the ten integers from 3 to 12 is expected
// about 2000 times, so both bounds must turn up.
TYPED_TEST(IppsRandomUniform, StaysInRangeAndCoversIt)
{
    using T = typename TypeParam::Type;
    const T lo = T(3), hi = T(12);
    const auto v = TypeParam::make(20000, lo, hi, 99);
    T seenMin = v[0], seenMax = v[0];
    double sum = 0;
    for (T x : v) {
        ASSERT_GE(x, lo);
        ASSERT_LE(x, hi);
        seenMin = std::min(seenMin, x);
        seenMax = std::max(seenMax, x);
        sum += x;
    }
    if constexpr (std::is_integral_v<T>) {
        EXPECT_EQ(seenMin, lo);
        EXPECT_EQ(seenMax, hi);
    } else {
        // A float need not hit a bound exactly, but about 22 of 20000 draws fall within 0.01 of
        // each end of an interval 9 wide.
        EXPECT_LT(seenMin, lo + 0.01);
        EXPECT_GT(seenMax, hi - 0.01);
    }
    // The mean of 20000 draws strays by about 0.02, so 0.1 allows some five standard errors.
    EXPECT_NEAR(sum / v.size(), (double(lo) + hi) / 2, 0.1);
}

TEST(IppsRandomUniform, SwappedBoundsStillGiveTheInterval)
{
    // The lower bound is passed as 5 and the upper as -5; make() also expects the initialiser to
    // accept that.
    const auto v = Uni16s::make(1000, Ipp16s(5), Ipp16s(-5), 1);
    for (Ipp16s x : v) {
        ASSERT_GE(x, -5);
        ASSERT_LE(x, 5);
    }
}

template <typename G>
class IppsRandomGauss : public ::testing::Test
{
};
using GaussGenerators = ::testing::Types<Gau8u, Gau16s, Gau32f>;
TYPED_TEST_SUITE(IppsRandomGauss, GaussGenerators);

TYPED_TEST(IppsRandomGauss, MeanAndDeviationAsAsked)
{
    using T = typename TypeParam::Type;
    // With mean 100 and deviation 10, even Ipp8u has ten deviations down to 0 and more than
    // fifteen up to 255, so clipping does not disturb the figures.
    const auto v = TypeParam::make(50000, T(100), T(10), 5);
    double s = 0, sq = 0;
    for (T x : v)
        s += x;
    const double m = s / v.size();
    for (T x : v)
        sq += (x - m) * (x - m);
    // The standard error of the mean is 10 / sqrt(50000), about 0.045, well inside 0.3.
    EXPECT_NEAR(m, 100.0, 0.3);
    // Rounding the integer forms adds 1/12 to the variance.
    EXPECT_NEAR(std::sqrt(sq / (v.size() - 1)), 10.0, 0.2);
}

TEST(IppsRandomGauss, IntegerFormsSaturate)
{
    // The top value 255 is only an eighth of a deviation above the mean. Results that wrapped
    // round instead of clipping would leave only about 20 of the 2000 at 255.
    const auto bytes = Gau8u::make(2000, Ipp8u(250), Ipp8u(40), 3);
    int atTop = 0;
    for (Ipp8u x : bytes)
        atTop += x == 255;
    EXPECT_GT(atTop, 500); // about 45 % lie above 255 and are clipped there
}

} // namespace

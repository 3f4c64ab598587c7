// Element-wise arithmetic and reversal primitives.
#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <ostream>
#include <vector>

namespace {

// kA and kB must have equal length, because the cases pass the size of a for both inputs. The
// values are exact in binary and mix signs and fractions.
const std::vector<double> kA = {1, -2, 3.5, 4, 0.25};
const std::vector<double> kB = {2, 8, -1, 0.5, 4};

struct ArithCase
{
    const char* name;
    // Runs the primitive on copies of kA/kB into dst; returns its status.
    std::function<IppStatus(std::vector<double>& a, const std::vector<double>& b, std::vector<double>& dst)> run;
    // Gives the result for one pair of elements; the cases with a constant ignore b.
    std::function<double(double a, double b)> expected;
    bool inPlace; // the result is in a rather than dst
};

// Rows print as their names, not as bytes.
void PrintTo(const ArithCase& c, std::ostream* os)
{
    *os << c.name;
}

class IppsArith : public ::testing::TestWithParam<ArithCase>
{
};

TEST_P(IppsArith, ComputesEveryElement)
{
    const ArithCase& c = GetParam();
    // The primitive gets a copy, so kA keeps the original inputs for the comparison even when a is
    // overwritten.
    std::vector<double> a = kA, dst(kA.size(), -99);
    ASSERT_EQ(c.run(a, kB, dst), ippStsNoErr);
    const std::vector<double>& got = c.inPlace ? a : dst;
    for (size_t i = 0; i < kA.size(); ++i)
        EXPECT_DOUBLE_EQ(got[i], c.expected(kA[i], kB[i])) << i;
}

TEST_P(IppsArith, RejectsEmptyAndNullWithoutWriting)
{
    const ArithCase& c = GetParam();
    std::vector<double> a = kA, dst(kA.size(), -99);
    // The empty vector also makes the length 0, so this call breaks two rules at once and the
    // status shows which is reported.
    std::vector<double> empty;
    // An empty vector has a null data pointer: the null check comes first.
    EXPECT_EQ(c.run(empty, kB, dst), ippStsNullPtrErr);
    EXPECT_EQ(dst, std::vector<double>(kA.size(), -99));
    EXPECT_EQ(a, kA);
}

constexpr double kC = 2.5;

// Argument order differs between the forms: the in-place constant ones take the constant first,
// MulC_64f and DivC_64f take the source first. ippsSub_64f computes second minus first, so passing
// b before a gives a - b, 1 - 2 = -1 for the first elements. The in-place two-vector forms store
// into their second argument.
INSTANTIATE_TEST_SUITE_P(
    Variants, IppsArith,
    ::testing::Values(
        ArithCase{"AddC_64f_I", [](auto& a, auto&, auto&) { return ippsAddC_64f_I(kC, a.data(), int(a.size())); },
                  [](double a, double) { return a + kC; }, true},
        ArithCase{"SubC_64f_I", [](auto& a, auto&, auto&) { return ippsSubC_64f_I(kC, a.data(), int(a.size())); },
                  [](double a, double) { return a - kC; }, true},
        ArithCase{"MulC_64f_I", [](auto& a, auto&, auto&) { return ippsMulC_64f_I(kC, a.data(), int(a.size())); },
                  [](double a, double) { return a * kC; }, true},
        ArithCase{"MulC_64f", [](auto& a, auto&, auto& d) { return ippsMulC_64f(a.data(), kC, d.data(), int(a.size())); },
                  [](double a, double) { return a * kC; }, false},
        ArithCase{"DivC_64f", [](auto& a, auto&, auto& d) { return ippsDivC_64f(a.data(), kC, d.data(), int(a.size())); },
                  [](double a, double) { return a / kC; }, false},
        ArithCase{"Add_64f", [](auto& a, auto& b, auto& d) { return ippsAdd_64f(a.data(), b.data(), d.data(), int(a.size())); },
                  [](double a, double b) { return a + b; }, false},
        ArithCase{"Sub_64f_TakesFirstFromSecond",
                  [](auto& a, auto& b, auto& d) { return ippsSub_64f(b.data(), a.data(), d.data(), int(a.size())); },
                  [](double a, double b) { return a - b; }, false},
        ArithCase{"Add_64f_I", [](auto& a, auto& b, auto&) { return ippsAdd_64f_I(b.data(), a.data(), int(a.size())); },
                  [](double a, double b) { return a + b; }, true},
        ArithCase{"Sub_64f_I", [](auto& a, auto& b, auto&) { return ippsSub_64f_I(b.data(), a.data(), int(a.size())); },
                  [](double a, double b) { return a - b; }, true}),
    [](const ::testing::TestParamInfo<ArithCase>& info) { return std::string(info.param.name); });

TEST(IppsArithLength, NonPositiveLengthIsASizeError)
{
    std::vector<double> a = kA, d(kA.size(), 0);
    EXPECT_EQ(ippsAddC_64f_I(1, a.data(), 0), ippStsSizeErr);
    EXPECT_EQ(ippsAdd_64f(a.data(), a.data(), d.data(), -3), ippStsSizeErr);
    EXPECT_EQ(a, kA);
}

TEST(IppsDivC, ByZeroWritesIeeeResultsAndWarns)
{
    const double src[] = {1, -1, 0};
    double dst[3] = {};
    // The status reports the zero divisor although the quotients are still written: 1/0 gives
    // infinity, -1/0 negative infinity and 0/0 NaN.
    EXPECT_EQ(ippsDivC_64f(src, 0.0, dst, 3), ippStsDivByZero);
    EXPECT_EQ(dst[0], INFINITY);
    EXPECT_EQ(dst[1], -INFINITY);
    // NaN compares unequal to itself, so an equality check cannot be used here.
    EXPECT_TRUE(std::isnan(dst[2]));
}

// Maps an element type to its flip functions. The primary template has no definition, so adding a
// type to FlipTypes without a specialization fails to compile.
template <typename T>
struct FlipFns;
template <>
struct FlipFns<float>
{
    static constexpr auto flip = ippsFlip_32f;
    static constexpr auto flipI = ippsFlip_32f_I;
};
template <>
struct FlipFns<double>
{
    static constexpr auto flip = ippsFlip_64f;
    static constexpr auto flipI = ippsFlip_64f_I;
};

template <typename T>
class IppsFlip : public ::testing::Test
{
};
using FlipTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(IppsFlip, FlipTypes);

TYPED_TEST(IppsFlip, ReversesCopyAndInPlaceForOddAndEvenLengths)
{
    using T = TypeParam;
    // Length 1 has nothing to swap, 4 splits into pairs, and 7 has a middle element that stays in
    // place.
    for (int n : {1, 4, 7}) {
        // dst starts at -1, outside the values 1 to n, so an element left unwritten shows up.
        std::vector<T> src(n), dst(n, -1), rev(n);
        for (int i = 0; i < n; ++i) {
            src[i] = T(i + 1);
            rev[n - 1 - i] = T(i + 1);
        }
        ASSERT_EQ(FlipFns<T>::flip(src.data(), dst.data(), n), ippStsNoErr);
        EXPECT_EQ(dst, rev) << n;
        std::vector<T> inPlace = src;
        ASSERT_EQ(FlipFns<T>::flipI(inPlace.data(), n), ippStsNoErr);
        EXPECT_EQ(inPlace, rev) << n;
        // The same buffer as source and destination reverses in place.
        std::vector<T> aliased = src;
        ASSERT_EQ(FlipFns<T>::flip(aliased.data(), aliased.data(), n), ippStsNoErr);
        EXPECT_EQ(aliased, rev) << n;
    }
    T x = 5;
    // Each call breaks one rule only: a null source with a valid length, then a valid pointer with
    // length 0.
    EXPECT_EQ(FlipFns<T>::flip(nullptr, &x, 1), ippStsNullPtrErr);
    EXPECT_EQ(FlipFns<T>::flipI(&x, 0), ippStsSizeErr);
}

} // namespace

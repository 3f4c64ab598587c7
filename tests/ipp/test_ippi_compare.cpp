// Comparison primitives of the kit: every entry point over every
// comparison code against a scalar rule on padded planes (all channels must
// hold, NaN compares false, a mode outside the codes is refused), and the
// tolerance forms.
#include "kitFill.h"
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using kitfill::fillSmall;
using kitplane::Plane;

// Runs the ippiCompare functions on small padded planes and works out the expected mark of a pixel
// again with plain C++ operators. compareCase turns one function into a named closure, and the
// TestWithParam suite runs the twelve closures through a common signature that the TWO, ONE and
// MANY adapters provide. The tests below the suite take a NaN constant, the tolerance forms, and
// planes whose rows start or step off the element grid. A destination mark is 255 where the rule
// holds and 0 elsewhere.
const IppCmpOp kModes[] = {ippCmpLess, ippCmpLessEq, ippCmpEq, ippCmpGreaterEq, ippCmpGreater, IppCmpOp(5), IppCmpOp(7)};

// The five operators are false in C++ when a or b is NaN, so float planes need no special branch
// here: holds(ippCmpGreaterEq, NaN, 1) gives false, and so does ippCmpLess.
template <typename T>
bool holds(IppCmpOp op, T a, T b)
{
    switch (op) {
    case ippCmpLess: return a < b;
    case ippCmpLessEq: return a <= b;
    case ippCmpEq: return a == b;
    case ippCmpGreaterEq: return a >= b;
    case ippCmpGreater: return a > b;
    }
    // Reached for a code outside the five. The callers here sort such codes out first or loop over
    // valid ones, so this line mainly gives the function a value on that path.
    return false;
}

// The closure hides element type, channel count and function, so a single fixture type can carry
// the whole list.
struct Case
{
    // Becomes the suffix of the gtest name, so it has to be unique in the list and made of
    // letters, digits and underscores.
    std::string name;
    std::function<void()> check;
};

class IppiCompare : public ::testing::TestWithParam<Case>
{
};

TEST_P(IppiCompare, EveryModeMarksWhereEveryChannelHolds)
{
    GetParam().check();
}

// For integer types if constexpr drops the assignment, so callers can use it for whatever T they
// have. The NaN goes into channel 0.
template <typename T>
void withNaN(Plane<T>& p, int x, int y)
{
    if constexpr (std::is_floating_point<T>::value)
        p.at(x, y, 0) = std::numeric_limits<T>::quiet_NaN();
}

// Constant: src2 is the value array; else a second image.
template <typename T, int C, bool Constant>
Case compareCase(const char* i_name,
                 std::function<IppStatus(const T*, int, const T*, int, Ipp8u*, int, IppiSize, IppCmpOp)> i_run)
{
    // Captures by value, because the closure runs when gtest reaches the test, long after
    // compareCase has returned and its parameters are gone.
    return {i_name, [=] {
                // One constant a channel; a function with C channels is checked against the first
                // C entries. The first three differ, so a constant applied to the wrong one of
                // these channels can change a mark.
                const T values[4] = {T(2), T(1), T(3), T(2)};
                for (IppCmpOp mode : kModes) {
                    SCOPED_TRACE(int(mode));
                    Plane<T> a(41, 4, C), b(41, 4, C, 4);
                    Plane<Ipp8u> d(41, 4, 1, 3);
                    fillSmall(a, 1, 4);
                    fillSmall(b, 2, 4);
                    // Placed after the fills so that they are not overwritten, and at different
                    // pixels so that a NaN is met once as the left operand and once as the right.
                    // In the constant form b is not passed on, and the NaN in a is the one that
                    // counts.
                    withNaN(a, 3, 1);
                    withNaN(b, 7, 2);
                    for (int y = 0; y < 4; ++y)
                        for (int x = 0; x < 41; ++x)
                            d.at(x, y, 0) = 0x11;
                    // The filler 0x11 is neither 0 nor 255, so a pixel the function skips fails
                    // the mark check below, and this copy shows whether a refused call wrote
                    // something.
                    const std::vector<unsigned char> before = d.bytes;
                    // The constant form hands over step 0 for the second source; ONE and MANY drop
                    // that argument.
                    const IppStatus st = i_run(a.data(), a.step, Constant ? values : b.data(), Constant ? 0 : b.step,
                                               d.data(), d.step, a.roi(), mode);
                    // The valid codes are 0 to 4, so 5 and 7 from kModes land here: the call must
                    // return the mode error and leave the destination bytes as they were.
                    if (int(mode) < 0 || int(mode) > 4) {
                        EXPECT_EQ(st, ippStsNotSupportedModeErr);
                        EXPECT_EQ(d.bytes, before);
                        continue;
                    }
                    ASSERT_EQ(st, ippStsNoErr);
                    for (int y = 0; y < 4; ++y)
                        for (int x = 0; x < 41; ++x) {
                            // A pixel is marked when no channel fails. With constants 2, 1, 3 and
                            // ippCmpLess, the pixel (1, 0, 3) passes 1 < 2 and 0 < 1 but fails 3 <
                            // 3, so its mark is 0.
                            bool all = true;
                            for (int c = 0; c < C; ++c)
                                all = all && holds(mode, a.at(x, y, c), Constant ? values[c] : b.at(x, y, c));
                            ASSERT_EQ(d.at(x, y, 0), all ? 255 : 0) << x << "," << y;
                        }
                    // The pixel loop stops at column 40, so a vector store running past the end of
                    // a row would show up just here.
                    EXPECT_TRUE(d.padIntact());
                }
                // From here on the mode is a valid one and a single argument is bad in each call,
                // so the status can be traced to that argument.
                Plane<T> a(3, 2, C);
                Plane<Ipp8u> d(3, 2, 1);
                EXPECT_EQ(i_run(a.data(), a.step, Constant ? values : a.data(), Constant ? 0 : a.step, nullptr, d.step,
                                a.roi(), ippCmpEq),
                          ippStsNullPtrErr);
                EXPECT_EQ(i_run(a.data(), a.step, Constant ? values : a.data(), Constant ? 0 : a.step, d.data(), d.step,
                                IppiSize{0, 2}, ippCmpEq),
                          ippStsSizeErr);
                // A step of 2 bytes cannot hold a row of 3 marks.
                EXPECT_EQ(i_run(a.data(), a.step, Constant ? values : a.data(), Constant ? 0 : a.step, d.data(), 2,
                                a.roi(), ippCmpEq),
                          ippStsStepErr);
            }};
}

// The adapters bring three argument lists to the signature compareCase expects. This one passes
// both images with their steps.
#define TWO(F, T) [](const T* a, int as, const T* b, int bs, Ipp8u* d, int ds, IppiSize r, IppCmpOp m) { return F(a, as, b, bs, d, ds, r, m); }
// Single-channel constants travel by value, so the first entry of the array is read here.
#define ONE(F, T) [](const T* a, int as, const T* v, int, Ipp8u* d, int ds, IppiSize r, IppCmpOp m) { return F(a, as, *v, d, ds, r, m); }
// Multi-channel constants travel as a pointer to one value a channel.
#define MANY(F, T) [](const T* a, int as, const T* v, int, Ipp8u* d, int ds, IppiSize r, IppCmpOp m) { return F(a, as, v, d, ds, r, m); }

// The third template argument must agree with the adapter: false with TWO, true with ONE or MANY.
// Otherwise the expected marks would be worked out from another second operand than the one the
// function got.
INSTANTIATE_TEST_SUITE_P(
    Variants, IppiCompare,
    ::testing::Values(compareCase<Ipp8u, 1, false>("Compare_8u_C1R", TWO(ippiCompare_8u_C1R, Ipp8u)),
                      compareCase<Ipp16u, 1, false>("Compare_16u_C1R", TWO(ippiCompare_16u_C1R, Ipp16u)),
                      compareCase<Ipp16s, 1, false>("Compare_16s_C1R", TWO(ippiCompare_16s_C1R, Ipp16s)),
                      compareCase<Ipp32f, 1, false>("Compare_32f_C1R", TWO(ippiCompare_32f_C1R, Ipp32f)),
                      compareCase<Ipp8u, 3, false>("Compare_8u_C3R", TWO(ippiCompare_8u_C3R, Ipp8u)),
                      compareCase<Ipp8u, 4, false>("Compare_8u_C4R", TWO(ippiCompare_8u_C4R, Ipp8u)),
                      compareCase<Ipp8u, 1, true>("CompareC_8u_C1R", ONE(ippiCompareC_8u_C1R, Ipp8u)),
                      compareCase<Ipp16u, 1, true>("CompareC_16u_C1R", ONE(ippiCompareC_16u_C1R, Ipp16u)),
                      compareCase<Ipp16s, 1, true>("CompareC_16s_C1R", ONE(ippiCompareC_16s_C1R, Ipp16s)),
                      compareCase<Ipp32f, 1, true>("CompareC_32f_C1R", ONE(ippiCompareC_32f_C1R, Ipp32f)),
                      compareCase<Ipp8u, 3, true>("CompareC_8u_C3R", MANY(ippiCompareC_8u_C3R, Ipp8u)),
                      compareCase<Ipp8u, 4, true>("CompareC_8u_C4R", MANY(ippiCompareC_8u_C4R, Ipp8u))),
    [](const ::testing::TestParamInfo<Case>& i_info) { return i_info.param.name; });

// A comparison built as the negation of its opposite, such as "not less" for greater-or-equal,
// would mark the whole plane here, since NaN is not less than anything either.
TEST(IppiCompareC32f, ANaNConstantMatchesNothing)
{
    Plane<Ipp32f> a(9, 2, 1);
    Plane<Ipp8u> d(9, 2, 1);
    fillSmall(a, 5, 4);
    for (IppCmpOp mode : {ippCmpLess, ippCmpLessEq, ippCmpEq, ippCmpGreaterEq, ippCmpGreater}) {
        SCOPED_TRACE(int(mode));
        ASSERT_EQ(ippiCompareC_32f_C1R(a.data(), a.step, std::numeric_limits<float>::quiet_NaN(), d.data(), d.step, a.roi(), mode),
                  ippStsNoErr);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(d.at(x, y, 0), 0);
    }
}

// The rule is |a - b| <= eps, checked for the image form and the constant form with the same pair
// of numbers.
TEST(IppiCompareEqualEps, WithinTheToleranceBothEndsIncluded)
{
    struct Row { const char* name; float a, b, eps; int want; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The literal 1.0000001f rounds to the next float above 1, so eps 0 must reject it. The pair 0
    // and 0.5 differs by exactly eps and is accepted. Infinity less infinity is NaN, which fails
    // the comparison, so equal infinities give 0.
    const Row rows[] = {
        {"equal, eps 0", 1.0f, 1.0f, 0.0f, 255}, {"apart, eps 0", 1.0f, 1.0000001f, 0.0f, 0},
        {"0.4 within 0.5", 1.0f, 1.4f, 0.5f, 255}, {"0.6 beyond 0.5", 1.0f, 1.6f, 0.5f, 0},
        {"exactly eps", 0.0f, 0.5f, 0.5f, 255}, {"NaN", nan, 1.0f, 10.0f, 0},
        {"NaN eps", 1.0f, 1.0f, nan, 0}, {"infinities", INFINITY, INFINITY, 1.0f, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // One pair fills the plane. As 19 is no multiple of 4, 8 or 16, code working in such
        // vectors has a tail to finish, and the tail must agree with the rest.
        Plane<Ipp32f> a(19, 2, 1), b(19, 2, 1, 12);
        Plane<Ipp8u> d(19, 2, 1, 5), dc(19, 2, 1, 1);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 19; ++x) {
                a.at(x, y, 0) = r.a;
                b.at(x, y, 0) = r.b;
            }
        ASSERT_EQ(ippiCompareEqualEps_32f_C1R(a.data(), a.step, b.data(), b.step, d.data(), d.step, a.roi(), r.eps), ippStsNoErr);
        ASSERT_EQ(ippiCompareEqualEpsC_32f_C1R(a.data(), a.step, r.b, dc.data(), dc.step, a.roi(), r.eps), ippStsNoErr);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 19; ++x) {
                EXPECT_EQ(d.at(x, y, 0), r.want);
                EXPECT_EQ(dc.at(x, y, 0), r.want);
            }
        EXPECT_TRUE(d.padIntact());
        EXPECT_TRUE(dc.padIntact());
    }
    Plane<Ipp32f> a(3, 2, 1);
    Plane<Ipp8u> d(3, 2, 1);
    EXPECT_EQ(ippiCompareEqualEps_32f_C1R(a.data(), a.step, a.data(), 0, d.data(), d.step, a.roi(), 1), ippStsStepErr);
    EXPECT_EQ(ippiCompareEqualEpsC_32f_C1R(nullptr, a.step, 0, d.data(), d.step, a.roi(), 1), ippStsNullPtrErr);
}

// Views off the element grid: a start or a step that is no whole number of
// elements, legal for callers. Each element is compared as it lies, the
// marks are the scalar rule's, and no pad or lead is written.
struct OffGridView
{
    // Both count bytes: lead shifts the first element, pad is what follows a row's elements.
    int lead, pad;
};
// The rows cover a shifted start with a step left whole, a step that drifts from row to row, and
// both. A lead of 2 is a whole 16-bit element but half of a 32-bit one.
const OffGridView kOffGridViews[] = {{1, 4}, {0, 1}, {3, 1}, {2, 3}};

// Gives 0 to 4, with NaN strewn in for floats. On row 0, seed 1 puts NaN at x = 5 (25 + 1 = 26,
// and 26 % 11 = 4) and seed 2 at x = 7, so the two planes have their NaNs at different pixels.
template <typename T>
T offGridValue(int x, int y, int seed)
{
    if (std::is_floating_point<T>::value && (x * 5 + y + seed) % 11 == 4)
        return std::numeric_limits<T>::quiet_NaN();
    return T((x * 7 + y * 3 + seed) % 5);
}

template <typename T>
using CompareTwo = IppStatus (*)(const T*, int, const T*, int, Ipp8u*, int, IppiSize, IppCmpOp);

// 33 and 67 are one and three past 32 and 64, which leaves short tails, and 1 and 7 are shorter
// than a vector of eight elements.
template <typename T>
void compareOffTheGrid(const char* name, CompareTwo<T> run)
{
    for (int width : {1, 7, 33, 67})
        for (const OffGridView& va : kOffGridViews)
            for (const OffGridView& vb : kOffGridViews) {
                SCOPED_TRACE(std::string(name) + " width " + std::to_string(width) + " leads " + std::to_string(va.lead) + ","
                             + std::to_string(vb.lead) + " pads " + std::to_string(va.pad) + "," + std::to_string(vb.pad));
                Plane<T> a(width, 3, 1, va.pad, va.lead), b(width, 3, 1, vb.pad, vb.lead);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < width; ++x) {
                        // Values go in and out by set and get, since binding a reference to a
                        // misaligned element, as at would need, is undefined behaviour.
                        a.set(x, y, 0, offGridValue<T>(x, y, 1));
                        b.set(x, y, 0, offGridValue<T>(x, y, 2));
                    }
                for (IppCmpOp mode : {ippCmpLess, ippCmpLessEq, ippCmpEq, ippCmpGreaterEq, ippCmpGreater}) {
                    SCOPED_TRACE(int(mode));
                    // A fresh plane for each mode keeps marks of the mode before from standing in
                    // for missing ones; the destination's start is shifted as well.
                    Plane<Ipp8u> d(width, 3, 1, 3, vb.lead);
                    ASSERT_EQ(run(a.data(), a.step, b.data(), b.step, d.data(), d.step, a.roi(), mode), ippStsNoErr);
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < width; ++x)
                            ASSERT_EQ(d.get(x, y, 0), holds(mode, a.get(x, y, 0), b.get(x, y, 0)) ? 255 : 0) << x << "," << y;
                    ASSERT_TRUE(d.padIntact());
                }
            }
}

TEST(IppiCompareTwoImages, ViewsOffTheElementGridMarkWhereTheRuleHolds)
{
    compareOffTheGrid<Ipp16u>("Compare_16u_C1R", ippiCompare_16u_C1R);
    compareOffTheGrid<Ipp16s>("Compare_16s_C1R", ippiCompare_16s_C1R);
    compareOffTheGrid<Ipp32f>("Compare_32f_C1R", ippiCompare_32f_C1R);
}

TEST(IppiCompareEqualEps, ViewsOffTheElementGridMarkWhereTheRuleHolds)
{
    for (int width : {1, 7, 33, 67})
        for (const OffGridView& va : kOffGridViews)
            for (const OffGridView& vb : kOffGridViews) {
                SCOPED_TRACE("width " + std::to_string(width) + " leads " + std::to_string(va.lead) + "," + std::to_string(vb.lead)
                             + " pads " + std::to_string(va.pad) + "," + std::to_string(vb.pad));
                Plane<Ipp32f> a(width, 3, 1, va.pad, va.lead), b(width, 3, 1, vb.pad, vb.lead);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < width; ++x) {
                        // Halving is exact in float. With seeds 1 and 2, b is a + 0.5, or 0 where
                        // a is 2, so the difference is exactly eps or 2.0 and the inclusive bound
                        // is tested directly.
                        a.set(x, y, 0, offGridValue<Ipp32f>(x, y, 1) * 0.5f);
                        b.set(x, y, 0, offGridValue<Ipp32f>(x, y, 2) * 0.5f);
                    }
                // Against the constant 1.0, the values 0.5, 1.0 and 1.5 are marked and 0 and 2.0
                // are not.
                const float eps = 0.5f, value = 1.0f;
                Plane<Ipp8u> d(width, 3, 1, 3, vb.lead), dc(width, 3, 1, 1, va.lead);
                ASSERT_EQ(ippiCompareEqualEps_32f_C1R(a.data(), a.step, b.data(), b.step, d.data(), d.step, a.roi(), eps), ippStsNoErr);
                ASSERT_EQ(ippiCompareEqualEpsC_32f_C1R(a.data(), a.step, value, dc.data(), dc.step, a.roi(), eps), ippStsNoErr);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < width; ++x) {
                        ASSERT_EQ(d.get(x, y, 0), std::fabs(a.get(x, y, 0) - b.get(x, y, 0)) <= eps ? 255 : 0) << x << "," << y;
                        ASSERT_EQ(dc.get(x, y, 0), std::fabs(a.get(x, y, 0) - value) <= eps ? 255 : 0) << "constant " << x << "," << y;
                    }
                ASSERT_TRUE(d.padIntact());
                ASSERT_TRUE(dc.padIntact());
            }
}

} // namespace

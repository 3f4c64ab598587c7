// Bitwise primitives of the kit: and, or, xor of two images and with a
// constant, not, and the bit shifts, every entry point against a scalar
// rule on padded planes.
#include "kitFill.h"
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using kitfill::fillBits;
using kitplane::Plane;

// Chooses the scalar rule for a case; it must agree with the entry points named in the same table
// row.
enum Op
{
    And,
    Or,
    Xor
};

// The operands are promoted to int for the bit operation, so each result is cast back to T to
// compare as a pixel.
template <typename T>
T rule(Op op, T a, T b)
{
    return op == And ? T(a & b) : op == Or ? T(a | b) : T(a ^ b);
}

// A test reduced to a name and a closure, which lets cases of different pixel types and channel
// counts share one fixture.
struct Case
{
    std::string name;
    std::function<void()> check;
};

// Holds no state: each check builds its own images, so cases do not depend on each other or on
// their order.
class IppiLogic : public ::testing::TestWithParam<Case>
{
};

// All the suites instantiated below run through this one body. A failed ASSERT inside a check
// returns from the closure and so ends that case.
TEST_P(IppiLogic, EveryPixelFollowsTheRuleAndThePadStays)
{
    GetParam().check();
}

// Becomes part of the test's name, so names must be unique within a suite and use only letters,
// digits and underscores.
std::string caseName(const ::testing::TestParamInfo<Case>& i_info)
{
    return i_info.param.name;
}

// ---- two images ----

template <typename T, int C>
using Copying2 = IppStatus (*)(const T*, int, const T*, int, T*, int, IppiSize);
// The second image is both operand and result. C does not appear in the signature, so it has to be
// given explicitly and cannot be deduced.
template <typename T, int C>
using InPlace2 = IppStatus (*)(const T*, int, T*, int, IppiSize);

// Builds one case that compares the copying and the in-place form with the same rule and then
// tries bad arguments. The closure captures by value because it runs long after this function has
// returned.
template <typename T, int C>
Case twoImages(const char* i_name, Op i_op, Copying2<T, C> i_copy, InPlace2<T, C> i_inPlace)
{
    return {i_name, [=] {
                // b and d are built with differing last arguments, so a call that mixes up the
                // steps of its three images does not pass by luck.
                Plane<T> a(37, 5, C), b(37, 5, C, 12), d(37, 5, C, 4);
                // The two fills take different second arguments: if a and b were equal, and would
                // give the same as or, and xor would be 0 everywhere.
                fillBits(a, 1);
                fillBits(b, 2);
                ASSERT_EQ(i_copy(a.data(), a.step, b.data(), b.step, d.data(), d.step, a.roi()), ippStsNoErr);
                // The in-place form overwrites its second operand, so it runs on io and not on b,
                // which the rule below still reads.
                Plane<T> io = b;
                ASSERT_EQ(i_inPlace(a.data(), a.step, io.data(), io.step, a.roi()), ippStsNoErr);
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 37; ++x)
                        for (int c = 0; c < C; ++c) {
                            const T want = rule(i_op, a.at(x, y, c), b.at(x, y, c));
                            ASSERT_EQ(d.at(x, y, c), want) << x << "," << y << "," << c;
                            ASSERT_EQ(io.at(x, y, c), want) << x << "," << y << "," << c;
                        }
                EXPECT_TRUE(d.padIntact());
                EXPECT_TRUE(io.padIntact());
                // Taken after the good call, so that the last line can show that the rejected
                // calls wrote nothing to the destination.
                const std::vector<unsigned char> kept = d.bytes;
                // Each call has a single fault, so the expected status does not depend on the
                // order in which arguments are checked: a null source, a width of 0, then a step
                // of 1 byte, too short for 37 pixels.
                EXPECT_EQ(i_copy(nullptr, a.step, b.data(), b.step, d.data(), d.step, a.roi()), ippStsNullPtrErr);
                EXPECT_EQ(i_copy(a.data(), a.step, b.data(), b.step, d.data(), d.step, IppiSize{0, 5}), ippStsSizeErr);
                EXPECT_EQ(i_copy(a.data(), a.step, b.data(), 1, d.data(), d.step, a.roi()), ippStsStepErr);
                EXPECT_EQ(d.bytes, kept);
            }};
}

// Each row gives the pixel type and channel count, then the copying form before the in-place one.
// The channel count also sets how many values per pixel are compared, so it must fit the entry
// points.
INSTANTIATE_TEST_SUITE_P(
    TwoImages, IppiLogic,
    ::testing::Values(twoImages<Ipp8u, 1>("And_8u_C1", And, ippiAnd_8u_C1R, ippiAnd_8u_C1IR),
                      twoImages<Ipp8u, 3>("And_8u_C3", And, ippiAnd_8u_C3R, ippiAnd_8u_C3IR),
                      twoImages<Ipp8u, 4>("And_8u_C4", And, ippiAnd_8u_C4R, ippiAnd_8u_C4IR),
                      twoImages<Ipp16u, 1>("And_16u_C1", And, ippiAnd_16u_C1R, ippiAnd_16u_C1IR),
                      twoImages<Ipp8u, 1>("Or_8u_C1", Or, ippiOr_8u_C1R, ippiOr_8u_C1IR),
                      twoImages<Ipp8u, 3>("Or_8u_C3", Or, ippiOr_8u_C3R, ippiOr_8u_C3IR),
                      twoImages<Ipp8u, 4>("Or_8u_C4", Or, ippiOr_8u_C4R, ippiOr_8u_C4IR),
                      twoImages<Ipp16u, 1>("Or_16u_C1", Or, ippiOr_16u_C1R, ippiOr_16u_C1IR),
                      twoImages<Ipp8u, 1>("Xor_8u_C1", Xor, ippiXor_8u_C1R, ippiXor_8u_C1IR),
                      twoImages<Ipp8u, 3>("Xor_8u_C3", Xor, ippiXor_8u_C3R, ippiXor_8u_C3IR),
                      twoImages<Ipp8u, 4>("Xor_8u_C4", Xor, ippiXor_8u_C4R, ippiXor_8u_C4IR),
                      twoImages<Ipp16u, 1>("Xor_16u_C1", Xor, ippiXor_16u_C1R, ippiXor_16u_C1IR)),
    caseName);

// ---- not ----

template <int C>
Case notCase(const char* i_name, IppStatus (*i_copy)(const Ipp8u*, int, Ipp8u*, int, IppiSize),
             IppStatus (*i_inPlace)(Ipp8u*, int, IppiSize))
{
    // Follows the same plan as the two-image case with a single operand: the copying form writes
    // to d, the in-place form to io, and s is kept for the expected values.
    return {i_name, [=] {
                Plane<Ipp8u> s(29, 4, C), d(29, 4, C, 3);
                fillBits(s, 5);
                ASSERT_EQ(i_copy(s.data(), s.step, d.data(), d.step, s.roi()), ippStsNoErr);
                Plane<Ipp8u> io = s;
                ASSERT_EQ(i_inPlace(io.data(), io.step, io.roi()), ippStsNoErr);
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 29; ++x)
                        for (int c = 0; c < C; ++c) { // the fourth of C4 too
                            // ~ works on int, so the cast drops the upper bits: 0x0F becomes
                            // 0xFFFFFFF0 and then 0xF0.
                            ASSERT_EQ(d.at(x, y, c), Ipp8u(~s.at(x, y, c)));
                            ASSERT_EQ(io.at(x, y, c), Ipp8u(~s.at(x, y, c)));
                        }
                EXPECT_TRUE(d.padIntact());
                EXPECT_TRUE(io.padIntact());
                // The null goes to the in-place form and the step of 0 to the copying one; the
                // other arguments stay valid, so each status has one cause.
                EXPECT_EQ(i_inPlace(nullptr, io.step, io.roi()), ippStsNullPtrErr);
                EXPECT_EQ(i_copy(s.data(), 0, d.data(), d.step, s.roi()), ippStsStepErr);
            }};
}

INSTANTIATE_TEST_SUITE_P(Not, IppiLogic,
                         ::testing::Values(notCase<1>("Not_8u_C1", ippiNot_8u_C1R, ippiNot_8u_C1IR),
                                           notCase<3>("Not_8u_C3", ippiNot_8u_C3R, ippiNot_8u_C3IR),
                                           notCase<4>("Not_8u_C4", ippiNot_8u_C4R, ippiNot_8u_C4IR)),
                         caseName);

// ---- with a constant: one value per channel ----

// The C1 entry points take the value itself, the others an array: both
// become a call with an array here.
template <typename T, int C, typename V>
using ConstCopy = std::function<IppStatus(const T*, int, const V*, T*, int, IppiSize)>;
// V is separate from T because shift counts are Ipp32u whatever the pixel type, while the logic
// constants have the type of the pixel.
template <typename T, int C, typename V>
using ConstInPlace = std::function<IppStatus(const V*, T*, int, IppiSize)>;

// Shared by the logic and shift cases: runs both forms on the same source and compares every
// channel with i_rule. i_values must hold at least C entries. A failed ASSERT returns only to the
// calling closure, which then carries on.
template <typename T, int C, typename V, typename Rule>
void checkConst(ConstCopy<T, C, V> i_copy, ConstInPlace<T, C, V> i_inPlace, const V* i_values, Rule i_rule, int i_pad)
{
    Plane<T> s(33, 4, C), d(33, 4, C, i_pad);
    fillBits(s, 9);
    ASSERT_EQ(i_copy(s.data(), s.step, i_values, d.data(), d.step, s.roi()), ippStsNoErr);
    Plane<T> io = s;
    ASSERT_EQ(i_inPlace(i_values, io.data(), io.step, io.roi()), ippStsNoErr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 33; ++x)
            for (int c = 0; c < C; ++c) {
                // Each channel has its own constant, so an entry point that applied the first one
                // to all channels would fail wherever the results differ.
                const T want = i_rule(s.at(x, y, c), i_values[c]);
                ASSERT_EQ(d.at(x, y, c), want) << x << "," << y << "," << c;
                ASSERT_EQ(io.at(x, y, c), want) << x << "," << y << "," << c;
            }
    EXPECT_TRUE(d.padIntact());
    EXPECT_TRUE(io.padIntact());
    // Only the in-place form is given bad arguments here: a null image, then a height of 0.
    EXPECT_EQ(i_inPlace(i_values, nullptr, io.step, io.roi()), ippStsNullPtrErr);
    EXPECT_EQ(i_inPlace(i_values, io.data(), io.step, IppiSize{33, 0}), ippStsSizeErr);
}

template <typename T, int C>
Case logicConst(const char* i_name, Op i_op, ConstCopy<T, C, T> i_copy, ConstInPlace<T, C, T> i_inPlace)
{
    return {i_name, [=] {
                // Values with the top bit set.
                T values[4];
                for (int c = 0; c < 4; ++c) {
                    // The shift gives each channel another pattern. On a little-endian machine the
                    // 8 bit constants are 0x5B, 0xB5, 0x69 and 0xD1; the full 32 bit value for
                    // channel 0 is 0xDA5A5A5B.
                    const std::uint32_t bits = 0x80000001u ^ (0x5A5A5A5Au << c);
                    // Takes the first sizeof(T) bytes as they are, so one pattern serves all pixel
                    // types and no out-of-range value is converted to the signed one.
                    std::memcpy(&values[c], &bits, sizeof(T));
                }
                // The lambda turns the three-argument rule into the pixel and constant form that
                // checkConst calls.
                checkConst<T, C, T>(i_copy, i_inPlace, values, [=](T a, T v) { return rule(i_op, a, v); }, 8);
                // A destination step of no whole elements gives the same bytes
                // (the landed copying XorC of 8u and 16u take no such steps).
                if (i_op == Xor && sizeof(T) < 4)
                    return;
                // d is the reference with an ordinary step, and odd differs from it only in the
                // last argument. For 32 bit pixels its rows after the first may then start at
                // addresses that are not multiples of 4.
                Plane<T> s(33, 4, C), d(33, 4, C), odd(33, 4, C, 1);
                fillBits(s, 9);
                ASSERT_EQ(i_copy(s.data(), s.step, values, d.data(), d.step, s.roi()), ippStsNoErr);
                ASSERT_EQ(i_copy(s.data(), s.step, values, reinterpret_cast<T*>(odd.bytes.data()), odd.step, s.roi()),
                          ippStsNoErr);
                // The used bytes of one row: 132 for one channel of 32 bits, 99 for three of 8
                // bits. Rows are compared with memcmp because reading odd through a T pointer
                // could be misaligned.
                const std::size_t row = std::size_t(33) * C * sizeof(T);
                for (int y = 0; y < 4; ++y)
                    EXPECT_EQ(std::memcmp(d.bytes.data() + std::size_t(d.step) * y,
                                          odd.bytes.data() + std::size_t(odd.step) * y, row),
                              0)
                        << y;
                EXPECT_TRUE(odd.padIntact());
            }};
}

// Wraps a C1 entry point, which takes its constant by value, by reading the first array element.
// auto v lets the same macro serve pixel constants and Ipp32u shift counts.
#define ONE(F, T) [](const T* s, int ss, auto v, T* d, int ds, IppiSize r) { return F(s, ss, *v, d, ds, r); }
// Passes the array on whole for the entry points with one constant per channel.
#define MANY(F, T) [](const T* s, int ss, auto v, T* d, int ds, IppiSize r) { return F(s, ss, v, d, ds, r); }
// The in-place counterpart of ONE. The image parameter has a fixed type, so the null passed by
// checkConst arrives as a T*.
#define ONE_IR(F, T) [](auto v, T* d, int ds, IppiSize r) { return F(*v, d, ds, r); }
#define MANY_IR(F, T) [](auto v, T* d, int ds, IppiSize r) { return F(v, d, ds, r); }

// C1 rows need the ONE forms and C3 and C4 rows the MANY forms; the wrong one would pass a pointer
// for a value, or the reverse, and not compile.
INSTANTIATE_TEST_SUITE_P(
    WithConstant, IppiLogic,
    ::testing::Values(
        logicConst<Ipp8u, 1>("AndC_8u_C1", And, ONE(ippiAndC_8u_C1R, Ipp8u), ONE_IR(ippiAndC_8u_C1IR, Ipp8u)),
        logicConst<Ipp16u, 1>("AndC_16u_C1", And, ONE(ippiAndC_16u_C1R, Ipp16u), ONE_IR(ippiAndC_16u_C1IR, Ipp16u)),
        logicConst<Ipp32s, 1>("AndC_32s_C1", And, ONE(ippiAndC_32s_C1R, Ipp32s), ONE_IR(ippiAndC_32s_C1IR, Ipp32s)),
        logicConst<Ipp8u, 3>("AndC_8u_C3", And, MANY(ippiAndC_8u_C3R, Ipp8u), MANY_IR(ippiAndC_8u_C3IR, Ipp8u)),
        logicConst<Ipp8u, 4>("AndC_8u_C4", And, MANY(ippiAndC_8u_C4R, Ipp8u), MANY_IR(ippiAndC_8u_C4IR, Ipp8u)),
        logicConst<Ipp8u, 1>("OrC_8u_C1", Or, ONE(ippiOrC_8u_C1R, Ipp8u), ONE_IR(ippiOrC_8u_C1IR, Ipp8u)),
        logicConst<Ipp16u, 1>("OrC_16u_C1", Or, ONE(ippiOrC_16u_C1R, Ipp16u), ONE_IR(ippiOrC_16u_C1IR, Ipp16u)),
        logicConst<Ipp32s, 1>("OrC_32s_C1", Or, ONE(ippiOrC_32s_C1R, Ipp32s), ONE_IR(ippiOrC_32s_C1IR, Ipp32s)),
        logicConst<Ipp8u, 3>("OrC_8u_C3", Or, MANY(ippiOrC_8u_C3R, Ipp8u), MANY_IR(ippiOrC_8u_C3IR, Ipp8u)),
        logicConst<Ipp8u, 4>("OrC_8u_C4", Or, MANY(ippiOrC_8u_C4R, Ipp8u), MANY_IR(ippiOrC_8u_C4IR, Ipp8u)),
        logicConst<Ipp8u, 1>("XorC_8u_C1", Xor, ONE(ippiXorC_8u_C1R, Ipp8u), ONE_IR(ippiXorC_8u_C1IR, Ipp8u)),
        logicConst<Ipp16u, 1>("XorC_16u_C1", Xor, ONE(ippiXorC_16u_C1R, Ipp16u), ONE_IR(ippiXorC_16u_C1IR, Ipp16u)),
        logicConst<Ipp32s, 1>("XorC_32s_C1", Xor, ONE(ippiXorC_32s_C1R, Ipp32s), ONE_IR(ippiXorC_32s_C1IR, Ipp32s)),
        logicConst<Ipp8u, 3>("XorC_8u_C3", Xor, MANY(ippiXorC_8u_C3R, Ipp8u), MANY_IR(ippiXorC_8u_C3IR, Ipp8u)),
        logicConst<Ipp8u, 4>("XorC_8u_C4", Xor, MANY(ippiXorC_8u_C4R, Ipp8u), MANY_IR(ippiXorC_8u_C4IR, Ipp8u))),
    caseName);

// ---- shifts ----

// The defined rule: counts at or beyond the width give 0, the signed right
// shift keeps the sign.
template <typename T>
T shiftRule(T v, Ipp32u n, bool left)
{
    constexpr Ipp32u bits = 8 * sizeof(T);
    if (left) {
        // Besides giving the defined 0, this keeps the shift below within range: a count of 64 or
        // more on a 64 bit value would be undefined.
        if (n >= bits)
            return 0;
        // Going through the unsigned type keeps a negative value from being sign-extended. At most
        // 32 bits shifted by at most 31 fit in 64.
        const std::uint64_t wide = std::uint64_t(std::make_unsigned_t<T>(v)) << n;
        // The mask drops what was shifted past the width: for Ipp8u, 0x81 shifted by 1 is 0x102
        // and leaves 0x02.
        return T(std::make_unsigned_t<T>(wide & ((std::uint64_t(1) << bits) - 1)));
    }
    if (std::is_signed<T>::value) {
        // Once every bit is shifted out only the sign remains, so negative values end at -1 and
        // the others at 0.
        if (n >= bits)
            return v < 0 ? T(-1) : T(0);
        // floor(v / 2^n)
        const std::int64_t d = std::int64_t(1) << n;
        // Division rounds toward zero and is one too high for negative values that do not divide
        // evenly, which the next line corrects: -5 by 2 gives -2, and as -4 > -5 the result is -3.
        // -4 divides evenly and stays -2.
        const std::int64_t q = std::int64_t(v) / d;
        return T(q * d > std::int64_t(v) ? q - 1 : q);
    }
    // For unsigned values plain division is the shift: 200 at n = 3 gives 25. The width test comes
    // first, so a huge count never reaches the shift of 1.
    return n >= bits ? T(0) : T(std::uint64_t(v) / (std::uint64_t(1) << n));
}

// Runs the whole constant check once per count. i_left must match the direction of the entry
// points, since it alone picks the rule.
template <typename T, int C>
Case shiftCase(const char* i_name, bool i_left, ConstCopy<T, C, Ipp32u> i_copy, ConstInPlace<T, C, Ipp32u> i_inPlace)
{
    return {i_name, [=] {
                // The counts sit around the widths 8, 16 and 32. The large ones catch a count cut
                // down to its low bits, where 33 would act as 1, or read as signed, where
                // 4000000000 would be negative. Adding 3 to the largest still fits in 32 bits.
                const Ipp32u counts[] = {0, 1, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 255, 4000000000u};
                for (Ipp32u n : counts) {
                    SCOPED_TRACE(n);
                    // channel c shifts by n + c (C3/C4), so the channels differ
                    Ipp32u values[4] = {n, n + 1, n + 2, n + 3};
                    if (C == 1)
                        values[0] = n;
                    // With three channels and n = 7 the counts are 7, 8 and 9, so a single 8 bit
                    // pixel has channels on both sides of its width.
                    checkConst<T, C, Ipp32u>(i_copy, i_inPlace, values,
                                             [=](T a, Ipp32u k) { return shiftRule(a, k, i_left); }, 8);
                }
            }};
}

// Only the 32s right shift reaches the sign-keeping branch of the rule; the other right shifts
// work on unsigned pixels and fill with zeros.
INSTANTIATE_TEST_SUITE_P(
    Shifts, IppiLogic,
    ::testing::Values(
        shiftCase<Ipp8u, 1>("LShiftC_8u_C1", true, ONE(ippiLShiftC_8u_C1R, Ipp8u), ONE_IR(ippiLShiftC_8u_C1IR, Ipp8u)),
        shiftCase<Ipp16u, 1>("LShiftC_16u_C1", true, ONE(ippiLShiftC_16u_C1R, Ipp16u), ONE_IR(ippiLShiftC_16u_C1IR, Ipp16u)),
        shiftCase<Ipp32s, 1>("LShiftC_32s_C1", true, ONE(ippiLShiftC_32s_C1R, Ipp32s), ONE_IR(ippiLShiftC_32s_C1IR, Ipp32s)),
        shiftCase<Ipp8u, 3>("LShiftC_8u_C3", true, MANY(ippiLShiftC_8u_C3R, Ipp8u), MANY_IR(ippiLShiftC_8u_C3IR, Ipp8u)),
        shiftCase<Ipp8u, 4>("LShiftC_8u_C4", true, MANY(ippiLShiftC_8u_C4R, Ipp8u), MANY_IR(ippiLShiftC_8u_C4IR, Ipp8u)),
        shiftCase<Ipp8u, 1>("RShiftC_8u_C1", false, ONE(ippiRShiftC_8u_C1R, Ipp8u), ONE_IR(ippiRShiftC_8u_C1IR, Ipp8u)),
        shiftCase<Ipp16u, 1>("RShiftC_16u_C1", false, ONE(ippiRShiftC_16u_C1R, Ipp16u), ONE_IR(ippiRShiftC_16u_C1IR, Ipp16u)),
        shiftCase<Ipp32s, 1>("RShiftC_32s_C1", false, ONE(ippiRShiftC_32s_C1R, Ipp32s), ONE_IR(ippiRShiftC_32s_C1IR, Ipp32s)),
        shiftCase<Ipp8u, 3>("RShiftC_8u_C3", false, MANY(ippiRShiftC_8u_C3R, Ipp8u), MANY_IR(ippiRShiftC_8u_C3IR, Ipp8u)),
        shiftCase<Ipp8u, 4>("RShiftC_8u_C4", false, MANY(ippiRShiftC_8u_C4R, Ipp8u), MANY_IR(ippiRShiftC_8u_C4IR, Ipp8u))),
    caseName);

} // namespace

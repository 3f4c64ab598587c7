// The kit's arithmetic of two images, absolute differences and
// accumulation: every entry point against one scalar rule on padded planes
// (pad bytes untouched), the quotient's zero rule and warning, and the
// arguments each refuses without writing.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using kitplane::Plane;

enum Op { Add, Sub, Mul, Div, AbsDiff };

// b op a (the second source is the minuend and the dividend), times 2^-n,
// nearest with ties to even, saturated; a zero divisor gives the top for a
// positive dividend, the bottom for a negative one and 0 for 0 / 0.
template <typename T>
long long twoRule(long long a, long long b, Op op, int n)
{
    constexpr long long top = std::numeric_limits<T>::max(), bottom = std::numeric_limits<T>::lowest();
    // Settled before any scaling, so a zero divisor gives the same result at every n: for Ipp8u 9
    // / 0 is 255 and 0 / 0 is 0, even with n = 17.
    if (op == Div && a == 0)
        return b > 0 ? top : (b < 0 ? bottom : 0);
    // Sums, differences and products are exact in long long, the largest being 65535 * 65535,
    // which needs 32 bits. Div gets a 0 here and its real value in the next step.
    long double x = op == Add ? b + a : op == Sub ? b - a : op == Mul ? b * a : op == AbsDiff ? std::llabs(a - b) : 0;
    if (op == Div)
        x = static_cast<long double>(b) / static_cast<long double>(a);
    // A positive n divides by 2^n, a negative one multiplies. nearbyint follows the current
    // rounding mode, by default nearest with ties to even: 9 + 1 with n = 2 is 2.5 and gives 2, 13
    // + 1 is 3.5 and gives 4.
    const long double r = std::nearbyint(std::ldexp(x, -n));
    // The limits are compared before the cast, so just a value strictly inside the range of T is
    // converted: an Ipp8u sum of 200 with n = -1 becomes 400 and comes back as 255.
    return r <= bottom ? bottom : (r >= top ? top : static_cast<long long>(r));
}

// Every entry point as a copying call; an in-place form gets the second
// source copied into the destination and the first as its source.
template <typename T>
using TwoFn = std::function<IppStatus(const T* a, int as, const T* b, int bs, T* d, int ds, IppiSize, int)>;

// One row of a test table. The op picks the scalar rule, channels sizes the planes, and inPlace
// tells runTwo how to hand over the second source, so it must match the macro that built run.
template <typename T>
struct TwoEntry
{
    const char* name;
    int channels;
    Op op;
    bool inPlace;
    TwoFn<T> run;
};

template <typename T>
IppStatus runTwo(const TwoEntry<T>& e, Plane<T>& a, Plane<T>& b, Plane<T>& dst, int n)
{
    if (!e.inPlace)
        return e.run(a.data(), a.step, b.data(), b.step, dst.data(), dst.step, a.roi(), n);
    // Row by row, because the two planes may have different steps. Pad bytes are left out of the
    // copy, so dst keeps its own pattern there and padIntact can still show a stray write.
    for (int y = 0; y < b.height; ++y)
        std::memcpy(dst.row(y), b.row(y), std::size_t(b.width) * b.channels * sizeof(T));
    return e.run(a.data(), a.step, nullptr, 0, dst.data(), dst.step, a.roi(), n);
}

// 8-bit: every pair (a = x, b = y, the channels shifted against each other);
// 16-bit: every value as a against a scrambled b, the corners included.
template <typename T>
void fillPairs(Plane<T>& a, Plane<T>& b)
{
    const long long lowest = std::numeric_limits<T>::lowest();
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < a.channels; ++c) {
                // Shifting modulo 256 only reorders the 256 columns or rows, so each channel still
                // meets all 65536 pairs. The shifts differ by channel, so mixed-up channels show:
                // at (0, 0) channel 0 holds a = 0, b = 0 and channel 1 holds a = 37, b = 101.
                if (sizeof(T) == 1) {
                    a.at(x, y, c) = T((x + 37 * c) % 256);
                    b.at(x, y, c) = T((y + 101 * c) % 256);
                } else {
                    // Kept in long long because i reaches 65535, and its product with 40503 below,
                    // about 2.65e9, is more than a 32-bit int holds.
                    const long long i = y * 256LL + x;
                    a.at(x, y, c) = T(lowest + i);
                    // The odd factor makes the 256 values of a row differ, and the mask keeps 16
                    // bits. For Ipp16u at x = 0, y = 1 the index is 256 and b is (256 * 40503 +
                    // 12345) & 0xFFFF = 26425.
                    b.at(x, y, c) = T(lowest + ((i * 40503 + 12345 * (y % 3)) & 0xFFFF));
                }
            }
    // As (a, b), k = 0 to 3 gives (top, bottom), (top, top), (bottom, bottom) and (bottom, top).
    // They overwrite the first pixels of row 255, so both planes must be 256 rows high.
    if (sizeof(T) == 2)
        for (int k = 0; k < 4; ++k) {
            a.at(k, 255, 0) = k < 2 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
            b.at(k, 255, 0) = k % 2 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
        }
}

// Looks at the pixels and not at the pad bytes, since a zero in the padding is no divisor and must
// not change the status checkValues expects.
template <typename T>
bool anyZero(Plane<T>& a)
{
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width * a.channels; ++x)
            if (a.row(y)[x] == 0)
                return true;
    return false;
}

template <typename T>
void checkValues(const TwoEntry<T>& e, const std::vector<int>& scales)
{
    SCOPED_TRACE(e.name);
    Plane<T> a(256, 256, e.channels), b(256, 256, e.channels, 4);
    fillPairs(a, b);
    const std::vector<unsigned char> aBefore = a.bytes, bBefore = b.bytes;
    // One zero divisor anywhere in the ROI turns the status of the whole call into
    // ippStsDivByZero. That is a warning: the quotients are still written, and the loop below
    // compares them like any others.
    const IppStatus want = e.op == Div && anyZero(a) ? ippStsDivByZero : ippStsNoErr;
    for (int n : scales) {
        SCOPED_TRACE(::testing::Message() << "scale " << n);
        // A new destination for each scale, so that pixels left over from the previous scale
        // cannot pass for results of this one.
        Plane<T> dst(256, 256, e.channels, 12);
        ASSERT_EQ(runTwo(e, a, b, dst, n), want);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                for (int c = 0; c < e.channels; ++c)
                    ASSERT_EQ(dst.at(x, y, c), twoRule<T>(a.at(x, y, c), b.at(x, y, c), e.op, n))
                        << "a " << a.at(x, y, c) << " b " << b.at(x, y, c) << " channel " << c;
        EXPECT_TRUE(dst.padIntact());
    }
    EXPECT_EQ(a.bytes, aBefore);
    EXPECT_EQ(b.bytes, bBefore);
}

template <typename T>
void checkRefusals(const TwoEntry<T>& e)
{
    SCOPED_TRACE(e.name);
    Plane<T> a(4, 3, e.channels), b(4, 3, e.channels), dst(4, 3, e.channels);
    const std::vector<unsigned char> before = dst.bytes;
    const IppiSize roi = a.roi();
    // One byte less than a row of four pixels: 11 for three channels of bytes, 7 for one channel
    // of 16 bits.
    const int tight = 4 * e.channels * int(sizeof(T)) - 1;
    EXPECT_EQ(e.run(nullptr, a.step, b.data(), b.step, dst.data(), dst.step, roi, 0), ippStsNullPtrErr);
    EXPECT_EQ(e.run(a.data(), a.step, b.data(), b.step, nullptr, dst.step, roi, 0), ippStsNullPtrErr);
    EXPECT_EQ(e.run(a.data(), a.step, b.data(), b.step, dst.data(), dst.step, IppiSize{0, 3}, 0), ippStsSizeErr);
    EXPECT_EQ(e.run(a.data(), a.step, b.data(), b.step, dst.data(), dst.step, IppiSize{4, -1}, 0), ippStsSizeErr);
    EXPECT_EQ(e.run(a.data(), tight, b.data(), b.step, dst.data(), dst.step, roi, 0), ippStsStepErr);
    EXPECT_EQ(e.run(a.data(), a.step, b.data(), b.step, dst.data(), tight, roi, 0), ippStsStepErr);
    // An in-place row has no second source to spoil: its wrapper drops the pointer and the step,
    // so such a call would be a valid one and would write to dst.
    if (!e.inPlace) {
        EXPECT_EQ(e.run(a.data(), a.step, nullptr, b.step, dst.data(), dst.step, roi, 0), ippStsNullPtrErr);
        EXPECT_EQ(e.run(a.data(), a.step, b.data(), tight, dst.data(), dst.step, roi, 0), ippStsStepErr);
    }
    // Compared once, after the last refused call, so a write by any of them shows here, in the pad
    // bytes as well.
    EXPECT_EQ(dst.bytes, before);
}

#define COPY(T, FN) [](const T* a, int as, const T* b, int bs, T* d, int ds, IppiSize r, int n) { return FN(a, as, b, bs, d, ds, r, n); }
#define IN_PLACE(T, FN) [](const T* a, int as, const T*, int, T* d, int ds, IppiSize r, int n) { return FN(a, as, d, ds, r, n); }
// The scale is dropped, but twoRule would still apply it, so rows built with this macro must be
// run with scale 0 alone.
#define UNSCALED(T, FN) [](const T* a, int as, const T* b, int bs, T* d, int ds, IppiSize r, int) { return FN(a, as, b, bs, d, ds, r); }

// Expands to eight table rows, a copying and an in-place form of each operation. SUFFIX is used
// both as text and as part of the function name: 8u_C3 gives the row "Add_8u_C3IRSfs" and the
// function ippiAdd_8u_C3IRSfs. There is no comma at the end, so the table supplies it.
#define FOUR_OPS(T, SUFFIX, CH)                                                                                   \
    {"Add_" #SUFFIX "RSfs", CH, Add, false, COPY(T, ippiAdd_##SUFFIX##RSfs)},                                      \
        {"Add_" #SUFFIX "IRSfs", CH, Add, true, IN_PLACE(T, ippiAdd_##SUFFIX##IRSfs)},                             \
        {"Sub_" #SUFFIX "RSfs", CH, Sub, false, COPY(T, ippiSub_##SUFFIX##RSfs)},                                  \
        {"Sub_" #SUFFIX "IRSfs", CH, Sub, true, IN_PLACE(T, ippiSub_##SUFFIX##IRSfs)},                             \
        {"Mul_" #SUFFIX "RSfs", CH, Mul, false, COPY(T, ippiMul_##SUFFIX##RSfs)},                                  \
        {"Mul_" #SUFFIX "IRSfs", CH, Mul, true, IN_PLACE(T, ippiMul_##SUFFIX##IRSfs)},                             \
        {"Div_" #SUFFIX "RSfs", CH, Div, false, COPY(T, ippiDiv_##SUFFIX##RSfs)},                                  \
        {"Div_" #SUFFIX "IRSfs", CH, Div, true, IN_PLACE(T, ippiDiv_##SUFFIX##IRSfs)}

TEST(IppiArithImages8u, EveryPairOfBytesAgainstTheRule)
{
    const TwoEntry<Ipp8u> entries[] = {
        FOUR_OPS(Ipp8u, 8u_C1, 1),
        FOUR_OPS(Ipp8u, 8u_C3, 3),
        FOUR_OPS(Ipp8u, 8u_C4, 4),
        {"AbsDiff_8u_C1R", 1, AbsDiff, false, UNSCALED(Ipp8u, ippiAbsDiff_8u_C1R)},
        {"AbsDiff_8u_C3R", 3, AbsDiff, false, UNSCALED(Ipp8u, ippiAbsDiff_8u_C3R)},
    };
    for (const auto& e : entries) {
        // The scales go past both ends of the type. With 17 even 255 * 255 = 65025 is under half
        // of 2^17 and rounds to 0; with -9 a sum of 1 becomes 512 and saturates, while the
        // quotient 1 / 255 becomes 2.008 and gives 2.
        checkValues<Ipp8u>(e, e.op == AbsDiff ? std::vector<int>{0} : std::vector<int>{0, 1, 2, 7, 8, 17, -1, -9});
        checkRefusals(e);
    }
}

TEST(IppiArithImages16, EveryValueAgainstTheRule)
{
    const TwoEntry<Ipp16u> unsignedEntries[] = {
        FOUR_OPS(Ipp16u, 16u_C1, 1),
        {"AbsDiff_16u_C1R", 1, AbsDiff, false, UNSCALED(Ipp16u, ippiAbsDiff_16u_C1R)},
    };
    for (const auto& e : unsignedEntries) {
        // For the largest product, 65535 * 65535, scale 16 gives 65534, scale 31 gives 1.99997 and
        // so 2, and scale 33 gives just under a half and so 0.
        checkValues<Ipp16u>(e, e.op == AbsDiff ? std::vector<int>{0} : std::vector<int>{0, 1, 3, 15, 16, 31, 33, -1, -17});
        checkRefusals(e);
    }
    const TwoEntry<Ipp16s> signedEntries[] = {FOUR_OPS(Ipp16s, 16s_C1, 1)};
    for (const auto& e : signedEntries) {
        // At scale 31 the corner pair -32768 * -32768 = 2^30 is exactly a half, a tie that must go
        // to the even 0 and not to 1.
        checkValues<Ipp16s>(e, {0, 1, 3, 16, 31, 33, -1, -17});
        checkRefusals(e);
    }
}

TEST(IppiArithImages8u, AQuotientWithoutAZeroDivisorIsNoWarning)
{
    Plane<Ipp8u> a(7, 2, 1), b(7, 2, 1), dst(7, 2, 1);
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 2; ++y) {
            // The divisors run from 2 to 8, so none is zero. The dividend at (0, 0) is zero, which
            // must not raise the warning.
            a.at(x, y, 0) = Ipp8u(2 + x);
            b.at(x, y, 0) = Ipp8u(8 * y + x);
        }
    EXPECT_EQ(ippiDiv_8u_C1RSfs(a.data(), a.step, b.data(), b.step, dst.data(), dst.step, a.roi(), 0), ippStsNoErr);
    EXPECT_EQ(dst.at(0, 1, 0), 4); // 8 / 2
    EXPECT_EQ(dst.at(1, 0, 0), 0); // 1 / 3
    EXPECT_EQ(dst.at(3, 0, 0), 1); // 3 / 5 rounds up
}

// ---- single precision ----

const std::vector<float>& someFloats()
{
    static const std::vector<float> v = [] {
        const float inf = std::numeric_limits<float>::infinity();
        // Values where a vector path could part from plain float arithmetic: a NaN, both
        // infinities, both zeros, and 1e-40f, which is below the smallest normal float and would
        // be lost if such values were flushed to zero.
        std::vector<float> r = {std::nanf(""), inf, -inf, 1e30f, -1e-30f, 0.5f, -2.5f, -0.0f, 0.0f, 3e9f, 1e-40f};
        // 429 multiples from -555 to about 553.5. None of them is 0, as 1500 is not a multiple of
        // 7, so the zeros in the list are the two written above.
        for (int i = -1500; i <= 1500; i += 7)
            r.push_back(i * 0.37f);
        return r;
    }();
    return v;
}

bool sameFloat(float a, float b)
{
    // Any NaN matches any other, whatever its sign or payload bits. Everything else must agree in
    // each bit, so -0.0f and 0.0f count as different although == calls them equal.
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, 4) == 0;
}

TEST(IppiArithImages32f, EveryFormIsOneSinglePrecisionOperation)
{
    using Fn = std::function<IppStatus(const float*, int, const float*, int, float*, int, IppiSize)>;
    struct Row { const char* name; bool inPlace; Fn fn; std::function<float(float, float)> rule; };
    // Wraps an in-place function in the copying signature by dropping the second source; the loop
    // below copies b into dst first, so each rule can stay written as b op a.
    const auto inPlace = [](IppStatus (*f)(const Ipp32f*, int, Ipp32f*, int, IppiSize)) {
        return Fn([f](const float* a, int as, const float*, int, float* d, int ds, IppiSize r) { return f(a, as, d, ds, r); });
    };
    const Row rows[] = {
        {"Add_32f_C1R", false, ippiAdd_32f_C1R, [](float a, float b) { return b + a; }},
        {"Add_32f_C1IR", true, inPlace(ippiAdd_32f_C1IR), [](float a, float b) { return b + a; }},
        {"Sub_32f_C1R", false, ippiSub_32f_C1R, [](float a, float b) { return b - a; }},
        {"Sub_32f_C1IR", true, inPlace(ippiSub_32f_C1IR), [](float a, float b) { return b - a; }},
        {"Mul_32f_C1R", false, ippiMul_32f_C1R, [](float a, float b) { return b * a; }},
        {"Mul_32f_C1IR", true, inPlace(ippiMul_32f_C1IR), [](float a, float b) { return b * a; }},
        {"Div_32f_C1R", false, ippiDiv_32f_C1R, [](float a, float b) { return b / a; }},
        {"Div_32f_C1IR", true, inPlace(ippiDiv_32f_C1IR), [](float a, float b) { return b / a; }},
        {"AbsDiff_32f_C1R", false, ippiAbsDiff_32f_C1R, [](float a, float b) { return std::fabs(a - b); }},
    };
    const std::vector<float>& v = someFloats();
    const int n = int(v.size());
    Plane<Ipp32f> a(n, n, 1), b(n, n, 1, 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            a.at(x, y, 0) = v[std::size_t(x)];
            b.at(x, y, 0) = v[std::size_t(y)];
        }
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Plane<Ipp32f> dst(n, n, 1, 12);
        if (r.inPlace)
            for (int y = 0; y < n; ++y)
                std::memcpy(dst.row(y), b.row(y), std::size_t(n) * 4);
        const IppStatus st = r.fn(a.data(), a.step, b.data(), b.step, dst.data(), dst.step, a.roi());
        // Found from the name: rfind with position 0 can only match at the start, so the two rows
        // beginning with "Div" expect the warning. A new division row has to keep that prefix.
        const bool divides = std::string(r.name).rfind("Div", 0) == 0;
        EXPECT_EQ(st, divides ? ippStsDivByZero : ippStsNoErr); // the values hold zeros
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // volatile makes the compiler store the result as a float, so no extra precision
                // is left when the bits are compared.
                volatile float want = r.rule(a.at(x, y, 0), b.at(x, y, 0));
                ASSERT_TRUE(sameFloat(dst.at(x, y, 0), want)) << a.at(x, y, 0) << " " << b.at(x, y, 0);
            }
        EXPECT_TRUE(dst.padIntact());
        Plane<Ipp32f> other(3, 2, 1);
        const std::vector<unsigned char> before = other.bytes;
        EXPECT_EQ(r.fn(nullptr, a.step, b.data(), b.step, other.data(), other.step, other.roi()), ippStsNullPtrErr);
        // 11 bytes is one short of a row of three floats. The sources are much larger than this
        // ROI, so the destination step is the one bad argument.
        EXPECT_EQ(r.fn(a.data(), a.step, b.data(), b.step, other.data(), 11, other.roi()), ippStsStepErr);
        EXPECT_EQ(r.fn(a.data(), a.step, b.data(), b.step, other.data(), other.step, IppiSize{3, 0}), ippStsSizeErr);
        EXPECT_EQ(other.bytes, before);
    }
    Plane<Ipp32f> ones(3, 2, 1), dst(3, 2, 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            ones.at(x, y, 0) = 2.0f;
    // The same plane serves as both sources, and 2 / 2 has no zero divisor, so the status must be
    // ippStsNoErr here, unlike in the table above.
    EXPECT_EQ(ippiDiv_32f_C1R(ones.data(), ones.step, ones.data(), ones.step, dst.data(), dst.step, ones.roi()), ippStsNoErr);
    EXPECT_EQ(dst.at(2, 1, 0), 1.0f);
}

// ---- accumulation ----

// dst + float(a) * float(b): the product rounded, then the sum.
float accumulated(float d, float a, float b)
{
    // Storing the product through a volatile keeps the compiler from fusing both steps into one
    // multiply-add, which would round once. 4099 * 4099 = 16801801 is odd and above 2^24, so it
    // must become 16801800 before the sum.
    volatile float product = a * b;
    volatile float sum = d + product;
    return sum;
}

template <typename T>
void checkAccumulation(const char* i_name, const std::vector<T>& values,
                       const std::function<IppStatus(const T*, int, const T*, int, float*, int, IppiSize)>& run, bool square)
{
    SCOPED_TRACE(i_name);
    const int n = int(values.size());
    Plane<T> a(n, n, 1), b(n, n, 1, 4);
    Plane<Ipp32f> dst(n, n, 1, 12);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            a.at(x, y, 0) = values[std::size_t(x)];
            // For the squares b repeats a, so the expected value a * b is the square, although the
            // wrapped function never receives b.
            b.at(x, y, 0) = square ? values[std::size_t(x)] : values[std::size_t(y)];
            dst.at(x, y, 0) = float(x) * 0.37f - float(y) * 1e5f + 1.0f / 3.0f;
        }
    Plane<Ipp32f> before = dst;
    // The second round adds to what the first one left, with before moved on to the expected sums.
    // A function that overwrote dst instead of adding to it would fail.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(run(a.data(), a.step, b.data(), b.step, dst.data(), dst.step, a.roi()), ippStsNoErr);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float want = accumulated(before.at(x, y, 0), float(a.at(x, y, 0)), float(b.at(x, y, 0)));
                ASSERT_TRUE(sameFloat(dst.at(x, y, 0), want)) << a.at(x, y, 0) << " * " << b.at(x, y, 0);
                before.at(x, y, 0) = want;
            }
    }
    EXPECT_TRUE(dst.padIntact());
    Plane<Ipp32f> other(3, 2, 1);
    const std::vector<unsigned char> untouched = other.bytes;
    EXPECT_EQ(run(nullptr, a.step, b.data(), b.step, other.data(), other.step, other.roi()), ippStsNullPtrErr);
    EXPECT_EQ(run(a.data(), a.step, b.data(), b.step, nullptr, other.step, other.roi()), ippStsNullPtrErr);
    EXPECT_EQ(run(a.data(), a.step, b.data(), b.step, other.data(), 11, other.roi()), ippStsStepErr);
    // A source step of 2 bytes is too short for three pixels of any of the element types, even of
    // bytes, which need 3.
    EXPECT_EQ(run(a.data(), 2, b.data(), b.step, other.data(), other.step, other.roi()), ippStsStepErr);
    EXPECT_EQ(run(a.data(), a.step, b.data(), b.step, other.data(), other.step, IppiSize{0, 2}), ippStsSizeErr);
    EXPECT_EQ(other.bytes, untouched);
}

TEST(IppiAccumulate, ProductsAndSquaresAreTwoSinglePrecisionRoundings)
{
    std::vector<Ipp8u> bytes;
    for (int v = 0; v < 256; v += 3)
        bytes.push_back(Ipp8u(v));
    bytes.push_back(255);
    // Products beyond 24 bits do not fit a float.
    const std::vector<Ipp16u> words = {0, 1, 3, 4097, 4099, 16385, 40001, 46341, 65521, 65534, 65535, 12345, 54321};
    std::vector<float> floats = someFloats();
    // Keeps the 11 special values at the front and the first 109 multiples, so the planes are 120
    // x 120 and not 440 x 440.
    floats.resize(120);

    using P8 = std::function<IppStatus(const Ipp8u*, int, const Ipp8u*, int, float*, int, IppiSize)>;
    using P16 = std::function<IppStatus(const Ipp16u*, int, const Ipp16u*, int, float*, int, IppiSize)>;
    using P32 = std::function<IppStatus(const float*, int, const float*, int, float*, int, IppiSize)>;
    checkAccumulation<Ipp8u>("AddProduct_8u32f_C1IR", bytes, P8(ippiAddProduct_8u32f_C1IR), false);
    checkAccumulation<Ipp16u>("AddProduct_16u32f_C1IR", words, P16(ippiAddProduct_16u32f_C1IR), false);
    checkAccumulation<float>("AddProduct_32f_C1IR", floats, P32(ippiAddProduct_32f_C1IR), false);
    checkAccumulation<Ipp8u>("AddSquare_8u32f_C1IR", bytes,
                             P8([](const Ipp8u* a, int as, const Ipp8u*, int, float* d, int ds, IppiSize r) {
                                 return ippiAddSquare_8u32f_C1IR(a, as, d, ds, r);
                             }),
                             true);
    checkAccumulation<Ipp16u>("AddSquare_16u32f_C1IR", words,
                              P16([](const Ipp16u* a, int as, const Ipp16u*, int, float* d, int ds, IppiSize r) {
                                  return ippiAddSquare_16u32f_C1IR(a, as, d, ds, r);
                              }),
                              true);
    checkAccumulation<float>("AddSquare_32f_C1IR", floats,
                             P32([](const float* a, int as, const float*, int, float* d, int ds, IppiSize r) {
                                 return ippiAddSquare_32f_C1IR(a, as, d, ds, r);
                             }),
                             true);
}

} // namespace

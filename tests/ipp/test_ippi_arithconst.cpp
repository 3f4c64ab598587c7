// The kit's arithmetic with a constant, copying forms, signed sums and
// differences and integer division: every entry point against one scalar
// rule on padded planes, then the arguments it refuses without writing.
#include "kitPlane.h"

#include <ipp/ipp.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <random>
#include <vector>

namespace {

using kitplane::Plane;

// Runs the constant-operand calls over planes of chosen values and compares each result with a
// scalar reference. Adapter macros bring the integer calls into table rows of one shape;
// checkValues sends a row through runEntry and judges it by constRule, while checkRefusals passes
// bad arguments and wants the destination unchanged. Both helpers take their expectations from the
// row's channel count, operation and in-place flag, so these must match the function. The float
// tests use tables of their own and compare bit for bit with one float operation, except for NaN.
enum Op { Add, Sub, Mul, Div };

// (v op c) * 2^-n, nearest with ties to even, saturated into T.
template <typename T>
long long constRule(long long v, long long c, Op op, int n)
{
    // Sums and products are formed in long long, where even 65535 * 65535 fits; Div gets 0 here
    // and its quotient below.
    long double x = op == Add ? v + c : (op == Sub ? v - c : (op == Mul ? v * c : 0));
    if (op == Div)
        x = static_cast<long double>(v) / static_cast<long double>(c);
    // A positive n divides by 2^n, a negative one multiplies. nearbyint follows the current
    // rounding mode, by default ties to even: 5 / 2 is 2.5 and gives 2, 7 / 2 is 3.5 and gives 4.
    const long double r = std::nearbyint(std::ldexp(x, -n));
    // Clamping comes before the cast, so the cast only sees values inside T. For Ipp8u, 10 - 200
    // becomes 0 and 255 + 255 becomes 255.
    if (r <= std::numeric_limits<T>::lowest())
        return std::numeric_limits<T>::lowest();
    if (r >= std::numeric_limits<T>::max())
        return std::numeric_limits<T>::max();
    return static_cast<long long>(r);
}

// Every entry point as a copying call with one constant per channel; an
// in-place form first copies the source into the destination.
template <typename T>
using ConstFn = std::function<IppStatus(const T* src, int srcStep, const T* values, T* dst, int dstStep, IppiSize, int)>;

template <typename T>
struct ConstEntry
{
    const char* name;
    int channels;
    Op op;
    bool inPlace;
    ConstFn<T> run;
};

// Gives both kinds of entry the same outcome, the result in dst and src unchanged. For an in-place
// entry dst must be at least as large as src.
template <typename T>
IppStatus runEntry(const ConstEntry<T>& e, Plane<T>& src, const T* values, Plane<T>& dst, IppiSize roi, int n)
{
    if (!e.inPlace)
        return e.run(src.data(), src.step, values, dst.data(), dst.step, roi, n);
    // Goes row by row since the two steps may differ, and copies pixel bytes only, so that dst's
    // padding is still there for padIntact to judge.
    for (int y = 0; y < src.height; ++y)
        std::memcpy(dst.row(y), src.row(y), std::size_t(src.width) * src.channels * sizeof(T));
    return e.run(nullptr, 0, values, dst.data(), dst.step, roi, n);
}

// Every value of the type on every channel: 8-bit planes hold 0..255 in one
// row, 16-bit planes all 65536 values in 256 rows.
template <typename T>
Plane<T> everyValue(int channels)
{
    // One byte gives 256 values and one row, two bytes give 65536 values and 256 rows. For Ipp16s
    // the plane starts at -32768 and reaches 0 at x 0, y 128.
    const long long count = 1LL << (8 * sizeof(T));
    Plane<T> p(256, int(count / 256), channels);
    for (long long i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            p.at(int(i % 256), int(i / 256), c) = static_cast<T>(std::numeric_limits<T>::lowest() + i);
    return p;
}

// Runs the whole plane once for each pair of constant and scale. A failed ASSERT leaves only this
// helper, so the calling test still goes on to its next check.
template <typename T>
void checkValues(const ConstEntry<T>& e, const std::vector<std::array<T, 4>>& constants, const std::vector<int>& scales)
{
    SCOPED_TRACE(e.name);
    Plane<T> src = everyValue<T>(e.channels);
    const std::vector<unsigned char> srcBefore = src.bytes;
    for (const std::array<T, 4>& c : constants)
        for (int n : scales) {
            SCOPED_TRACE(::testing::Message() << "constant " << c[0] << " scale " << n);
            // A fresh destination for each pass keeps an earlier result from being taken for a new
            // one.
            Plane<T> dst(src.width, src.height, e.channels, 12);
            ASSERT_EQ(runEntry(e, src, c.data(), dst, src.roi(), n), ippStsNoErr);
            for (int y = 0; y < src.height; ++y)
                for (int x = 0; x < src.width; ++x)
                    for (int ch = 0; ch < e.channels; ++ch)
                        ASSERT_EQ(dst.at(x, y, ch), constRule<T>(src.at(x, y, ch), c[ch], e.op, n))
                            << "value " << src.at(x, y, ch) << " channel " << ch;
            EXPECT_TRUE(dst.padIntact());
        }
    EXPECT_EQ(src.bytes, srcBefore);
}

template <typename T>
void checkRefusals(const ConstEntry<T>& e)
{
    SCOPED_TRACE(e.name);
    Plane<T> src(4, 3, e.channels), dst(4, 3, e.channels);
    const std::vector<unsigned char> before = dst.bytes;
    const T c[4] = {1, 2, 3, 4};
    const IppiSize roi = src.roi();
    // One byte short of a row: four pixels of three Ipp8u channels take 12 bytes, so tight is 11.
    const int tight = 4 * e.channels * int(sizeof(T)) - 1;
    if (!e.inPlace) {
        EXPECT_EQ(e.run(nullptr, src.step, c, dst.data(), dst.step, roi, 0), ippStsNullPtrErr);
    }
    EXPECT_EQ(e.run(src.data(), src.step, c, nullptr, dst.step, roi, 0), ippStsNullPtrErr);
    // The one-channel adapters read c[0] themselves, so a null would be dereferenced here and
    // never reach the function.
    if (e.channels > 1) {
        EXPECT_EQ(e.run(src.data(), src.step, nullptr, dst.data(), dst.step, roi, 0), ippStsNullPtrErr);
    }
    EXPECT_EQ(e.run(src.data(), src.step, c, dst.data(), dst.step, IppiSize{0, 3}, 0), ippStsSizeErr);
    EXPECT_EQ(e.run(src.data(), src.step, c, dst.data(), dst.step, IppiSize{4, -1}, 0), ippStsSizeErr);
    EXPECT_EQ(e.run(src.data(), src.step, c, dst.data(), tight, roi, 0), ippStsStepErr);
    if (!e.inPlace) {
        EXPECT_EQ(e.run(src.data(), tight, c, dst.data(), dst.step, roi, 0), ippStsStepErr);
    }
    // Puts the zero in one channel at a time, for three channels {0, 5, 5}, {5, 0, 5} and {5, 5,
    // 0}, so testing the first divisor alone is not enough.
    if (e.op == Div)
        for (int zero = 0; zero < e.channels; ++zero) {
            T z[4] = {5, 5, 5, 5};
            z[zero] = 0;
            EXPECT_EQ(e.run(src.data(), src.step, z, dst.data(), dst.step, roi, 0), ippStsDivByZeroErr) << zero;
        }
    // One comparison covers all the refusals above, because none of them may write.
    EXPECT_EQ(dst.bytes, before);
}

// Adapters from the kit's signatures to ConstFn.
#define ONE_COPY(T, FN) [](const T* s, int ss, const T* c, T* d, int ds, IppiSize r, int n) { return FN(s, ss, c[0], d, ds, r, n); }
#define MANY_COPY(T, FN) [](const T* s, int ss, const T* c, T* d, int ds, IppiSize r, int n) { return FN(s, ss, c, d, ds, r, n); }
// Source pointer and step stay unnamed because the function takes neither; its constant comes
// first, before the image.
#define ONE_IN_PLACE(T, FN) [](const T*, int, const T* c, T* d, int ds, IppiSize r, int n) { return FN(c[0], d, ds, r, n); }
#define MANY_IN_PLACE(T, FN) [](const T*, int, const T* c, T* d, int ds, IppiSize r, int n) { return FN(c, d, ds, r, n); }

// 1, 2 and 7 divide by 2, 4 and 128; -1 and -3 multiply by 2 and 8 and push more values into
// saturation. 17 divides by 131072, so byte results all round to 0: 255 * 255 gives about 0.496.
const std::vector<int> kScales = {0, 1, 2, 7, -1, -3, 17};

TEST(IppiArithConst8u, EveryValueAgainstTheRule)
{
    const ConstEntry<Ipp8u> entries[] = {
        {"AddC_8u_C1RSfs", 1, Add, false, ONE_COPY(Ipp8u, ippiAddC_8u_C1RSfs)},
        {"AddC_8u_C3RSfs", 3, Add, false, MANY_COPY(Ipp8u, ippiAddC_8u_C3RSfs)},
        {"AddC_8u_C4RSfs", 4, Add, false, MANY_COPY(Ipp8u, ippiAddC_8u_C4RSfs)},
        {"SubC_8u_C3RSfs", 3, Sub, false, MANY_COPY(Ipp8u, ippiSubC_8u_C3RSfs)},
        {"SubC_8u_C4RSfs", 4, Sub, false, MANY_COPY(Ipp8u, ippiSubC_8u_C4RSfs)},
        {"MulC_8u_C3RSfs", 3, Mul, false, MANY_COPY(Ipp8u, ippiMulC_8u_C3RSfs)},
        {"MulC_8u_C4RSfs", 4, Mul, false, MANY_COPY(Ipp8u, ippiMulC_8u_C4RSfs)},
    };
    for (const auto& e : entries) {
        // Unlike constants per channel make a mixed-up channel order show. Adding 255 to 255 at
        // scale 2 gives 510 / 4 = 127.5, a tie that goes to 128.
        checkValues<Ipp8u>(e, {{0, 0, 0, 0}, {10, 200, 255, 1}, {255, 3, 0, 128}}, kScales);
        checkRefusals(e);
    }
}

TEST(IppiArithConst8u, DivisionOfEveryPairOfBytes)
{
    const ConstEntry<Ipp8u> entries[] = {
        {"DivC_8u_C1RSfs", 1, Div, false, ONE_COPY(Ipp8u, ippiDivC_8u_C1RSfs)},
        {"DivC_8u_C1IRSfs", 1, Div, true, ONE_IN_PLACE(Ipp8u, ippiDivC_8u_C1IRSfs)},
        {"DivC_8u_C3RSfs", 3, Div, false, MANY_COPY(Ipp8u, ippiDivC_8u_C3RSfs)},
        {"DivC_8u_C3IRSfs", 3, Div, true, MANY_IN_PLACE(Ipp8u, ippiDivC_8u_C3IRSfs)},
        {"DivC_8u_C4RSfs", 4, Div, false, MANY_COPY(Ipp8u, ippiDivC_8u_C4RSfs)},
        {"DivC_8u_C4IRSfs", 4, Div, true, MANY_IN_PLACE(Ipp8u, ippiDivC_8u_C4IRSfs)},
    };
    std::vector<std::array<Ipp8u, 4>> divisors;
    // Each channel passes through all of 1 to 255 and never 0: 7 shares no factor with 255, so c *
    // 7 % 255 takes every remainder once. For c = 100 the divisors are 100, 156, 100 and 191.
    for (int c = 1; c < 256; ++c)
        divisors.push_back({Ipp8u(c), Ipp8u(256 - c), Ipp8u(c), Ipp8u(1 + (c * 7) % 255)});
    for (const auto& e : entries) {
        // All 255 divisors unscaled and halved (ties to even), a few scales more.
        checkValues<Ipp8u>(e, divisors, {0, 1});
        checkValues<Ipp8u>(e, {{2, 3, 5, 7}, {255, 1, 128, 9}}, kScales);
        // One divisor in every channel: the rows run as plain bytes.
        checkValues<Ipp8u>(e, {{3, 3, 3, 3}, {200, 200, 200, 200}, {1, 1, 1, 1}}, kScales);
        checkRefusals(e);
    }
}

TEST(IppiArithConst16u, EveryValueAgainstTheRule)
{
    const ConstEntry<Ipp16u> entries[] = {
        {"AddC_16u_C1RSfs", 1, Add, false, ONE_COPY(Ipp16u, ippiAddC_16u_C1RSfs)},
        {"MulC_16u_C1RSfs", 1, Mul, false, ONE_COPY(Ipp16u, ippiMulC_16u_C1RSfs)},
        {"DivC_16u_C1RSfs", 1, Div, false, ONE_COPY(Ipp16u, ippiDivC_16u_C1RSfs)},
        {"DivC_16u_C1IRSfs", 1, Div, true, ONE_IN_PLACE(Ipp16u, ippiDivC_16u_C1IRSfs)},
    };
    for (const auto& e : entries) {
        // The zeros fill channels that these one-channel entries do not read. A Div entry with
        // more channels would need nonzero constants there, or the call is refused.
        checkValues<Ipp16u>(e, {{1, 0, 0, 0}, {3, 0, 0, 0}, {1000, 0, 0, 0}, {40001, 0, 0, 0}, {65535, 0, 0, 0}}, kScales);
        checkRefusals(e);
    }
}

// Every value over divisors at the edges (powers of two and their
// neighbours, the largest) and at random, at small and large scales, with
// one divisor in every channel.
TEST(IppiArithConst16u, DivisionByManyDivisorsAtManyScales)
{
    const ConstEntry<Ipp16u> entries[] = {
        {"DivC_16u_C1RSfs", 1, Div, false, ONE_COPY(Ipp16u, ippiDivC_16u_C1RSfs)},
        {"DivC_16u_C1IRSfs", 1, Div, true, ONE_IN_PLACE(Ipp16u, ippiDivC_16u_C1IRSfs)},
        {"DivC_16u_C3IRSfs", 3, Div, true, MANY_IN_PLACE(Ipp16u, ippiDivC_16u_C3IRSfs)},
    };
    std::vector<std::array<Ipp16u, 4>> divisors;
    for (int c : {1, 2, 3, 5, 7, 255, 256, 257, 4095, 32767, 32768, 32769, 65534, 65535})
        divisors.push_back({Ipp16u(c), Ipp16u(c), Ipp16u(c), Ipp16u(c)});
    // The fixed seed repeats the same draws on each run, and the lower bound of 1 keeps zero
    // divisors out.
    std::mt19937 gen(16);
    std::uniform_int_distribution<int> any(1, 65535);
    for (int i = 0; i < 12; ++i) {
        const Ipp16u c = Ipp16u(any(gen));
        divisors.push_back({c, c, c, c});
    }
    // Divided by 1 at scale 16, 32768 is a tie at 0.5 and goes to 0, while 32769 goes to 1. At 29
    // and 30 even 65535 rounds to 0.
    for (const auto& e : entries)
        checkValues<Ipp16u>(e, divisors, {0, 1, 15, 16, 29, 30});
}

TEST(IppiArithConst16s, EveryValueAgainstTheRule)
{
    const ConstEntry<Ipp16s> entries[] = {
        {"AddC_16s_C1IRSfs", 1, Add, true, ONE_IN_PLACE(Ipp16s, ippiAddC_16s_C1IRSfs)},
        {"SubC_16s_C1IRSfs", 1, Sub, true, ONE_IN_PLACE(Ipp16s, ippiSubC_16s_C1IRSfs)},
        {"AddC_16s_C1RSfs", 1, Add, false, ONE_COPY(Ipp16s, ippiAddC_16s_C1RSfs)},
        {"SubC_16s_C1RSfs", 1, Sub, false, ONE_COPY(Ipp16s, ippiSubC_16s_C1RSfs)},
        {"MulC_16s_C1RSfs", 1, Mul, false, ONE_COPY(Ipp16s, ippiMulC_16s_C1RSfs)},
        {"DivC_16s_C1RSfs", 1, Div, false, ONE_COPY(Ipp16s, ippiDivC_16s_C1RSfs)},
        {"DivC_16s_C1IRSfs", 1, Div, true, ONE_IN_PLACE(Ipp16s, ippiDivC_16s_C1IRSfs)},
    };
    for (const auto& e : entries) {
        // -32768 / -1 is 32768, one above the type, and must saturate to 32767. -32768 * -32768 is
        // 2^30, which scale 17 brings down to 8192.
        checkValues<Ipp16s>(e, {{1, 0, 0, 0}, {-1, 0, 0, 0}, {3, 0, 0, 0}, {-7, 0, 0, 0}, {32767, 0, 0, 0}, {-32768, 0, 0, 0}},
                            kScales);
        checkRefusals(e);
    }
}

// Built on the first call and then shared by reference: nine special values, then 858 ordinary
// ones from about -1110 upwards in steps of about 2.59.
const std::vector<float>& someFloats()
{
    static const std::vector<float> v = [] {
        const float inf = std::numeric_limits<float>::infinity();
        std::vector<float> r = {std::nanf(""), inf, -inf, 1e30f, -1e-30f, 0.5f, -2.5f, -0.0f, 3e9f};
        for (int i = -3000; i <= 3000; i += 7)
            r.push_back(i * 0.37f);
        return r;
    }();
    return v;
}

TEST(IppiArithConst32f, CopyingFormsAreOneSinglePrecisionOperation)
{
    struct Row { const char* name; IppStatus (*fn)(const Ipp32f*, int, Ipp32f, Ipp32f*, int, IppiSize); float c; std::function<float(float, float)> rule; };
    // The last row divides by a subnormal whose reciprocal overflows to infinity. Multiplying by
    // that reciprocal would turn -1e-30 into -infinity, where the quotient is about -1e10.
    const Row rows[] = {
        {"AddC_32f_C1R", ippiAddC_32f_C1R, 0.1f, [](float a, float c) { return a + c; }},
        {"MulC_32f_C1R", ippiMulC_32f_C1R, 1.0f / 3.0f, [](float a, float c) { return a * c; }},
        {"DivC_32f_C1R", ippiDivC_32f_C1R, 7.0f, [](float a, float c) { return a / c; }},
        {"DivC_32f_C1R by a tiny value", ippiDivC_32f_C1R, 1e-40f, [](float a, float c) { return a / c; }}};
    const std::vector<float>& v = someFloats();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Plane<Ipp32f> src(int(v.size()), 1, 1), dst(int(v.size()), 1, 1);
        for (size_t i = 0; i < v.size(); ++i)
            src.at(int(i), 0, 0) = v[i];
        ASSERT_EQ(r.fn(src.data(), src.step, r.c, dst.data(), dst.step, src.roi()), ippStsNoErr);
        for (size_t i = 0; i < v.size(); ++i) {
            // volatile makes the reference a stored float, dropping any extra precision the
            // expression may have carried.
            volatile float want = r.rule(v[i], r.c);
            const float got = dst.at(int(i), 0, 0);
            // memcmp tells -0.0 from 0.0, which == would not; NaNs are handled apart because their
            // bits may differ.
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got));
            else
                ASSERT_EQ(std::memcmp(&got, const_cast<float*>(&want), 4), 0) << v[i];
        }
        EXPECT_TRUE(dst.padIntact());
        Plane<Ipp32f> other(3, 2, 1);
        const std::vector<unsigned char> before = other.bytes;
        EXPECT_EQ(r.fn(nullptr, src.step, r.c, other.data(), other.step, other.roi()), ippStsNullPtrErr);
        EXPECT_EQ(r.fn(src.data(), src.step, r.c, other.data(), 11, other.roi()), ippStsStepErr);
        EXPECT_EQ(r.fn(src.data(), src.step, r.c, other.data(), other.step, IppiSize{3, 0}), ippStsSizeErr);
        EXPECT_EQ(other.bytes, before);
    }
    Plane<Ipp32f> src(3, 2, 1), dst(3, 2, 1);
    const std::vector<unsigned char> before = dst.bytes;
    EXPECT_EQ(ippiDivC_32f_C1R(src.data(), src.step, 0.0f, dst.data(), dst.step, src.roi()), ippStsDivByZeroErr);
    // -0.0f compares equal to zero, so it is refused too, although its bits differ.
    EXPECT_EQ(ippiDivC_32f_C1R(src.data(), src.step, -0.0f, dst.data(), dst.step, src.roi()), ippStsDivByZeroErr);
    EXPECT_EQ(dst.bytes, before);
}

// The in-place forms take a row a line of 16 values at a time and the
// rest one by one: every width to 67 meets each tail, on padded rows, on a
// view into a larger image (the values around it untouched) and on rows
// without padding (one run); NaN, infinities, signed zeros and roundings
// among the values.
TEST(IppiArithConst32f, InPlaceFormsAreOneSinglePrecisionOperationAtEveryWidth)
{
    struct Row { const char* name; IppStatus (*fn)(Ipp32f, Ipp32f*, int, IppiSize); float c; float (*rule)(float, float); };
    const Row rows[] = {
        {"AddC_32f_C1IR", ippiAddC_32f_C1IR, 0.1f, [](float a, float c) { return a + c; }},
        {"AddC_32f_C1IR of infinity", ippiAddC_32f_C1IR, -std::numeric_limits<float>::infinity(), [](float a, float c) { return a + c; }},
        {"SubC_32f_C1IR", ippiSubC_32f_C1IR, 3.3f, [](float a, float c) { return a - c; }},
        {"MulC_32f_C1IR", ippiMulC_32f_C1IR, 1.0f / 3.0f, [](float a, float c) { return a * c; }},
        {"DivC_32f_C1IR", ippiDivC_32f_C1IR, 7.0f, [](float a, float c) { return a / c; }}};
    std::vector<int> widths;
    for (int w = 1; w <= 67; ++w)
        widths.push_back(w);
    for (int w : {127, 128, 129, 130, 3840})
        widths.push_back(w);
    const std::vector<float>& v = someFloats();
    struct Layout { const char* name; int left, top, pad; };
    // The view starts three pixels and one row into the image and leaves the same margin on the
    // far sides: width 5 gives an image of 11 by 4.
    const Layout layouts[] = {{"padded", 0, 0, 12}, {"view", 3, 1, 8}, {"unpadded", 0, 0, 0}};
    for (const Row& r : rows)
        for (int width : widths)
            for (const Layout& l : layouts) {
                SCOPED_TRACE(testing::Message() << r.name << " width " << width << " " << l.name);
                const int height = 2, w = width + 2 * l.left, h = height + 2 * l.top;
                Plane<Ipp32f> img(w, h, 1, l.pad);
                // 31 shares no factor with the 867 values, so a row repeats none before that
                // length; adding width shifts which values fall into the tail.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        img.at(x, y, 0) = v[std::size_t(x * 31 + y * 977 + width) % v.size()];
                const Plane<Ipp32f> before = img;
                ASSERT_EQ(r.fn(r.c, &img.at(l.left, l.top, 0), img.step, {width, height}), ippStsNoErr);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const float a = before.get(x, y, 0), got = img.get(x, y, 0);
                        const bool inside = y >= l.top && y < l.top + height && x >= l.left && x < l.left + width;
                        // Outside the processed area the expected value is the old one, so the
                        // same comparison catches writes into the margin.
                        volatile float want = inside ? r.rule(a, r.c) : a;
                        if (std::isnan(want))
                            ASSERT_TRUE(std::isnan(got)) << x << ", " << y;
                        else
                            ASSERT_EQ(std::memcmp(&got, const_cast<float*>(&want), 4), 0) << x << ", " << y << ": " << a;
                    }
                ASSERT_TRUE(img.padIntact());
            }
}

} // namespace

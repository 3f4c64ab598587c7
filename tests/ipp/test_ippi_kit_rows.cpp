// The kit's faster row forms against rules written here: constants per
// channel and a copied alpha in blocks of whole pixels, constant sets as one
// block, byte counting of the histogram and of Otsu's level, RGB to grey, and
// the byte moves between layouts (grey into three or four channels, four
// channels into three) with and without streamed stores, and the streamed
// conversions of frames past the cache.
// Widths 1..67 meet every tail of the vector loops; images with and without
// padding, the pads never written.
#include "bytemoves.h"
#include "convert.h"
#include "copy.h"
#include "kitPlane.h"
#include "scaledrowsavx2.h"
#include "threshold.h"

#include <ipp/ipp.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using kitplane::Plane;

enum Op { Add, Sub, Mul };

// (v op c) * 2^-n, nearest with ties to even, saturated into bytes.
int byteRule(int v, int c, Op op, int n)
{
    const long long x = op == Add ? v + c : (op == Sub ? v - c : v * c);
    const long double r = std::nearbyint(std::ldexp(static_cast<long double>(x), -n));
    return r < 0 ? 0 : (r > 255 ? 255 : int(r));
}

// One call with three or four constants; an in-place form works on dst,
// which then holds the source.
struct ChannelRow
{
    const char* name;
    int channels;
    bool alpha; // the last channel is copied
    Op op;
    std::function<IppStatus(const Ipp8u* s, int ss, const Ipp8u* c, Ipp8u* d, int ds, IppiSize, int)> run;
    bool inPlace;
};

TEST(KitRows, ConstantsPerChannelAndACopiedAlphaAtEveryWidth)
{
    const ChannelRow rows[] = {
        {"AddC_8u_C3RSfs", 3, false, Add, [](const Ipp8u* s, int ss, const Ipp8u* c, Ipp8u* d, int ds, IppiSize r, int n) { return ippiAddC_8u_C3RSfs(s, ss, c, d, ds, r, n); }, false},
        {"SubC_8u_C4RSfs", 4, false, Sub, [](const Ipp8u* s, int ss, const Ipp8u* c, Ipp8u* d, int ds, IppiSize r, int n) { return ippiSubC_8u_C4RSfs(s, ss, c, d, ds, r, n); }, false},
        {"MulC_8u_C3IRSfs", 3, false, Mul, [](const Ipp8u*, int, const Ipp8u* c, Ipp8u* d, int ds, IppiSize r, int n) { return ippiMulC_8u_C3IRSfs(c, d, ds, r, n); }, true},
        {"MulC_8u_C4IRSfs", 4, false, Mul, [](const Ipp8u*, int, const Ipp8u* c, Ipp8u* d, int ds, IppiSize r, int n) { return ippiMulC_8u_C4IRSfs(c, d, ds, r, n); }, true},
        {"AddC_8u_AC4IRSfs", 4, true, Add, [](const Ipp8u*, int, const Ipp8u* c, Ipp8u* d, int ds, IppiSize r, int n) { return ippiAddC_8u_AC4IRSfs(c, d, ds, r, n); }, true},
        {"SubC_8u_AC4IRSfs", 4, true, Sub, [](const Ipp8u*, int, const Ipp8u* c, Ipp8u* d, int ds, IppiSize r, int n) { return ippiSubC_8u_AC4IRSfs(c, d, ds, r, n); }, true},
        {"MulC_8u_AC4IRSfs", 4, true, Mul, [](const Ipp8u*, int, const Ipp8u* c, Ipp8u* d, int ds, IppiSize r, int n) { return ippiMulC_8u_AC4IRSfs(c, d, ds, r, n); }, true},
    };
    const Ipp8u mixed[4] = {90, 3, 250, 17}, same[4] = {7, 7, 7, 7};
    for (const ChannelRow& row : rows)
        for (const Ipp8u* c : {mixed, same})
            for (int n : {-2, 0, 1, 3, 8, 9, 16})
                for (int pad : {0, 5})
                    for (int width = 1; width <= 67; ++width) {
                        SCOPED_TRACE(std::string(row.name) + " width " + std::to_string(width) + " pad " + std::to_string(pad) +
                                     " n " + std::to_string(n) + (c == mixed ? " mixed" : " same"));
                        const int ch = row.channels;
                        Plane<Ipp8u> src(width, 3, ch, pad), dst(width, 3, ch, pad);
                        for (int y = 0; y < 3; ++y)
                            for (int i = 0; i < width * ch; ++i)
                                dst.row(y)[i] = row.inPlace ? (src.row(y)[i] = Ipp8u(i * 37 + y * 101 + 5)) : 0xC3;
                        if (!row.inPlace)
                            for (int y = 0; y < 3; ++y)
                                for (int i = 0; i < width * ch; ++i)
                                    src.row(y)[i] = Ipp8u(i * 37 + y * 101 + 5);
                        ASSERT_EQ(row.run(src.data(), src.step, c, dst.data(), dst.step, src.roi(), n), ippStsNoErr);
                        for (int y = 0; y < 3; ++y)
                            for (int i = 0; i < width * ch; ++i) {
                                const int v = src.row(y)[i], k = i % ch;
                                const int want = row.alpha && k == ch - 1 ? v : byteRule(v, c[k], row.op, n);
                                ASSERT_EQ(int(dst.row(y)[i]), want) << "element " << i << " row " << y;
                            }
                        EXPECT_TRUE(dst.padIntact());
                    }
}

// Calls of a thousand values or more with one constant in every channel
// that is not copied (which may go through a table of every byte's result):
// every byte value at least four times, at every scale 0..16 and two left
// shifts, at every width 1..67 (every tail of a 64-byte vector), padded and
// not, in place and copying, with and without a copied alpha.
TEST(KitRows, OneConstantOverLargeCallsIsTheRuleAtEveryScaleAndWidth)
{
    using Fn = std::function<IppStatus(const Ipp8u*, int, const Ipp8u*, Ipp8u*, int, IppiSize, int)>;
#define KIT_ONE_COPY(FN) Fn([](const Ipp8u* s, int ss, const Ipp8u* c, Ipp8u* d, int ds, IppiSize r, int n) { return FN(s, ss, c[0], d, ds, r, n); })
#define KIT_ONE_IN_PLACE(FN) Fn([](const Ipp8u*, int, const Ipp8u* c, Ipp8u* d, int ds, IppiSize r, int n) { return FN(c[0], d, ds, r, n); })
#define KIT_MANY_COPY(FN) Fn([](const Ipp8u* s, int ss, const Ipp8u* c, Ipp8u* d, int ds, IppiSize r, int n) { return FN(s, ss, c, d, ds, r, n); })
#define KIT_MANY_IN_PLACE(FN) Fn([](const Ipp8u*, int, const Ipp8u* c, Ipp8u* d, int ds, IppiSize r, int n) { return FN(c, d, ds, r, n); })
    const ChannelRow rows[] = {
        {"AddC_8u_C1IRSfs", 1, false, Add, KIT_ONE_IN_PLACE(ippiAddC_8u_C1IRSfs), true},
        {"SubC_8u_C1IRSfs", 1, false, Sub, KIT_ONE_IN_PLACE(ippiSubC_8u_C1IRSfs), true},
        {"MulC_8u_C1IRSfs", 1, false, Mul, KIT_ONE_IN_PLACE(ippiMulC_8u_C1IRSfs), true},
        {"AddC_8u_C1RSfs", 1, false, Add, KIT_ONE_COPY(ippiAddC_8u_C1RSfs), false},
        {"SubC_8u_C1RSfs", 1, false, Sub, KIT_ONE_COPY(ippiSubC_8u_C1RSfs), false},
        {"MulC_8u_C1RSfs", 1, false, Mul, KIT_ONE_COPY(ippiMulC_8u_C1RSfs), false},
        {"AddC_8u_C3IRSfs", 3, false, Add, KIT_MANY_IN_PLACE(ippiAddC_8u_C3IRSfs), true},
        {"SubC_8u_C3RSfs", 3, false, Sub, KIT_MANY_COPY(ippiSubC_8u_C3RSfs), false},
        {"MulC_8u_C3IRSfs", 3, false, Mul, KIT_MANY_IN_PLACE(ippiMulC_8u_C3IRSfs), true},
        {"AddC_8u_C4RSfs", 4, false, Add, KIT_MANY_COPY(ippiAddC_8u_C4RSfs), false},
        {"SubC_8u_C4IRSfs", 4, false, Sub, KIT_MANY_IN_PLACE(ippiSubC_8u_C4IRSfs), true},
        {"AddC_8u_AC4IRSfs", 4, true, Add, KIT_MANY_IN_PLACE(ippiAddC_8u_AC4IRSfs), true},
        {"MulC_8u_AC4IRSfs", 4, true, Mul, KIT_MANY_IN_PLACE(ippiMulC_8u_AC4IRSfs), true},
    };
#undef KIT_ONE_COPY
#undef KIT_ONE_IN_PLACE
#undef KIT_MANY_COPY
#undef KIT_MANY_IN_PLACE
    for (const ChannelRow& row : rows)
        for (int c : {0, 3, 129, 255})
            for (int n = -2; n <= 16; ++n) {
                int want[256];
                for (int v = 0; v < 256; ++v)
                    want[v] = byteRule(v, c, row.op, n);
                const Ipp8u values[4] = {Ipp8u(c), Ipp8u(c), Ipp8u(c), Ipp8u(c)};
                for (int pad : {0, 7})
                    for (int width = 1; width <= 67; ++width) {
                        const int ch = row.channels, count = width * ch, height = 1024 / count + 2;
                        Plane<Ipp8u> src(width, height, ch, pad), dst(width, height, ch, pad);
                        std::vector<Ipp8u> expected(std::size_t(count) * height);
                        for (int y = 0, k = 0; y < height; ++y)
                            for (int i = 0; i < count; ++i, ++k) {
                                const Ipp8u v = Ipp8u(k * 37 + 5);
                                src.row(y)[i] = v;
                                dst.row(y)[i] = row.inPlace ? v : 0xC3;
                                expected[std::size_t(k)] = Ipp8u(row.alpha && i % ch == ch - 1 ? v : want[v]);
                            }
                        ASSERT_EQ(row.run(src.data(), src.step, values, dst.data(), dst.step, src.roi(), n), ippStsNoErr);
                        for (int y = 0; y < height; ++y) {
                            const Ipp8u* got = dst.row(y);
                            const Ipp8u* rule = expected.data() + std::size_t(y) * count;
                            if (std::memcmp(got, rule, std::size_t(count)) == 0)
                                continue;
                            const int i = int(std::mismatch(got, got + count, rule).first - got);
                            FAIL() << row.name << " constant " << c << " n " << n << " width " << width << " pad " << pad
                                   << ": row " << y << " element " << i << " of " << int(src.row(y)[i]) << " is "
                                   << int(got[i]) << ", the rule " << int(rule[i]);
                        }
                        ASSERT_TRUE(dst.padIntact()) << row.name << " width " << width << " n " << n;
                    }
            }
}

// (v op c) * 2^-n for 16-bit data, the same rule, saturated into T.
template <typename T>
int wordRule(long long v, long long c, Op op, int n)
{
    const long long x = op == Add ? v + c : (op == Sub ? v - c : v * c);
    const long double r = std::nearbyint(std::ldexp(static_cast<long double>(x), -n));
    const long double lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    return int(r < lo ? lo : (r > hi ? hi : r));
}

template <typename T>
struct WordRow
{
    const char* name;
    Op op;
    std::function<IppStatus(const T*, int, T, T*, int, IppiSize, int)> run;
};

// Each row with each constant at shifts 0, 1, 2, 9, 15 and 16, widths 1..67,
// padded and not, in place ("IRSfs") or copying; value(x, y) fills them.
template <typename T, typename Value>
void wordRowsAtEveryWidth(const std::vector<WordRow<T>>& rows, const std::vector<T>& constants, Value value)
{
    for (const WordRow<T>& row : rows)
        for (T c : constants)
            for (int n : {0, 1, 2, 9, 15, 16})
                for (int pad : {0, 6})
                    for (int width = 1; width <= 67; ++width) {
                        SCOPED_TRACE(std::string(row.name) + " c " + std::to_string(c) + " n " + std::to_string(n) +
                                     " width " + std::to_string(width) + " pad " + std::to_string(pad));
                        Plane<T> src(width, 3, 1, pad), dst(width, 3, 1, pad);
                        for (int y = 0; y < 3; ++y)
                            for (int x = 0; x < width; ++x)
                                src.at(x, y, 0) = dst.at(x, y, 0) = value(x, y);
                        const bool inPlace = std::string(row.name).find("IRSfs") != std::string::npos;
                        ASSERT_EQ(row.run(inPlace ? nullptr : src.data(), src.step, c, dst.data(), dst.step, src.roi(), n),
                                  ippStsNoErr);
                        for (int y = 0; y < 3; ++y)
                            for (int x = 0; x < width; ++x)
                                ASSERT_EQ(int(dst.at(x, y, 0)), wordRule<T>(src.at(x, y, 0), c, row.op, n)) << x << "," << y;
                        EXPECT_TRUE(dst.padIntact());
                    }
}

TEST(KitRows, SixteenBitSumsDifferencesAndProductsAtEveryWidth)
{
    const std::vector<WordRow<Ipp16u>> rows = {
        {"AddC_16u_C1IRSfs", Add, [](const Ipp16u*, int, Ipp16u c, Ipp16u* d, int ds, IppiSize r, int n) { return ippiAddC_16u_C1IRSfs(c, d, ds, r, n); }},
        {"SubC_16u_C1IRSfs", Sub, [](const Ipp16u*, int, Ipp16u c, Ipp16u* d, int ds, IppiSize r, int n) { return ippiSubC_16u_C1IRSfs(c, d, ds, r, n); }},
        {"AddC_16u_C1RSfs", Add, [](const Ipp16u* s, int ss, Ipp16u c, Ipp16u* d, int ds, IppiSize r, int n) { return ippiAddC_16u_C1RSfs(s, ss, c, d, ds, r, n); }},
        {"SubC_16u_C1RSfs", Sub, [](const Ipp16u* s, int ss, Ipp16u c, Ipp16u* d, int ds, IppiSize r, int n) { return ippiSubC_16u_C1RSfs(s, ss, c, d, ds, r, n); }},
        {"MulC_16u_C1IRSfs", Mul, [](const Ipp16u*, int, Ipp16u c, Ipp16u* d, int ds, IppiSize r, int n) { return ippiMulC_16u_C1IRSfs(c, d, ds, r, n); }},
        {"MulC_16u_C1RSfs", Mul, [](const Ipp16u* s, int ss, Ipp16u c, Ipp16u* d, int ds, IppiSize r, int n) { return ippiMulC_16u_C1RSfs(s, ss, c, d, ds, r, n); }},
    };
    wordRowsAtEveryWidth<Ipp16u>(rows, {1, 40000, 65535}, [](int x, int y) { return Ipp16u(x * 2731 + y * 40503 + (x % 3) * 32768); });
}

// Signed products: the ends of the type, ties on both sides of 0,
// saturation at both ends.
TEST(KitRows, SignedSixteenBitProductsAtEveryWidth)
{
    const std::vector<WordRow<Ipp16s>> rows = {
        {"MulC_16s_C1IRSfs", Mul, [](const Ipp16s*, int, Ipp16s c, Ipp16s* d, int ds, IppiSize r, int n) { return ippiMulC_16s_C1IRSfs(c, d, ds, r, n); }},
        {"MulC_16s_C1RSfs", Mul, [](const Ipp16s* s, int ss, Ipp16s c, Ipp16s* d, int ds, IppiSize r, int n) { return ippiMulC_16s_C1RSfs(s, ss, c, d, ds, r, n); }},
    };
    wordRowsAtEveryWidth<Ipp16s>(rows, {-32768, -3, 5, 32767}, [](int x, int y) {
        return Ipp16s(x == 0 ? -32768 : (x == 1 ? 32767 : x * 2731 + y * 40503 + (x % 3) * 16384));
    });
}

// (x * 2^-n) for an exact x, nearest with ties to even, saturated into T:
// in integers, a reference apart from the one above.
template <typename T>
long long shiftedRule(long long x, int n)
{
    const long long q = x >> n, r = x - q * (1LL << n), half = 1LL << (n - 1);
    const long long v = q + ((r > half || (r == half && (q & 1))) ? 1 : 0);
    return std::min<long long>(std::max<long long>(v, std::numeric_limits<T>::min()), std::numeric_limits<T>::max());
}

// Each hand-written 16-bit row on its own, whichever the dispatch picks
// here, over every 16-bit value at every shift it takes: the elements it
// reports done are the rule's, it does whole vectors and leaves the rest.
TEST(KitRows, SixteenBitRowsOfEveryInstructionSetFollowTheRuleForEveryValue)
{
#ifdef __x86_64__
    using namespace ippkit;
    struct Row
    {
        const char* name;
        bool present;
        Op op;
        bool isSigned;
        int lanes, lastShift;
        std::function<int(const void*, void*, int, int, int)> run;
    };
    const Row rows[] = {
        {"AVX2 sums", hasAvx2(), Add, false, 16, 15, [](const void* s, void* d, int count, int n, int c) {
             return addSubRightWordsAvx2<true>(static_cast<const Ipp16u*>(s), static_cast<Ipp16u*>(d), count, n, Ipp16u(c)); }},
        {"AVX2 differences", hasAvx2(), Sub, false, 16, 15, [](const void* s, void* d, int count, int n, int c) {
             return addSubRightWordsAvx2<false>(static_cast<const Ipp16u*>(s), static_cast<Ipp16u*>(d), count, n, Ipp16u(c)); }},
        {"AVX-512 sums", hasAvx512bw(), Add, false, 32, 15, [](const void* s, void* d, int count, int n, int c) {
             return addSubRightWordsAvx512<true>(static_cast<const Ipp16u*>(s), static_cast<Ipp16u*>(d), count, n, Ipp16u(c)); }},
        {"AVX-512 differences", hasAvx512bw(), Sub, false, 32, 15, [](const void* s, void* d, int count, int n, int c) {
             return addSubRightWordsAvx512<false>(static_cast<const Ipp16u*>(s), static_cast<Ipp16u*>(d), count, n, Ipp16u(c)); }},
        {"AVX-512 products", hasAvx512bw(), Mul, false, 32, 16, [](const void* s, void* d, int count, int n, int c) {
             return mulRightWordsAvx512(static_cast<const Ipp16u*>(s), static_cast<Ipp16u*>(d), count, n, Ipp16u(c)); }},
        {"AVX-512 signed products", hasAvx512bw(), Mul, true, 32, 16, [](const void* s, void* d, int count, int n, int c) {
             return mulRightSignedWordsAvx512(static_cast<const Ipp16s*>(s), static_cast<Ipp16s*>(d), count, n, Ipp16s(c)); }},
        {"VBMI2 signed products", hasAvx512bw() && hasAvx512vbmi2(), Mul, true, 32, 15, [](const void* s, void* d, int count, int n, int c) {
             return mulRightSignedWordsVbmi2(static_cast<const Ipp16s*>(s), static_cast<Ipp16s*>(d), count, n, Ipp16s(c)); }},
    };
    // Every 16-bit value, then a few more than a whole vector's worth.
    const int count = 65536 + 21;
    std::vector<Ipp16u> src(count), dst(count);
    for (int i = 0; i < count; ++i)
        src[std::size_t(i)] = Ipp16u(i * 40503u + (i >> 16) * 7u);
    const int unsignedConstants[] = {0, 1, 2, 3, 255, 32767, 32768, 65534, 65535};
    const int signedConstants[] = {-32768, -32767, -3, -1, 0, 1, 5, 32767};
    for (const Row& row : rows) {
        if (!row.present)
            continue;
        const int* constants = row.isSigned ? signedConstants : unsignedConstants;
        const int constantCount = row.isSigned ? int(std::size(signedConstants)) : int(std::size(unsignedConstants));
        for (int k = 0; k < constantCount; ++k)
            for (int n = 1; n <= row.lastShift; ++n) {
                const int c = constants[k];
                std::fill(dst.begin(), dst.end(), Ipp16u(0xA5A5));
                const int done = row.run(src.data(), dst.data(), count, n, c);
                ASSERT_EQ(done, count / row.lanes * row.lanes) << row.name;
                for (int i = 0; i < count; ++i) {
                    const long long v = row.isSigned ? (long long)Ipp16s(src[std::size_t(i)]) : (long long)src[std::size_t(i)];
                    const long long x = row.op == Add ? v + c : (row.op == Sub ? std::max(v - c, 0LL) : v * c);
                    const long long want = i >= done ? 0xA5A5 : (row.isSigned ? (long long)Ipp16u(Ipp16s(shiftedRule<Ipp16s>(x, n))) : shiftedRule<Ipp16u>(x, n));
                    ASSERT_EQ((long long)dst[std::size_t(i)], want) << row.name << " c " << c << " n " << n << " value " << v << " at " << i;
                }
            }
    }
#endif
}

TEST(KitRows, ByteShiftsAtEveryCountAndWidth)
{
    struct Row
    {
        const char* name;
        bool left, inPlace;
        std::function<IppStatus(const Ipp8u*, int, Ipp32u, Ipp8u*, int, IppiSize)> run;
    };
    const Row rows[] = {
        {"LShiftC_8u_C1R", true, false, [](const Ipp8u* s, int ss, Ipp32u n, Ipp8u* d, int ds, IppiSize r) { return ippiLShiftC_8u_C1R(s, ss, n, d, ds, r); }},
        {"RShiftC_8u_C1R", false, false, [](const Ipp8u* s, int ss, Ipp32u n, Ipp8u* d, int ds, IppiSize r) { return ippiRShiftC_8u_C1R(s, ss, n, d, ds, r); }},
        {"LShiftC_8u_C1IR", true, true, [](const Ipp8u*, int, Ipp32u n, Ipp8u* d, int ds, IppiSize r) { return ippiLShiftC_8u_C1IR(n, d, ds, r); }},
        {"RShiftC_8u_C1IR", false, true, [](const Ipp8u*, int, Ipp32u n, Ipp8u* d, int ds, IppiSize r) { return ippiRShiftC_8u_C1IR(n, d, ds, r); }},
    };
    for (const Row& row : rows)
        for (Ipp32u n = 0; n <= 9; ++n)
            for (int pad : {0, 5})
                for (int width = 1; width <= 67; ++width) {
                    SCOPED_TRACE(std::string(row.name) + " n " + std::to_string(n) + " width " + std::to_string(width) +
                                 " pad " + std::to_string(pad));
                    Plane<Ipp8u> src(width, 3, 1, pad), dst(width, 3, 1, pad);
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < width; ++x)
                            src.at(x, y, 0) = dst.at(x, y, 0) = Ipp8u(x * 97 + y * 31 + 0x81);
                    ASSERT_EQ(row.run(row.inPlace ? nullptr : src.data(), src.step, n, dst.data(), dst.step, src.roi()), ippStsNoErr);
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < width; ++x) {
                            const unsigned v = src.at(x, y, 0);
                            const unsigned want = n >= 8 ? 0u : (row.left ? (v << n) & 0xffu : v >> n);
                            ASSERT_EQ(unsigned(dst.at(x, y, 0)), want) << x << "," << y;
                        }
                    EXPECT_TRUE(dst.padIntact());
                }
}

template <typename T>
IppStatus setOf(T value, Plane<T>& img)
{
    if constexpr (std::is_same<T, Ipp8u>::value)
        return ippiSet_8u_C1R(value, img.data(), img.step, img.roi());
    else if constexpr (std::is_same<T, Ipp16u>::value)
        return ippiSet_16u_C1R(value, img.data(), img.step, img.roi());
    else if constexpr (std::is_same<T, Ipp16s>::value)
        return ippiSet_16s_C1R(value, img.data(), img.step, img.roi());
    else
        return ippiSet_32f_C1R(value, img.data(), img.step, img.roi());
}

// Every pixel of img holds value's bits and no pad byte changed.
template <typename T>
void expectSet(const Plane<T>& img, T value)
{
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const T got = img.get(x, y, 0);
            ASSERT_EQ(std::memcmp(&got, &value, sizeof(T)), 0) << x << "," << y;
        }
    EXPECT_TRUE(img.padIntact());
}

// Widths 1..67 of 4 rows, continuous, padded by whole values and off the
// element grid; with large, frames past half the last-level cache (whose
// stores may stream) of a width whose rows start anywhere in a line.
template <typename T>
void checkSet(T value, bool large = false)
{
    int cache = 0;
    ASSERT_EQ(ippGetMaxCacheSizeB(&cache), ippStsNoErr);
    for (int pad : {0, int(sizeof(T)) * 3, 3})
        for (int width = large ? 2053 : 1; width <= (large ? 2053 : 67); ++width) {
            SCOPED_TRACE("width " + std::to_string(width) + " pad " + std::to_string(pad));
            const int height = large ? int(std::size_t(cache) / 2 / sizeof(T) / std::size_t(width) + 3) : 4;
            Plane<T> img(width, height, 1, pad);
            ASSERT_EQ(setOf(value, img), ippStsNoErr);
            expectSet(img, value);
        }
}

TEST(KitRows, ConstantSetsFillEveryPixelAndNoPad)
{
    checkSet<Ipp8u>(0xB7);
    checkSet<Ipp16u>(0xBEEF);
    checkSet<Ipp16s>(-12345);
    checkSet<Ipp32f>(-0.0f);
    checkSet<Ipp32f>(std::nanf("0x2a"));
}

TEST(KitRows, ConstantSetsOfFramesPastTheCacheFillEveryPixelAndNoPad)
{
    checkSet<Ipp8u>(0xB7, true);
    checkSet<Ipp16u>(0xBEEF, true);
    checkSet<Ipp16s>(-12345, true);
    checkSet<Ipp32f>(std::nanf("0x2a"), true);
}

// Bytes with long runs of one value and stretches of every value.
Ipp8u byteAt(int x, int y)
{
    return (x / 5) % 3 == 0 ? Ipp8u(200) : Ipp8u((x * 7 + y * 13 + x * y) & 0xff);
}

TEST(KitRows, TheByteHistogramCountsEveryWidth)
{
    int levels[1] = {257}, specSize = 0, bufferSize = 0;
    const IppiSize big{67, 5};
    ASSERT_EQ(ippiHistogramGetBufferSize(ipp8u, big, levels, 1, 1, &specSize, &bufferSize), ippStsNoErr);
    std::vector<Ipp8u> spec(static_cast<std::size_t>(specSize)), buffer(static_cast<std::size_t>(bufferSize));
    const Ipp32f lower[1] = {0}, upper[1] = {256};
    ASSERT_EQ(ippiHistogramUniformInit(ipp8u, const_cast<Ipp32f*>(lower), const_cast<Ipp32f*>(upper), levels, 1,
                                       reinterpret_cast<IppiHistogramSpec*>(spec.data())),
              ippStsNoErr);
    for (int pad : {0, 3})
        for (int width = 1; width <= 67; ++width) {
            SCOPED_TRACE("width " + std::to_string(width) + " pad " + std::to_string(pad));
            Plane<Ipp8u> img(width, 5, 1, pad);
            std::vector<Ipp32u> want(256, 0), got(256, 0xdead);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < width; ++x)
                    ++want[img.at(x, y, 0) = byteAt(x, y)];
            ASSERT_EQ(ippiHistogram_8u_C1R(img.data(), img.step, img.roi(), got.data(),
                                           reinterpret_cast<const IppiHistogramSpec*>(spec.data()), buffer.data()),
                      ippStsNoErr);
            ASSERT_EQ(got, want);
        }
}

// Pairs of neighbours against the one-by-one count: every row length's
// tail (an odd last byte counted alone), pairs whose two bytes differ in
// either order; then large frames through the entry point, those whose
// neighbours are alike counted in pairs (smooth with noise, flat with wild
// bytes, three bytes a row) and those whose are not one by one (noise, and
// noise beside a flat border wider than a row's first 512 bytes), padded
// and not, every count exact.
TEST(KitRows, ByteHistogramsOfAlikeNeighboursCountPairsExactly)
{
    std::vector<Ipp32u> pairs(65536);
    for (int width = 1; width <= 67; ++width) {
        SCOPED_TRACE("row of " + std::to_string(width));
        std::vector<Ipp8u> row(static_cast<std::size_t>(width));
        std::vector<Ipp32u> want(256, 0), got(4 * 256, 0);
        for (int x = 0; x < width; ++x)
            ++want[row[std::size_t(x)] = Ipp8u(x * 37 + (x % 3) * 101)];
        std::fill(pairs.begin(), pairs.end(), 0u);
        ippkit::countPairs(row.data(), width, pairs.data(), got.data());
        ippkit::foldPairs(pairs.data(), got.data());
        got.resize(256);
        ASSERT_EQ(got, want);
    }

    struct Frame
    {
        const char* name;
        int width, height, pad;
        bool alike;
        std::function<Ipp8u(int, int)> value;
    };
    std::mt19937 rng(46);
    const std::vector<Frame> frames = {
        {"smooth with noise", 1025, 1024, 3, true,
         [&](int x, int y) { return Ipp8u(128 + 100 * std::sin(x * 0.01 + y * 0.02) + (rng() & 7)); }},
        {"flat with wild bytes", 1024, 1024, 0, true,
         [&](int x, int y) { return (x * 7 + y) % 997 == 0 ? Ipp8u(rng()) : Ipp8u(77); }},
        {"three bytes a row", 3, 350000, 5, true, [](int x, int y) { return Ipp8u((y / 1000 + x * 3) & 0xff); }},
        {"random", 1024, 1025, 1, false, [&](int, int) { return Ipp8u(rng()); }},
        {"flat border, noise inside", 1200, 900, 2, false,
         [&](int x, int) { return x < 600 ? Ipp8u(0) : Ipp8u(rng()); }},
    };
    int levels[1] = {257}, specSize = 0, bufferSize = 0;
    const Ipp32f lower[1] = {0}, upper[1] = {256};
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        Plane<Ipp8u> img(f.width, f.height, 1, f.pad);
        std::vector<Ipp32u> want(256, 0), got(256, 0xdead);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                ++want[img.at(x, y, 0) = f.value(x, y)];
        EXPECT_EQ(ippkit::neighboursAlike(img.data(), img.step, img.roi()), f.alike);
        ASSERT_EQ(ippiHistogramGetBufferSize(ipp8u, img.roi(), levels, 1, 1, &specSize, &bufferSize), ippStsNoErr);
        std::vector<Ipp8u> spec(static_cast<std::size_t>(specSize)), buffer(static_cast<std::size_t>(bufferSize));
        ASSERT_EQ(ippiHistogramUniformInit(ipp8u, const_cast<Ipp32f*>(lower), const_cast<Ipp32f*>(upper), levels, 1,
                                           reinterpret_cast<IppiHistogramSpec*>(spec.data())),
                  ippStsNoErr);
        ASSERT_EQ(ippiHistogram_8u_C1R(img.data(), img.step, img.roi(), got.data(),
                                       reinterpret_cast<const IppiHistogramSpec*>(spec.data()), buffer.data()),
                  ippStsNoErr);
        EXPECT_EQ(got, want);
        EXPECT_TRUE(img.padIntact());
    }
}

// Float histograms: every value's bin is the k with level k <= v < level
// k+1 among the kit's own levels (found here by a search), values on the
// levels and next to them, NaN, infinities and values outside the range
// counted nowhere; widths 1..67 padded and not, and spans whose guess is
// often one bin off.
TEST(KitRows, TheFloatHistogramPutsEveryValueBetweenItsLevels)
{
    struct Row
    {
        const char* name;
        int bins;
        float lo, hi;
    };
    const Row rows[] = {
        {"256 over -1.5..300", 256, -1.5f, 300.0f},
        {"7 over 0..1", 7, 0.0f, 1.0f},
        {"1000 over -1e-3..1e-3", 1000, -1e-3f, 1e-3f},
        {"3 over -3e38..3e38", 3, -3e38f, 3e38f},
        {"100 over 1e6..1e6+100", 100, 1e6f, 1e6f + 100.0f},
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int levelsCount[1] = {row.bins + 1}, specSize = 0, bufferSize = 0;
        ASSERT_EQ(ippiHistogramGetBufferSize(ipp32f, IppiSize{67, 4}, levelsCount, 1, 1, &specSize, &bufferSize), ippStsNoErr);
        std::vector<Ipp8u> spec(static_cast<std::size_t>(specSize)), buffer(static_cast<std::size_t>(bufferSize) + 1);
        Ipp32f lower[1] = {row.lo}, upper[1] = {row.hi};
        auto* hs = reinterpret_cast<IppiHistogramSpec*>(spec.data());
        ASSERT_EQ(ippiHistogramUniformInit(ipp32f, lower, upper, levelsCount, 1, hs), ippStsNoErr);
        std::vector<Ipp32f> levels(static_cast<std::size_t>(row.bins) + 1);
        Ipp32f* levelRows[1] = {levels.data()};
        ASSERT_EQ(ippiHistogramGetLevels(hs, levelRows), ippStsNoErr);
        // Values: the levels, their neighbours, the specials, and values spread over the range and past it.
        std::vector<float> pool = {std::nanf(""), inf, -inf, row.lo, row.hi, -0.0f, 0.0f};
        for (float l : levels)
            pool.insert(pool.end(), {l, std::nextafter(l, -inf), std::nextafter(l, inf)});
        for (int i = 0; i < 97; ++i)
            pool.push_back(row.lo + (row.hi - row.lo) * (float(i) / 90.0f - 0.03f));
        for (int pad : {0, 12})
            for (int width = 1; width <= 67; ++width) {
                SCOPED_TRACE("width " + std::to_string(width) + " pad " + std::to_string(pad));
                Plane<Ipp32f> img(width, 4, 1, pad);
                std::vector<Ipp32u> want(static_cast<std::size_t>(row.bins), 0), got(want.size(), 0xdead);
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < width; ++x) {
                        const float v = pool[std::size_t(x * 7 + y * 31 + width) % pool.size()];
                        img.at(x, y, 0) = v;
                        for (int k = 0; k < row.bins; ++k)
                            if (levels[std::size_t(k)] <= v && v < levels[std::size_t(k) + 1])
                                ++want[std::size_t(k)];
                    }
                ASSERT_EQ(ippiHistogram_32f_C1R(img.data(), img.step, img.roi(), got.data(), hs, buffer.data()), ippStsNoErr);
                ASSERT_EQ(got, want);
            }
    }
}

// Otsu's level from the counts the kit makes equals the level of the counts
// made here; the counts themselves are exact also when the counting tables
// are emptied after every row or every few rows.
TEST(KitRows, OtsusLevelCountsEveryWidthAndEmptiesItsTables)
{
    for (int pad : {0, 3})
        for (int width = 1; width <= 67; ++width) {
            SCOPED_TRACE("width " + std::to_string(width) + " pad " + std::to_string(pad));
            Plane<Ipp8u> img(width, 9, 1, pad);
            unsigned long long hist[256] = {};
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < width; ++x) {
                    // Skewed: most pixels dark, a bright band whose share
                    // moves the level.
                    const Ipp8u v = (x + y) % 4 == 0 ? Ipp8u(180 + (x * 3 + y) % 60) : Ipp8u((x * 11 + y * 5) % 90);
                    ++hist[img.at(x, y, 0) = v];
                }
            const Ipp8u want = ippkit::otsu::level(hist);
            Ipp8u got = 0;
            ASSERT_EQ(ippiComputeThreshold_Otsu_8u_C1R(img.data(), img.step, img.roi(), &got), ippStsNoErr);
            EXPECT_EQ(int(got), int(want));
            for (unsigned long long limit : {1ull, static_cast<unsigned long long>(width), 2ull * width + 1})
                for (int rows : {1, 2, 9}) {
                    SCOPED_TRACE("limit " + std::to_string(limit) + " rows " + std::to_string(rows));
                    unsigned long long part[256] = {}, counted[256] = {};
                    for (int y = 0; y < rows; ++y)
                        for (int x = 0; x < width; ++x)
                            ++part[img.at(x, y, 0)];
                    counted[7] = 5; // the counts are added to what hist holds
                    part[7] += 5;
                    ippkit::countRegion(img.data(), img.step, IppiSize{width, rows}, counted, limit);
                    for (int v = 0; v < 256; ++v)
                        ASSERT_EQ(counted[v], part[v]) << "value " << v;
                }
        }
}

int grayRule(int r, int g, int b) { return (9798 * r + 19235 * g + 3735 * b + 16384) >> 15; }

// Every colour once, in both layouts, against the rule and against OpenCV's
// conversion of the same pixels.
TEST(KitRows, RgbToGrayOfEveryColourIsTheRuleAndOpenCvs)
{
    const int side = 4096; // 4096 * 4096 = 2^24 colours
    for (int ch : {3, 4}) {
        SCOPED_TRACE(ch);
        cv::Mat src(side, side, CV_8UC(ch)), dst(side, side, CV_8U), peer;
        for (int y = 0; y < side; ++y) {
            Ipp8u* p = src.ptr<Ipp8u>(y);
            for (int x = 0; x < side; ++x) {
                const int colour = y * side + x;
                p[ch * x] = Ipp8u(colour >> 16);
                p[ch * x + 1] = Ipp8u(colour >> 8);
                p[ch * x + 2] = Ipp8u(colour);
                if (ch == 4)
                    p[ch * x + 3] = Ipp8u(x * 31);
            }
        }
        const IppiSize roi{side, side};
        ASSERT_EQ(ch == 3 ? ippiRGBToGray_8u_C3C1R(src.data, int(src.step), dst.data, int(dst.step), roi)
                          : ippiRGBToGray_8u_AC4C1R(src.data, int(src.step), dst.data, int(dst.step), roi),
                  ippStsNoErr);
        cv::cvtColor(src, peer, ch == 3 ? cv::COLOR_RGB2GRAY : cv::COLOR_RGBA2GRAY);
        ASSERT_EQ(cv::countNonZero(dst != peer), 0);
        for (int y = 0; y < side; ++y) {
            const Ipp8u* p = src.ptr<Ipp8u>(y);
            const Ipp8u* d = dst.ptr<Ipp8u>(y);
            for (int x = 0; x < side; ++x)
                ASSERT_EQ(int(d[x]), grayRule(p[ch * x], p[ch * x + 1], p[ch * x + 2])) << x << "," << y;
        }
    }
}

TEST(KitRows, RgbToGrayAtEveryWidthPaddedAndNot)
{
    for (int ch : {3, 4})
        for (int pad : {0, 7})
            for (int width = 1; width <= 67; ++width) {
                SCOPED_TRACE("channels " + std::to_string(ch) + " width " + std::to_string(width) + " pad " + std::to_string(pad));
                Plane<Ipp8u> src(width, 3, ch, pad), dst(width, 3, 1, pad);
                for (int y = 0; y < 3; ++y)
                    for (int i = 0; i < width * ch; ++i)
                        src.row(y)[i] = Ipp8u(i * 53 + y * 29 + 1);
                ASSERT_EQ(ch == 3 ? ippiRGBToGray_8u_C3C1R(src.data(), src.step, dst.data(), dst.step, src.roi())
                                  : ippiRGBToGray_8u_AC4C1R(src.data(), src.step, dst.data(), dst.step, src.roi()),
                          ippStsNoErr);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < width; ++x) {
                        const Ipp8u* p = src.row(y) + ch * x;
                        ASSERT_EQ(int(dst.at(x, y, 0)), grayRule(p[0], p[1], p[2])) << x << "," << y;
                    }
                EXPECT_TRUE(dst.padIntact());
                EXPECT_TRUE(src.padIntact());
            }
}

// Frames past half the last-level cache, whose grey bytes may be streamed:
// continuous ones whose grey frame starts off a 64-byte line (one run, a
// head before its first whole line) and padded ones (every row a run of its
// own starting anywhere in a line); every byte is the rule's, no byte of the
// pads or beside the frame changes.
TEST(KitRows, RgbToGrayOfFramesPastTheCacheKeepsTheRuleAndThePads)
{
    int cache = 0;
    ASSERT_EQ(ippGetMaxCacheSizeB(&cache), ippStsNoErr);
    for (int ch : {3, 4})
        for (int pad : {0, 5}) {
            const int width = 2053, height = int(std::size_t(cache) / 2 / std::size_t(ch + 1) / width + 3);
            SCOPED_TRACE("channels " + std::to_string(ch) + " pad " + std::to_string(pad));
            Plane<Ipp8u> src(width, height, ch, pad);
            // One byte before the frame, so that a continuous one starts off a line.
            Plane<Ipp8u> dst(width, height + 1, 1, pad);
            Ipp8u* out = pad ? dst.data() + 7 : dst.data() + 1;
            for (int y = 0; y < height; ++y)
                for (int i = 0; i < width * ch; ++i)
                    src.row(y)[i] = Ipp8u(i * 53 + y * 29 + (i * y) % 7);
            const IppiSize roi{width - (pad ? 1 : 0), height};
            ASSERT_EQ(ch == 3 ? ippiRGBToGray_8u_C3C1R(src.data(), src.step, out, dst.step, roi)
                              : ippiRGBToGray_8u_AC4C1R(src.data(), src.step, out, dst.step, roi),
                      ippStsNoErr);
            const std::size_t first = std::size_t(out - dst.data());
            int wrong = 0;
            for (std::size_t i = 0; i < dst.bytes.size(); ++i) {
                const std::size_t k = i - first;
                const int y = i < first ? -1 : int(k / std::size_t(dst.step)), x = i < first ? -1 : int(k % std::size_t(dst.step));
                const bool inFrame = i >= first && y < roi.height && x < roi.width;
                const Ipp8u* p = inFrame ? src.row(y) + ch * x : nullptr;
                const int want = inFrame ? grayRule(p[0], p[1], p[2]) : 0xA5;
                if (dst.bytes[i] != want && ++wrong <= 3)
                    ADD_FAILURE() << "byte " << i << " (" << x << ", " << y << ") is " << int(dst.bytes[i]) << ", want " << want;
            }
            ASSERT_EQ(wrong, 0);
        }
}

// The byte moves: destination byte i of pixel x and the source byte it takes.
struct MoveRow
{
    const char* name;
    int in, out;
    ippkit::bytemoves::Layout layout;
    IppStatus (*run)(const Ipp8u*, int, Ipp8u*, int, IppiSize);
};

const MoveRow kMoves[] = {
    {"Dup_8u_C1C3R", 1, 3, ippkit::bytemoves::Layout::GreyToThree, ippiDup_8u_C1C3R},
    {"Dup_8u_C1C4R", 1, 4, ippkit::bytemoves::Layout::GreyToFour, ippiDup_8u_C1C4R},
    {"Copy_8u_AC4C3R", 4, 3, ippkit::bytemoves::Layout::FourToThree, ippiCopy_8u_AC4C3R},
};

int movedFrom(const MoveRow& m, int i) { return m.in == 1 ? i / m.out : m.in * (i / m.out) + i % m.out; }

Ipp8u moveByte(long long i, int y) { return Ipp8u((i * 2654435761u + unsigned(y) * 40503u) >> 13); }

TEST(KitRows, ByteMovesBetweenLayoutsAtEveryWidthPaddedAndNot)
{
    std::vector<int> widths;
    for (int w = 1; w <= 67; ++w)
        widths.push_back(w);
    for (int w : {127, 128, 129, 200, 1000, 4099})
        widths.push_back(w);
    for (const MoveRow& m : kMoves)
        for (int pad : {5, 64, 0}) // padded first: a row running long shows in its pad
            for (int width : widths) {
                SCOPED_TRACE(std::string(m.name) + " width " + std::to_string(width) + " pad " + std::to_string(pad));
                Plane<Ipp8u> src(width, 3, m.in, pad), dst(width, 3, m.out, pad);
                for (int y = 0; y < 3; ++y)
                    for (int i = 0; i < width * m.in; ++i)
                        src.row(y)[i] = moveByte(i, y);
                ASSERT_EQ(m.run(src.data(), src.step, dst.data(), dst.step, src.roi()), ippStsNoErr);
                for (int y = 0; y < 3; ++y)
                    for (int i = 0; i < width * m.out; ++i)
                        ASSERT_EQ(int(dst.row(y)[i]), int(src.row(y)[movedFrom(m, i)])) << "byte " << i << " row " << y;
                EXPECT_TRUE(dst.padIntact());
                EXPECT_TRUE(src.padIntact());
            }
}

// The AVX-512 rows themselves, streamed or not, into a destination at every
// offset from a 64-byte line: the head before the first whole line, the
// streamed lines and the tail meet every length. Bytes around the row keep
// their fill.
TEST(KitRows, ByteMoveRowsStreamedOrNotFromEveryLineOffset)
{
    if (!ippkit::bytemoves::canRun())
        GTEST_SKIP() << "no AVX-512 VBMI here (or capped by ORV_IPP_TARGET)";
    const unsigned char fill = 0x5a;
    for (const MoveRow& m : kMoves)
        for (bool stream : {false, true})
            for (int n : {1, 63, 64, 65, 127, 128, 129, 130, 191, 300})
                for (int offset = 0; offset < 64; ++offset) {
                    SCOPED_TRACE(std::string(m.name) + " n " + std::to_string(n) + " offset " + std::to_string(offset) +
                                 (stream ? " streamed" : ""));
                    std::vector<unsigned char> s(std::size_t(n) * m.in);
                    for (std::size_t i = 0; i < s.size(); ++i)
                        s[i] = moveByte(long(i), 1);
                    std::vector<unsigned char> buffer(std::size_t(n) * m.out + 256, fill);
                    unsigned char* line = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(buffer.data()) + 63) & ~std::uintptr_t(63));
                    unsigned char* d = line + offset;
                    switch (m.layout) {
                    case ippkit::bytemoves::Layout::GreyToThree:
                        ippkit::bytemoves::moveRow<ippkit::bytemoves::Layout::GreyToThree>(s.data(), d, n, stream);
                        break;
                    case ippkit::bytemoves::Layout::GreyToFour:
                        ippkit::bytemoves::moveRow<ippkit::bytemoves::Layout::GreyToFour>(s.data(), d, n, stream);
                        break;
                    case ippkit::bytemoves::Layout::FourToThree:
                        ippkit::bytemoves::moveRow<ippkit::bytemoves::Layout::FourToThree>(s.data(), d, n, stream);
                        break;
                    }
                    ippkit::bytemoves::fenceStreams();
                    for (unsigned char* p = buffer.data(); p < d; ++p)
                        ASSERT_EQ(*p, fill) << "before the row at " << (d - p);
                    for (int i = 0; i < n * m.out; ++i)
                        ASSERT_EQ(int(d[i]), int(s[std::size_t(movedFrom(m, i))])) << "byte " << i;
                    for (unsigned char* p = d + n * m.out; p < buffer.data() + buffer.size(); ++p)
                        ASSERT_EQ(*p, fill) << "past the row at " << (p - d - n * m.out);
                }
}

// A frame large enough that the entry points stream their stores, with and
// without padding.
// The streamed copy at every length up to five 128-byte steps and past, from
// every line offset of the destination and a few of the source: every byte
// the source's, nothing written before or after.
TEST(KitRows, StreamedCopiesAtEveryLengthAndLineOffset)
{
    if (!ippkit::hasAvx2())
        GTEST_SKIP() << "no AVX2";
    std::vector<unsigned char> from(1024 + 128), to(1024 + 192);
    for (std::size_t i = 0; i < from.size(); ++i)
        from[i] = moveByte((long long)i, 3);
    const auto line = [](std::vector<unsigned char>& v) {
        return reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(v.data()) + 63) & ~std::uintptr_t(63));
    };
    for (int srcOffset : {0, 1, 17, 63})
        for (int dstOffset = 0; dstOffset < 64; ++dstOffset)
            for (std::size_t bytes = 0; bytes <= 700; ++bytes) {
                std::fill(to.begin(), to.end(), 0x5A);
                const unsigned char* s = line(from) + srcOffset;
                unsigned char* d = line(to) + dstOffset;
                ippkit::copyStreamed(s, d, bytes);
                _mm_sfence();
                ASSERT_EQ(std::memcmp(d, s, bytes), 0) << bytes << " bytes from " << srcOffset << " to " << dstOffset;
                for (unsigned char* p = to.data(); p < d; ++p)
                    ASSERT_EQ(*p, 0x5A) << "before, " << bytes << " bytes to " << dstOffset;
                for (unsigned char* p = d + bytes; p < to.data() + to.size(); ++p)
                    ASSERT_EQ(*p, 0x5A) << "after, " << bytes << " bytes to " << dstOffset;
            }
}

// Whole-pixel copies of frames past the cache, whole and as padded views
// (rows streamed one by one), of the types and channel counts the kit
// copies; in place a copy leaves the frame as it was.
TEST(KitRows, CopiesOfFramesPastTheCacheCopyEveryByteAndNoPad)
{
    struct Row
    {
        const char* name;
        int pixelBytes;
        std::function<IppStatus(const Ipp8u*, int, Ipp8u*, int, IppiSize)> run;
    };
    const Row rows[] = {
        {"Copy_8u_C1R", 1, ippiCopy_8u_C1R},
        {"Copy_8u_C3R", 3, ippiCopy_8u_C3R},
        {"Copy_8u_C4R", 4, ippiCopy_8u_C4R},
        {"Copy_16u_C1R", 2, [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) {
             return ippiCopy_16u_C1R(reinterpret_cast<const Ipp16u*>(s), ss, reinterpret_cast<Ipp16u*>(d), ds, r); }},
        {"Copy_32f_C1R", 4, [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) {
             return ippiCopy_32f_C1R(reinterpret_cast<const Ipp32f*>(s), ss, reinterpret_cast<Ipp32f*>(d), ds, r); }},
    };
    const int height = 8;
    for (const Row& row : rows)
        for (int pad : {0, 3, 64}) {
            const int width = int(ippkit::lastLevelCacheBytes() / (std::size_t(height) * 2 * row.pixelBytes)) + 17;
            SCOPED_TRACE(std::string(row.name) + " width " + std::to_string(width) + " pad " + std::to_string(pad));
            ASSERT_EQ(ippkit::copyStreams(std::size_t(width) * height * row.pixelBytes), ippkit::widestIsa() != ippkit::Isa::Baseline);
            Plane<Ipp8u> src(width, height, row.pixelBytes, pad), dst(width, height, row.pixelBytes, pad);
            for (int y = 0; y < height; ++y)
                for (long long i = 0; i < (long long)width * row.pixelBytes; ++i)
                    src.row(y)[i] = moveByte(i, y);
            const IppiSize roi{width, height};
            ASSERT_EQ(row.run(src.data(), src.step, dst.data(), dst.step, roi), ippStsNoErr);
            for (int y = 0; y < height; ++y)
                ASSERT_EQ(std::memcmp(dst.row(y), src.row(y), std::size_t(width) * row.pixelBytes), 0) << "row " << y;
            EXPECT_TRUE(dst.padIntact());
            const std::vector<unsigned char> before = src.bytes;
            ASSERT_EQ(row.run(src.data(), src.step, src.data(), src.step, roi), ippStsNoErr);
            EXPECT_EQ(src.bytes, before);
        }
}

TEST(KitRows, ByteMovesOfFramesPastTheCacheFollowTheRule)
{
    const int height = 8;
    for (const MoveRow& m : kMoves)
        for (int pad : {0, 3}) {
            const int width = int(ippkit::lastLevelCacheBytes() / (std::size_t(height) * (m.in + m.out))) + 17;
            SCOPED_TRACE(std::string(m.name) + " width " + std::to_string(width) + " pad " + std::to_string(pad));
            ASSERT_TRUE(ippkit::streamsPastCache(std::size_t(width) * height * (m.in + m.out)));
            Plane<Ipp8u> src(width, height, m.in, pad), dst(width, height, m.out, pad);
            for (int y = 0; y < height; ++y)
                for (long long i = 0; i < (long long)width * m.in; ++i)
                    src.row(y)[i] = moveByte(i, y);
            ASSERT_EQ(m.run(src.data(), src.step, dst.data(), dst.step, src.roi()), ippStsNoErr);
            for (int y = 0; y < height; ++y)
                for (long long i = 0; i < (long long)width * m.out; ++i)
                    ASSERT_EQ(int(dst.row(y)[i]), int(src.row(y)[movedFrom(m, int(i))])) << "byte " << i << " row " << y;
            EXPECT_TRUE(dst.padIntact());
        }
}

} // namespace

namespace {

// Nearest with ties to even, NaN to 0, saturated: the conversions' rule.
template <typename D>
D nearestRule(float v)
{
    if (v != v)
        return 0;
    const double lo = std::numeric_limits<D>::min(), hi = std::numeric_limits<D>::max();
    const double r = std::nearbyint(double(v));
    return D(r < lo ? lo : (r > hi ? hi : r));
}

float floatAt(long long i, int y)
{
    const unsigned v = unsigned((i * 2654435761u + unsigned(y) * 40503u) >> 7);
    switch (v % 11) {
    case 0: return std::numeric_limits<float>::quiet_NaN();
    case 1: return (v & 1) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    case 2: return float(int(v % 600) - 300) + 0.5f; // ties
    case 3: return float(v % 140000) - 70000.0f;    // past either end
    default: return float(v % 70000) / 7.0f - 1000.0f;
    }
}

// 16-bit values below 256, up to 32767 and past it (where a signed pack
// would take them to 0).
Ipp16u shortAt(int x, int y)
{
    const unsigned v = unsigned((unsigned(x) * 2654435761u + unsigned(y) * 40503u) >> 7);
    switch (v % 4) {
    case 0: return Ipp16u(v % 256);
    case 1: return Ipp16u(255 + v % 3);
    case 2: return Ipp16u(v % 32768);
    default: return Ipp16u(32768 + v % 32768);
    }
}

// A conversion of S into D over a frame past the cache: run(src, srcStep,
// dst, dstStep, roi), the source from make(x, y), each value by rule.
template <typename S, typename D, typename Run, typename Make, typename Rule>
void checkPastTheCache(const char* name, Run run, Make make, Rule rule)
{
    const int height = 4;
    for (int pad : {0, 4, 6}) {
        const int width = int(ippkit::lastLevelCacheBytes() / (std::size_t(height) * (sizeof(S) + sizeof(D)))) + 19;
        SCOPED_TRACE(std::string(name) + " width " + std::to_string(width) + " pad " + std::to_string(pad));
        ASSERT_TRUE(ippkit::streamsPastCache(std::size_t(width) * height * (sizeof(S) + sizeof(D))));
        Plane<S> src(width, height, 1, pad == 6 ? 8 : pad);
        Plane<D> dst(width, height, 1, pad);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                src.set(x, y, 0, make(x, y));
        ASSERT_EQ(run(reinterpret_cast<const S*>(src.bytes.data()), src.step, reinterpret_cast<D*>(dst.bytes.data()), dst.step, src.roi()),
                  ippStsNoErr);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(dst.get(x, y, 0), rule(src.get(x, y, 0))) << x << "," << y << " from " << +src.get(x, y, 0);
        EXPECT_TRUE(dst.padIntact());
    }
}

template <typename D>
void checkFromFloatPastTheCache(const char* name, IppStatus (*run)(const Ipp32f*, int, D*, int, IppiSize, IppRoundMode))
{
    checkPastTheCache<Ipp32f, D>(
        name, [run](const Ipp32f* s, int ss, D* d, int ds, IppiSize r) { return run(s, ss, d, ds, r, ippRndNear); },
        [](int x, int y) { return floatAt(x, y); }, nearestRule<D>);
}

template <typename S>
void checkToFloatPastTheCache(const char* name, IppStatus (*run)(const S*, int, Ipp32f*, int, IppiSize))
{
    checkPastTheCache<S, Ipp32f>(
        name, run, [](int x, int y) { return S((x * 2654435761u + unsigned(y) * 40503u) >> 9); }, [](S v) { return float(v); });
}

} // namespace

// Frames large enough that the conversions stream their stores; pads of 4
// and 6 bytes put the rows at many offsets to the stores' lines (6 puts
// float rows off their element grid, which then take plain stores).
TEST(KitRows, ConversionsOfFramesPastTheCacheFollowTheRule)
{
    checkFromFloatPastTheCache<Ipp8u>("Convert_32f8u_C1R", ippiConvert_32f8u_C1R);
    checkFromFloatPastTheCache<Ipp8s>("Convert_32f8s_C1R", ippiConvert_32f8s_C1R);
    checkFromFloatPastTheCache<Ipp16u>("Convert_32f16u_C1R", ippiConvert_32f16u_C1R);
    checkFromFloatPastTheCache<Ipp16s>("Convert_32f16s_C1R", ippiConvert_32f16s_C1R);
    checkToFloatPastTheCache<Ipp8u>("Convert_8u32f_C1R", ippiConvert_8u32f_C1R);
    checkToFloatPastTheCache<Ipp16u>("Convert_16u32f_C1R", ippiConvert_16u32f_C1R);
    checkPastTheCache<Ipp8u, Ipp16u>(
        "Convert_8u16u_C1R", ippiConvert_8u16u_C1R, [](int x, int y) { return Ipp8u((x * 2654435761u + unsigned(y) * 40503u) >> 9); },
        [](Ipp8u v) { return Ipp16u(v); });
    checkPastTheCache<Ipp16u, Ipp8u>("Convert_16u8u_C1R", ippiConvert_16u8u_C1R, shortAt,
                                     [](Ipp16u v) { return Ipp8u(v > 255 ? 255 : v); });
}

namespace {

// The streamed byte and 16-bit rows at every width and every element
// offset from a 32-byte line (the head before the first line, the streamed
// lines, the tail), the elements around the row keeping their fill.
template <typename S, typename D, typename Make, typename Rule>
void checkStreamedRowFromEveryOffset(const char* name, Make make, Rule rule)
{
    std::vector<int> widths;
    for (int n = 1; n <= 67; ++n)
        widths.push_back(n);
    for (int n : {95, 96, 97, 1000, 4099})
        widths.push_back(n);
    const D fill = D(0x5a);
    for (int n : widths)
        for (int offset = 0; offset < int(32 / sizeof(D)); ++offset) {
            SCOPED_TRACE(std::string(name) + " n " + std::to_string(n) + " offset " + std::to_string(offset));
            std::vector<S> s(std::size_t(n) + 1);
            for (int i = 0; i < n; ++i)
                s[std::size_t(i) + 1] = make(i, n);
            std::vector<D> buffer(std::size_t(n) + 128, fill);
            D* line = reinterpret_cast<D*>((reinterpret_cast<std::uintptr_t>(buffer.data()) + 63) & ~std::uintptr_t(63));
            D* d = line + offset;
            // The source one element off its own alignment, as in a padded view.
            ippkit::bytesAndShortsRowStreamed(s.data() + 1, d, n);
            _mm_sfence();
            for (D* p = buffer.data(); p < d; ++p)
                ASSERT_EQ(*p, fill) << "before the row at " << (d - p);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(d[i], rule(s[std::size_t(i) + 1])) << "at " << i << " from " << +s[std::size_t(i) + 1];
            for (D* p = d + n; p < buffer.data() + buffer.size(); ++p)
                ASSERT_EQ(*p, fill) << "past the row at " << (p - d - n);
        }
}

} // namespace

TEST(KitRows, ByteAndShortRowsStreamedFromEveryLineOffset)
{
    if (!ippkit::hasAvx2())
        GTEST_SKIP() << "no AVX2 here";
    checkStreamedRowFromEveryOffset<Ipp8u, Ipp16u>(
        "8u to 16u", [](int i, int n) { return Ipp8u(i * 37 + n); }, [](Ipp8u v) { return Ipp16u(v); });
    checkStreamedRowFromEveryOffset<Ipp16u, Ipp8u>("16u to 8u", shortAt, [](Ipp16u v) { return Ipp8u(v > 255 ? 255 : v); });
}

// The fused display rows. The integer rows are built with an AVX2 copy beside
// the baseline one (the same code, the same bytes); the Float32 row is the
// conversions' fused row without a clamp. The row loops must vectorise.
// Rows of frames too large for the cache may stream their wide stores on the
// row's whole 64-byte lines (see pixrows::storeRow); the caller fences after
// its last row.
#include "displayKernels.h"

#include "../convert/fetchAhead.h"
#include "../convert/rowIsa.h"
#include "../convert/floatRows.h"
#include "../convert/packStores.h"

#include <algorithm>
#include <cmath>
#include <vector>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace pixdisplay {

namespace {

// L: a lane that holds every product (s - lower) * m plus add and, with the
// shift count, its low bits and half. Full adds the clamp at hi before the
// subtraction and the addition after the rounding; the
// saturations of the product, of the sum and the narrowing to 255 are then
// one clamp, since each is a min with a bound of at least 255.
template <typename S, typename L, bool Full = false>
inline void scaledRow(const S* src, unsigned char* dst, int count, L lower, L m, int k, L hi = 0, L add = 0)
{
    if (k == 0) {
#pragma omp simd
        for (int x = 0; x < count; ++x) {
            L s = src[x];
            if (Full)
                s = s > hi ? hi : s;
            L p = L(L(s > lower ? s - lower : 0) * m);
            if (Full)
                p = L(p + add);
            dst[x] = static_cast<unsigned char>(p > 255u ? 255u : p);
        }
        return;
    }
    const L mask = L((1u << k) - 1u);
    const L half = L(1u << (k - 1));
#pragma omp simd
    for (int x = 0; x < count; ++x) {
        L s = src[x];
        if (Full)
            s = s > hi ? hi : s;
        const L p = L(L(s > lower ? s - lower : 0) * m);
        const L q = L(p >> k);
        const L r = L(p & mask);
        L v = L(q + (L(r + (q & 1u)) > half ? 1u : 0u));
        if (Full)
            v = L(v + add);
        dst[x] = static_cast<unsigned char>(v > 255u ? 255u : v);
    }
}

} // namespace

// Built for AVX2 and the baseline, the loader picking one; not under
// ThreadSanitizer, whose instrumented dispatcher would run while the loader
// relocates the library, before the sanitizer is set up.
#if defined(__SANITIZE_THREAD__)
#define PIX_WIDE
#else
#define PIX_WIDE __attribute__((target_clones("avx2", "default")))
#endif

PIX_WIDE static void uint8Rest(const unsigned char* src, unsigned char* dst, int count, unsigned int lower,
                               unsigned int m, int k)
{
    // A byte times a byte fits 16 bits; so do its low bits below a shift of 16.
    if (k < 16)
        scaledRow<unsigned char, unsigned short>(src, dst, count, static_cast<unsigned short>(lower),
                                                 static_cast<unsigned short>(m), k);
    else
        scaledRow<unsigned char, unsigned int>(src, dst, count, lower, m, k);
}

namespace {

#ifdef __x86_64__
// Sixteen values a time for 16 <= k <= 24, in 16-bit lanes: the product's
// high and low halves, then the rounding as (p + 2^(k-1) - 1 + (q & 1)) >> k
// (ties to even) with the carry out of the low half. The high half's sum
// saturates at 65535, which still shifts to at least 255 for k <= 24.
// The clamp at hi comes first; add goes on after the shift, where a
// value of at most 255 plus add saturates at 65535 in the lane and then at 255.
template <bool Full, bool Stream>
__attribute__((target("avx2"))) int uint16Avx2(const unsigned short* src, unsigned char* dst, int count,
                                               unsigned int lower, unsigned int m, int k, unsigned int hi,
                                               unsigned int add)
{
    const __m256i low = _mm256_set1_epi16(short(lower)), mul = _mm256_set1_epi16(short(m));
    const __m256i to = _mm256_set1_epi16(short(hi)),
                  plus = _mm256_set1_epi16(short(add > 65535u ? 65535u : add));
    const unsigned int bias = (1u << (k - 1)) - 1u;
    const __m256i biasHigh = _mm256_set1_epi16(short(bias >> 16));
    // The low half carries when lo + (q & 1) > 0xffff - (bias & 0xffff).
    const unsigned int t = 0xffffu - (bias & 0xffffu);
    const __m256i flip = _mm256_set1_epi16(short(0x8000)), carryAt = _mm256_set1_epi16(short(t ^ 0x8000u));
    const __m256i at = _mm256_set1_epi16(short(t)), one = _mm256_set1_epi16(1), top = _mm256_set1_epi16(255);
    const __m128i shift = _mm_cvtsi32_si128(k - 16);
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        pixrows::fetchAheadUnlessStreamed<Stream>(src + x);
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        if (Full)
            v = _mm256_min_epu16(v, to);
        v = _mm256_subs_epu16(v, low);
        const __m256i hi = _mm256_mulhi_epu16(v, mul), lo = _mm256_mullo_epi16(v, mul);
        const __m256i odd = _mm256_and_si256(_mm256_srl_epi16(hi, shift), one);
        const __m256i above = _mm256_cmpgt_epi16(_mm256_xor_si256(lo, flip), carryAt);
        const __m256i equal = _mm256_and_si256(_mm256_cmpeq_epi16(lo, at), _mm256_cmpeq_epi16(odd, one));
        const __m256i carry = _mm256_and_si256(_mm256_or_si256(above, equal), one);
        const __m256i sum = _mm256_adds_epu16(_mm256_adds_epu16(hi, biasHigh), carry);
        __m256i q = _mm256_min_epu16(_mm256_srl_epi16(sum, shift), top);
        if (Full)
            q = _mm256_min_epu16(_mm256_adds_epu16(q, plus), top);
        const __m128i b = _mm_packus_epi16(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
        if (Stream)
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + x), b);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), b);
    }
    return x;
}

// Thirty-two values a step in 16-bit lanes, for 16 <= k <= 24 (s = k - 16):
// the product's high and low halves as in the AVX2 rows, the low half's
// carry and the tie's odd bit as masks. For s >= 1 the bias's low half is
// all ones, so the low half carries unless it is 0 and the quotient even.
// The saturating narrowing gives the bound of 255 after the add.
template <bool Full, bool Stream>
__attribute__((target("avx512f,avx512bw"))) int uint16Avx512(const unsigned short* src, unsigned char* dst, int count,
                                                              unsigned int lower, unsigned int m, int k,
                                                              unsigned int hi, unsigned int add)
{
    const int s = k - 16;
    const unsigned int bias = (1u << (k - 1)) - 1u;
    const __m512i low = _mm512_set1_epi16(short(lower)), to = _mm512_set1_epi16(short(hi)),
                  mul = _mm512_set1_epi16(short(m)), biasHigh = _mm512_set1_epi16(short(bias >> 16)),
                  oddBit = _mm512_set1_epi16(short(1u << s)), one = _mm512_set1_epi16(1),
                  plus = _mm512_set1_epi16(short(add > 65535u ? 65535u : add)), half = _mm512_set1_epi16(short(0x8000));
    const __m128i shift = _mm_cvtsi32_si128(s);
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        __m512i v = _mm512_loadu_si512(src + x);
        if (Full)
            v = _mm512_min_epu16(v, to);
        v = _mm512_subs_epu16(v, low);
        const __m512i high = _mm512_mulhi_epu16(v, mul), lo = _mm512_mullo_epi16(v, mul);
        const __mmask32 odd = _mm512_test_epi16_mask(high, oddBit);
        const __mmask32 carry = s > 0 ? __mmask32(_mm512_test_epi16_mask(lo, lo) | odd)
                                      : __mmask32(_mm512_cmpgt_epu16_mask(lo, half)
                                                  | (_mm512_cmpeq_epi16_mask(lo, half) & odd));
        __m512i sum = _mm512_adds_epu16(high, biasHigh);
        sum = _mm512_mask_adds_epu16(sum, carry, sum, one);
        __m512i q = _mm512_srl_epi16(sum, shift);
        if (Full)
            q = _mm512_adds_epu16(q, plus);
        // The masked form: the plain one trips a maybe-uninitialised warning in
        // the compiler's own header.
        const __m256i b = _mm512_maskz_cvtusepi16_epi8(__mmask32(0xFFFFFFFFu), q);
        if (Stream)
            _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + x), b);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), b);
    }
    return x;
}

// Sixteen products of a byte difference and m <= 255 for k < 16: each
// fits a 16-bit lane, and so do its low bits plus one. Ties to even: q + 1
// where r + (q & 1) > half, tested as max(r + (q & 1), half + 1) being the
// sum itself; the min keeps the pack from reading a lane as negative.
template <bool Round>
__attribute__((target("avx2"), always_inline)) inline __m256i scaled16(__m256i v, __m256i mul, __m128i shift,
                                                                      __m256i mask, __m256i above)
{
    const __m256i p = _mm256_mullo_epi16(v, mul);
    __m256i q = _mm256_srl_epi16(p, shift);
    if (Round) {
        const __m256i t = _mm256_add_epi16(_mm256_and_si256(p, mask), _mm256_and_si256(q, _mm256_set1_epi16(1)));
        q = _mm256_sub_epi16(q, _mm256_cmpeq_epi16(_mm256_max_epu16(t, above), t));
    }
    return _mm256_min_epu16(q, _mm256_set1_epi16(255));
}

// Thirty-two bytes a step: the saturating byte subtraction, then both
// halves in 16-bit lanes; the in-lane unpacks and the pack undo each other.
template <bool Round>
__attribute__((target("avx2"))) int uint8Avx2(const unsigned char* src, unsigned char* dst, int count,
                                              unsigned int lower, unsigned int m, int k)
{
    const __m256i low = _mm256_set1_epi8(char(lower)), mul = _mm256_set1_epi16(short(m)), zero = _mm256_setzero_si256();
    const __m256i mask = _mm256_set1_epi16(short((1u << k) - 1u));
    const __m256i above = _mm256_set1_epi16(short((Round ? 1u << (k - 1) : 0u) + 1u));
    const __m128i shift = _mm_cvtsi32_si128(k);
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        const __m256i v = _mm256_subs_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x)), low);
        const __m256i a = scaled16<Round>(_mm256_unpacklo_epi8(v, zero), mul, shift, mask, above);
        const __m256i b = scaled16<Round>(_mm256_unpackhi_epi8(v, zero), mul, shift, mask, above);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_packus_epi16(a, b));
    }
    return x;
}

bool hasAvx2() { return pixrows::widestRows() >= pixrows::RowIsa::Avx2; }
bool hasAvx512bw() { return pixrows::widestRows() == pixrows::RowIsa::Avx512; }
#endif

} // namespace

void displayRowUInt8(const unsigned char* src, unsigned char* dst, int count, unsigned int lower, unsigned int m,
                     int k)
{
    int x0 = 0;
#ifdef __x86_64__
    if (k < 16 && hasAvx2())
        x0 = k == 0 ? uint8Avx2<false>(src, dst, count, lower, m, k) : uint8Avx2<true>(src, dst, count, lower, m, k);
#endif
    uint8Rest(src + x0, dst + x0, count - x0, lower, m, k);
}

PIX_WIDE static void uint16Rest(const unsigned short* src, unsigned char* dst, int count, unsigned int lower,
                                unsigned int m, int k)
{
    scaledRow<unsigned short, unsigned int>(src, dst, count, lower, m, k);
}

PIX_WIDE static void uint16RestFull(const unsigned short* src, unsigned char* dst, int count, unsigned int lower,
                                    unsigned int m, int k, unsigned int hi, unsigned int add)
{
    scaledRow<unsigned short, unsigned int, true>(src, dst, count, lower, m, k, hi, add);
}

namespace {

// A row of 16-bit values onto bytes: the 16-bit lanes where 16 <= k <= 24,
// streamed on the row's whole lines where stream asks; rest(from, to) maps
// the values the lanes leave.
template <bool Full, typename Rest>
void uint16Row(const unsigned short* src, unsigned char* dst, int count, unsigned int lower, unsigned int m, int k,
               unsigned int hi, unsigned int add, bool stream, Rest rest)
{
#ifdef __x86_64__
    if (k >= 16 && k <= 24 && hasAvx2()) {
        using Row = int (*)(const unsigned short*, unsigned char*, int, unsigned int, unsigned int, int, unsigned int,
                            unsigned int);
        const bool wide = hasAvx512bw();
        const auto part = [&](Row row, std::size_t from, std::size_t to) {
            rest(int(from) + row(src + from, dst + from, int(to - from), lower, m, k, hi, add), int(to));
        };
        pixrows::storeRow(
            dst, std::size_t(count), 1, stream,
            [&](std::size_t from, std::size_t to) { part(wide ? uint16Avx512<Full, false> : uint16Avx2<Full, false>, from, to); },
            [&](std::size_t from, std::size_t to) { part(wide ? uint16Avx512<Full, true> : uint16Avx2<Full, true>, from, to); });
        return;
    }
#endif
    (void)lower, (void)m, (void)hi, (void)add, (void)stream, (void)src, (void)dst;
    rest(0, count);
}

} // namespace

void displayRowUInt16(const unsigned short* src, unsigned char* dst, int count, unsigned int lower, unsigned int m,
                      int k, bool stream)
{
    uint16Row<false>(src, dst, count, lower, m, k, 65535, 0, stream,
                     [&](int from, int to) { uint16Rest(src + from, dst + from, to - from, lower, m, k); });
}

void rowUInt16ToBytes(const unsigned short* src, unsigned char* dst, int count, unsigned int hi, unsigned int lower,
                      unsigned int m, int k, unsigned int add, bool stream)
{
    uint16Row<true>(src, dst, count, lower, m, k, hi, add, stream,
                    [&](int from, int to) { uint16RestFull(src + from, dst + from, to - from, lower, m, k, hi, add); });
}

void displayRowFloat32(const float* src, unsigned char* dst, int count, float lower, float factor, bool stream)
{
    pixrows::FloatSteps steps;
    steps.sub = true;
    steps.subC = lower;
    steps.mul = true;
    steps.mulC = factor;
    pixrows::float32Row<unsigned char>(src, dst, count, steps, stream);
}

namespace {

inline unsigned char float64Byte(double v, double mn, double mx, double a, double base, double s)
{
    const double c1 = v < mx ? v : mx;
    const double c = c1 > mn ? c1 : mn;
    const double q = (c * a - base) * s;
    const double r = q > 0.0 ? (q < 255.0 ? q : 255.0) : 0.0;
    return static_cast<unsigned char>(int(r + 0.5));
}

#ifdef __x86_64__
// The vector min and max give their second operand for a NaN, as the
// selects of the scalar rule do; the mask keeps 0 where q > 0 fails. A
// factor a of 1 changes no value, so that multiplication is left out, and
// so are the bounds on q: with base = mn the clamped c - mn is +0 or more
// (a rounded difference keeps its sign), a positive s keeps it so (a
// negative s comes with mx < mn, where every c is mn and q is -0), and q
// stays below (mx - mn) * 255 / (mx - mn) rounded twice, far under 255.5;
// so q + 0.5 truncates to the bounded rule's byte.
template <bool Halved>
__attribute__((target("avx2"), always_inline)) inline __m128i float64Avx2(const double* p, __m256d mn, __m256d mx,
                                                                         __m256d a, __m256d base, __m256d s)
{
    const __m256d c = _mm256_max_pd(_mm256_min_pd(_mm256_loadu_pd(p), mx), mn);
    const __m256d q = _mm256_mul_pd(_mm256_sub_pd(Halved ? _mm256_mul_pd(c, a) : c, base), s);
    if (!Halved)
        return _mm256_cvttpd_epi32(_mm256_add_pd(q, _mm256_set1_pd(0.5)));
    const __m256d r = _mm256_and_pd(_mm256_cmp_pd(q, _mm256_setzero_pd(), _CMP_GT_OQ),
                                    _mm256_min_pd(q, _mm256_set1_pd(255.0)));
    return _mm256_cvttpd_epi32(_mm256_add_pd(r, _mm256_set1_pd(0.5)));
}

template <bool Halved, bool Stream>
__attribute__((target("avx2"))) int float64RowAvx2(const double* src, unsigned char* dst, int count, double mn,
                                                   double mx, double a, double base, double s)
{
    const __m256d vmn = _mm256_set1_pd(mn), vmx = _mm256_set1_pd(mx), va = _mm256_set1_pd(a),
                  vbase = _mm256_set1_pd(base), vs = _mm256_set1_pd(s);
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        pixrows::fetchAheadUnlessStreamed<Stream>(src + x);
        pixrows::fetchAheadUnlessStreamed<Stream>(src + x + 8);
        const __m128i i0 = float64Avx2<Halved>(src + x, vmn, vmx, va, vbase, vs);
        const __m128i i1 = float64Avx2<Halved>(src + x + 4, vmn, vmx, va, vbase, vs);
        const __m128i i2 = float64Avx2<Halved>(src + x + 8, vmn, vmx, va, vbase, vs);
        const __m128i i3 = float64Avx2<Halved>(src + x + 12, vmn, vmx, va, vbase, vs);
        const __m128i b = _mm_packus_epi16(_mm_packs_epi32(i0, i1), _mm_packs_epi32(i2, i3));
        if (Stream)
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + x), b);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), b);
    }
    return x;
}

#define PIX_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2")))

// The same operations eight doubles at a time, 32 values a step. The
// zero-masked forms with every lane set are the plain instructions (GCC 12
// warns about the undefined source of the unmasked ones).
template <bool Halved>
PIX_AVX512 __attribute__((always_inline)) inline __m256i float64Avx512(const double* p, __m512d mn, __m512d mx,
                                                                      __m512d a, __m512d base, __m512d s)
{
    const __mmask8 all = 0xFF;
    const __m512d c = _mm512_maskz_max_pd(all, _mm512_maskz_min_pd(all, _mm512_loadu_pd(p), mx), mn);
    const __m512d q = _mm512_mul_pd(_mm512_sub_pd(Halved ? _mm512_mul_pd(c, a) : c, base), s);
    if (!Halved)
        return _mm512_maskz_cvttpd_epi32(all, _mm512_add_pd(q, _mm512_set1_pd(0.5)));
    const __m512d r = _mm512_maskz_min_pd(_mm512_cmp_pd_mask(q, _mm512_setzero_pd(), _CMP_GT_OQ), q, _mm512_set1_pd(255.0));
    return _mm512_maskz_cvttpd_epi32(all, _mm512_add_pd(r, _mm512_set1_pd(0.5)));
}

template <bool Halved, bool Stream>
PIX_AVX512 int float64RowAvx512(const double* src, unsigned char* dst, int count, double mn, double mx, double a,
                                double base, double s)
{
    const __m512d vmn = _mm512_set1_pd(mn), vmx = _mm512_set1_pd(mx), va = _mm512_set1_pd(a),
                  vbase = _mm512_set1_pd(base), vs = _mm512_set1_pd(s);
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        const double* p = src + x;
        // Asked for ahead even where the stores stream: eight source bytes
        // a byte shown leave the prefetcher alone well short of the
        // bandwidth (about 1.35 against 1.13 of convertTo's pace on a 4K frame).
        for (int i = 0; i < 4; ++i)
            pixrows::fetchAhead(p + 8 * i);
        pixrows::storeBytes32<Stream>(dst + x, float64Avx512<Halved>(p, vmn, vmx, va, vbase, vs),
                                      float64Avx512<Halved>(p + 8, vmn, vmx, va, vbase, vs),
                                      float64Avx512<Halved>(p + 16, vmn, vmx, va, vbase, vs),
                                      float64Avx512<Halved>(p + 24, vmn, vmx, va, vbase, vs));
    }
    return x;
}

using Float64Row = int (*)(const double*, unsigned char*, int, double, double, double, double, double);

template <bool Halved>
Float64Row float64Row(bool avx512, bool stream)
{
    if (avx512)
        return stream ? float64RowAvx512<Halved, true> : float64RowAvx512<Halved, false>;
    return stream ? float64RowAvx2<Halved, true> : float64RowAvx2<Halved, false>;
}
#endif

} // namespace

void displayRowFloat64(const double* src, unsigned char* dst, int count, double mn, double mx, double a, double base,
                       double s, bool stream)
{
    const auto rest = [&](std::size_t from, std::size_t to) {
        for (std::size_t x = from; x < to; ++x)
            dst[x] = float64Byte(src[x], mn, mx, a, base, s);
    };
#ifdef __x86_64__
    if (hasAvx2()) {
        const bool avx512 = hasAvx512bw();
        // The AVX-512 row leaves up to 31 values, the AVX2 row (the same
        // bits) less than 16 of them.
        const auto part = [&](Float64Row row, std::size_t from, std::size_t to) {
            std::size_t x = from + std::size_t(row(src + from, dst + from, int(to - from), mn, mx, a, base, s));
            if (avx512)
                x += std::size_t((a != 1.0 ? float64RowAvx2<true, false> : float64RowAvx2<false, false>)(
                    src + x, dst + x, int(to - x), mn, mx, a, base, s));
            rest(x, to);
        };
        const bool halved = a != 1.0;
        pixrows::storeRow(
            dst, std::size_t(count), 1, stream,
            [&](std::size_t from, std::size_t to) {
                part(halved ? float64Row<true>(avx512, false) : float64Row<false>(avx512, false), from, to);
            },
            [&](std::size_t from, std::size_t to) {
                part(halved ? float64Row<true>(avx512, true) : float64Row<false>(avx512, true), from, to);
            });
        return;
    }
#endif
    (void)stream;
    rest(0, std::size_t(count));
}

namespace {

// The scalar form of the approximation: the fused multiply-add of the
// vector lanes, one rounding in single precision, then truncated and
// saturated as the packs do. |q| stays below 2^30 (see planSInt16).
inline unsigned char approxSInt16(short c, const SInt16Rows& k)
{
    const int t = static_cast<int>(std::fmaf(static_cast<float>(c), k.r, k.d));
    return static_cast<unsigned char>(t < 0 ? 0 : (t > 255 ? 255 : t));
}

inline short clampedSInt16(short v, const SInt16Rows& k)
{
    return v < k.lo ? k.lo : (v > k.hi ? k.hi : v);
}

// The fixed-point form, the lanes' integer steps one by one: (c - lo) << p
// stays within 16 bits (the plan's shift keeps hi - lo there).
inline unsigned char fixedSInt16(short c, const SInt16Rows& k)
{
    unsigned int u = (static_cast<unsigned int>(static_cast<unsigned short>(c - k.lo)) << k.p) + k.a;
    u = u > 65535u ? 65535u : u;
    const unsigned int w = ((u * k.m) >> 16) >> k.s;
    return static_cast<unsigned char>(w > 255u ? 255u : w);
}

inline unsigned char sint16Byte(short v, const SInt16Rows& k)
{
    const short c = clampedSInt16(v, k);
    if (k.fixed)
        return fixedSInt16(c, k);
    unsigned char b = approxSInt16(c, k);
    for (int j = 0; j < k.patches; ++j)
        b = c == k.patchAt[j] ? k.patchTo[j] : b;
    return b;
}

#ifdef __x86_64__
bool hasAvx2Fma()
{
    static const bool has = pixrows::widestRows() >= pixrows::RowIsa::Avx2 && __builtin_cpu_supports("fma");
    return has;
}

// Eight values widened to 32 bits: fma, truncation (no overflow, |q| < 2^30).
__attribute__((target("avx2,fma"), always_inline)) inline __m256i approx8(__m128i c, __m256 r, __m256 d)
{
    return _mm256_cvttps_epi32(_mm256_fmadd_ps(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(c)), r, d));
}

// Sixteen clamped values to sixteen words in the packs' order (quarters 0, 2,
// 1, 3), the patches compared in that order too.
__attribute__((target("avx2,fma"), always_inline)) inline __m256i words16(__m256i c, __m256 r, __m256 d, int patches,
                                                                         const __m256i* at, const __m256i* to)
{
    __m256i w = _mm256_packs_epi32(approx8(_mm256_castsi256_si128(c), r, d), approx8(_mm256_extracti128_si256(c, 1), r, d));
    if (patches) {
        const __m256i order = _mm256_permute4x64_epi64(c, 0xD8);
        for (int j = 0; j < patches; ++j)
            w = _mm256_blendv_epi8(w, to[j], _mm256_cmpeq_epi16(order, at[j]));
    }
    return w;
}

// Thirty-two values a step: clamp, approximate, patch, then one pack to
// bytes and one permutation back into the values' order. Streamed, dst
// lies on a 32-byte line.
template <bool Stream>
__attribute__((target("avx2,fma"))) void sint16Avx2(const SInt16Rows& k, const short* src, unsigned char* dst, int count)
{
    const __m256i lo = _mm256_set1_epi16(k.lo), hi = _mm256_set1_epi16(k.hi);
    const __m256 r = _mm256_set1_ps(k.r), d = _mm256_set1_ps(k.d);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const int patches = k.patches;
    __m256i at[SInt16Rows::kPatches], to[SInt16Rows::kPatches];
    for (int j = 0; j < patches; ++j) {
        at[j] = _mm256_set1_epi16(k.patchAt[j]);
        to[j] = _mm256_set1_epi16(k.patchTo[j]);
    }
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        pixrows::fetchAheadUnlessStreamed<Stream>(src + x);
        const __m256i c0 = _mm256_min_epi16(_mm256_max_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x)), lo), hi);
        const __m256i c1 =
            _mm256_min_epi16(_mm256_max_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x + 16)), lo), hi);
        const __m256i bytes = _mm256_packus_epi16(words16(c0, r, d, patches, at, to), words16(c1, r, d, patches, at, to));
        if (Stream)
            _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_permutevar8x32_epi32(bytes, order));
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_permutevar8x32_epi32(bytes, order));
    }
    // The rest in the same instruction set, so that the scalar fma is one
    // instruction too.
    for (; x < count; ++x)
        dst[x] = sint16Byte(src[x], k);
}

// The fixed-point form, thirty-two values a step: clamp, shift, saturated
// add, the product's high half shifted, then each word held to 255 (the
// pack saturates words as signed) and packed to bytes, the pack's 64-bit
// order put back by one permute.
struct FixedLanes
{
    __m256i lo, hi, a, m, top;
    __m128i p, s;
};

__attribute__((target("avx2"), always_inline)) inline __m256i fixedWords16(__m256i v, const FixedLanes& l)
{
    const __m256i u = _mm256_adds_epu16(_mm256_sll_epi16(_mm256_sub_epi16(_mm256_min_epi16(_mm256_max_epi16(v, l.lo), l.hi), l.lo), l.p), l.a);
    return _mm256_min_epu16(_mm256_srl_epi16(_mm256_mulhi_epu16(u, l.m), l.s), l.top);
}

template <bool Stream>
__attribute__((target("avx2"))) void sint16FixedAvx2(const SInt16Rows& k, const short* src, unsigned char* dst, int count)
{
    FixedLanes l;
    l.lo = _mm256_set1_epi16(k.lo);
    l.hi = _mm256_set1_epi16(k.hi);
    l.a = _mm256_set1_epi16(static_cast<short>(k.a));
    l.m = _mm256_set1_epi16(static_cast<short>(k.m));
    l.top = _mm256_set1_epi16(255);
    l.p = _mm_cvtsi32_si128(k.p);
    l.s = _mm_cvtsi32_si128(k.s);
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        pixrows::fetchAheadUnlessStreamed<Stream>(src + x);
        const __m256i w0 = fixedWords16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x)), l);
        const __m256i w1 = fixedWords16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x + 16)), l);
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(w0, w1), 0xD8);
        if (Stream)
            _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + x), bytes);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), bytes);
    }
    for (; x < count; ++x)
        dst[x] = fixedSInt16(clampedSInt16(src[x], k), k);
}

#define PIX_AVX512_FMA __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2,fma")))
#define PIX_AVX512_VBMI __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi,avx2")))

// A plan's constants in 512-bit lanes.
struct SInt16Lanes
{
    __m512i lo, hi;
    __m512 r, d;
    int patches;
    __m512i at[SInt16Rows::kPatches];
    __m256i to[SInt16Rows::kPatches];
};

PIX_AVX512_FMA __attribute__((always_inline)) inline SInt16Lanes lanesOf(const SInt16Rows& k)
{
    SInt16Lanes l;
    l.lo = _mm512_set1_epi16(k.lo);
    l.hi = _mm512_set1_epi16(k.hi);
    l.r = _mm512_set1_ps(k.r);
    l.d = _mm512_set1_ps(k.d);
    l.patches = k.patches;
    for (int j = 0; j < k.patches; ++j) {
        l.at[j] = _mm512_set1_epi16(k.patchAt[j]);
        l.to[j] = _mm256_set1_epi8(char(k.patchTo[j]));
    }
    return l;
}

// Thirty-two values to their bytes in order: clamp, the fma of each half
// widened to 32 bits, truncation; the pack saturates below at 0 and the
// narrowing above at 255, as the scalar rule does. The pack interleaves
// groups of four per 128-bit lane, the permute puts them back. Patches
// compare the clamped values, which are in the bytes' order.
PIX_AVX512_FMA __attribute__((always_inline)) inline __m256i sint16Bytes32(__m512i v, const SInt16Lanes& k)
{
    // The zero-masked forms with every lane set are the plain instructions
    // (GCC 12 warns about the undefined source of the unmasked ones).
    const __mmask16 all = 0xFFFF;
    const __m512i c = _mm512_min_epi16(_mm512_max_epi16(v, k.lo), k.hi);
    const __m512i t0 = _mm512_maskz_cvttps_epi32(
        all, _mm512_fmadd_ps(_mm512_maskz_cvtepi32_ps(all, _mm512_maskz_cvtepi16_epi32(all, _mm512_maskz_extracti64x4_epi64(__mmask8(0xFF), c, 0))),
                             k.r, k.d));
    const __m512i t1 = _mm512_maskz_cvttps_epi32(
        all, _mm512_fmadd_ps(_mm512_maskz_cvtepi32_ps(
                                 all, _mm512_maskz_cvtepi16_epi32(all, _mm512_maskz_extracti64x4_epi64(__mmask8(0xFF), c, 1))),
                             k.r, k.d));
    const __m256i packed = _mm512_maskz_cvtusepi16_epi8(__mmask32(0xFFFFFFFFu), _mm512_packus_epi32(t0, t1));
    __m256i b = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    for (int j = 0; j < k.patches; ++j)
        b = _mm256_mask_blend_epi8(_mm512_cmpeq_epi16_mask(c, k.at[j]), b, k.to[j]);
    return b;
}

// Thirty-two values a step (streamed, dst is on a 32-byte line and count a
// multiple of 32). Sixty-four a step with one 64-byte store measured slower
// on frames past the cache.
template <bool Stream>
PIX_AVX512_FMA void sint16Avx512(const SInt16Rows& plan, const short* src, unsigned char* dst, int count)
{
    const SInt16Lanes k = lanesOf(plan);
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        const __m256i b = sint16Bytes32(_mm512_loadu_si512(src + x), k);
        if (Stream)
            _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + x), b);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), b);
    }
    // The rest one by one: masked loads and stores measured slower here on
    // frames past the cache (two a row, at its head and tail).
    for (; x < count; ++x)
        dst[x] = sint16Byte(src[x], plan);
}

// The fixed-point form in 512-bit lanes, thirty-two values a step; the
// narrowing saturates unsigned words to 255 itself.
template <bool Stream>
PIX_AVX512_FMA void sint16FixedAvx512(const SInt16Rows& k, const short* src, unsigned char* dst, int count)
{
    const __m512i lo = _mm512_set1_epi16(k.lo), hi = _mm512_set1_epi16(k.hi);
    const __m512i a = _mm512_set1_epi16(static_cast<short>(k.a)), m = _mm512_set1_epi16(static_cast<short>(k.m));
    const __m128i p = _mm_cvtsi32_si128(k.p), s = _mm_cvtsi32_si128(k.s);
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        const __m512i c = _mm512_min_epi16(_mm512_max_epi16(_mm512_loadu_si512(src + x), lo), hi);
        const __m512i u = _mm512_adds_epu16(_mm512_sll_epi16(_mm512_sub_epi16(c, lo), p), a);
        const __m256i b = _mm512_maskz_cvtusepi16_epi8(__mmask32(0xFFFFFFFFu), _mm512_srl_epi16(_mm512_mulhi_epu16(u, m), s));
        if (Stream)
            _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + x), b);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), b);
    }
    for (; x < count; ++x)
        dst[x] = fixedSInt16(clampedSInt16(src[x], k), k);
}

// The tabled form in byte lanes: index = min(max(s, lo), last) - lo, at
// most 255, packed to bytes (the pack's order put back by one permute),
// then looked up in the four 64-byte quarters of the table, two quarters
// per permute and bit 7 choosing the pair.
struct ByteTable
{
    __m512i q0, q1, q2, q3, lo, last;
};

PIX_AVX512_VBMI __attribute__((always_inline)) inline __m512i tableBytes64(__m512i a, __m512i b, const ByteTable& t)
{
    const __m512i ia = _mm512_sub_epi16(_mm512_min_epi16(_mm512_max_epi16(a, t.lo), t.last), t.lo);
    const __m512i ib = _mm512_sub_epi16(_mm512_min_epi16(_mm512_max_epi16(b, t.lo), t.last), t.lo);
    const __m512i i = _mm512_maskz_permutexvar_epi64(__mmask8(0xFF), _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0), _mm512_packus_epi16(ia, ib));
    const __m512i low = _mm512_permutex2var_epi8(t.q0, i, t.q1), high = _mm512_permutex2var_epi8(t.q2, i, t.q3);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(i), low, high);
}

template <bool Stream>
PIX_AVX512_VBMI void sint16TableAvx512(const unsigned char* table, short lo, short last, const short* src,
                                       unsigned char* dst, int count)
{
    ByteTable t;
    t.q0 = _mm512_loadu_si512(table);
    t.q1 = _mm512_loadu_si512(table + 64);
    t.q2 = _mm512_loadu_si512(table + 128);
    t.q3 = _mm512_loadu_si512(table + 192);
    t.lo = _mm512_set1_epi16(lo);
    t.last = _mm512_set1_epi16(last);
    int x = 0;
    for (; x + 64 <= count; x += 64) {
        pixrows::fetchAheadUnlessStreamed<Stream>(src + x);
        pixrows::fetchAheadUnlessStreamed<Stream>(src + x + 32);
        const __m512i v = tableBytes64(_mm512_loadu_si512(src + x), _mm512_loadu_si512(src + x + 32), t);
        if (Stream)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(dst + x), v);
        else
            _mm512_storeu_si512(dst + x, v);
    }
    // The rest one by one, as in the plan's row.
    for (; x < count; ++x)
        dst[x] = table[(src[x] < lo ? lo : src[x] > last ? last : src[x]) - lo];
}

// Sixty-four 8-bit values a step, the whole table in four quarters: the
// value's low seven bits choose within a pair of quarters, bit 7 the pair
// (the values' bits index the table, so negative values take the upper half).
template <bool Stream>
PIX_AVX512_VBMI void sint8TableAvx512(const unsigned char* table, const signed char* src, unsigned char* dst,
                                      int count)
{
    const __m512i q0 = _mm512_loadu_si512(table), q1 = _mm512_loadu_si512(table + 64);
    const __m512i q2 = _mm512_loadu_si512(table + 128), q3 = _mm512_loadu_si512(table + 192);
    int x = 0;
    for (; x + 64 <= count; x += 64) {
        pixrows::fetchAheadUnlessStreamed<Stream>(src + x);
        const __m512i i = _mm512_loadu_si512(src + x);
        const __m512i low = _mm512_permutex2var_epi8(q0, i, q1), high = _mm512_permutex2var_epi8(q2, i, q3);
        const __m512i v = _mm512_mask_blend_epi8(_mm512_movepi8_mask(i), low, high);
        if (Stream)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(dst + x), v);
        else
            _mm512_storeu_si512(dst + x, v);
    }
    for (; x < count; ++x)
        dst[x] = table[static_cast<unsigned char>(src[x])];
}

// The patches of a plan: every clamped value whose byte the lanes miss.
__attribute__((target("avx2,fma"))) bool patchSInt16(const unsigned char* table, SInt16Rows& plan)
{
    for (int v = plan.lo; v <= plan.hi; ++v) {
        // The bounds show 0 and 255 (every value beyond them is clamped onto them).
        const unsigned char exact = v == plan.lo ? 0 : (v == plan.hi ? 255 : table[v - plan.lo]);
        if (approxSInt16(static_cast<short>(v), plan) == exact)
            continue;
        if (plan.patches == SInt16Rows::kPatches)
            return false;
        plan.patchAt[plan.patches] = static_cast<short>(v);
        plan.patchTo[plan.patches] = exact;
        ++plan.patches;
    }
    return true;
}

// The row of a plan, either form; streamed, dst lies on a 64-byte line
// and count is a multiple of 32.
void sint16Rows(const SInt16Rows& plan, const short* src, unsigned char* dst, int count, bool stream)
{
    if (plan.fixed) {
        if (hasAvx512bw())
            (stream ? sint16FixedAvx512<true> : sint16FixedAvx512<false>)(plan, src, dst, count);
        else
            (stream ? sint16FixedAvx2<true> : sint16FixedAvx2<false>)(plan, src, dst, count);
    } else if (hasAvx512bw()) {
        (stream ? sint16Avx512<true> : sint16Avx512<false>)(plan, src, dst, count);
    } else {
        (stream ? sint16Avx2<true> : sint16Avx2<false>)(plan, src, dst, count);
    }
}

// The fixed-point form for the span: p lifts hi - lo to the top of 16
// bits; with u = (c - lo) << p the real line is u * m / 2^(16 + s) + a * m /
// 2^(16 + s), so m = 2^(16 + s) / (div 2^p) and a = (lo - mn + (round ?
// div / 2 : 0)) 2^p. Tried: the largest s whose m fits 16 bits and the one
// below, m and a on both sides of their real values. A form serves only
// where the row itself gives the exact byte of every value lo..hi (every
// other value is clamped onto one of them).
bool planFixedSInt16(const unsigned char* table, double mn, double div, bool round, SInt16Rows& plan)
{
    const int span = int(plan.hi) - int(plan.lo);
    if (span < 2)
        return false;
    int p = 0;
    while ((span << (p + 1)) <= 65535)
        ++p;
    const double lift = std::ldexp(1.0, p);
    const double a = (double(plan.lo) - mn + (round ? div / 2.0 : 0.0)) * lift;
    int top = 15;
    while (top >= 0 && !(std::ldexp(1.0, 16 + top) / (div * lift) <= 65535.0))
        --top;
    if (top < 0 || !std::isfinite(a) || !(a >= 0.0) || a >= 65535.0)
        return false;
    std::vector<short> ramp(std::size_t(span) + 1);
    std::vector<unsigned char> exact(ramp.size()), got(ramp.size());
    for (int i = 0; i <= span; ++i) {
        ramp[std::size_t(i)] = static_cast<short>(plan.lo + i);
        exact[std::size_t(i)] = i == 0 ? 0 : (i == span ? 255 : table[i]);
    }
    plan.fixed = true;
    plan.p = p;
    for (int s = top; s >= top - 1 && s >= 0; --s) {
        const double m = std::ldexp(1.0, 16 + s) / (div * lift);
        const double ms[2] = {std::floor(m), std::ceil(m)};
        for (int j = 0; j < (ms[1] > ms[0] ? 2 : 1); ++j) {
            const double mc = ms[j];
            if (mc < 1.0 || mc > 65535.0)
                continue;
            for (const double ac : {std::floor(a), std::floor(a) + 1.0}) {
                plan.s = s;
                plan.m = static_cast<unsigned short>(mc);
                plan.a = static_cast<unsigned short>(ac);
                sint16Rows(plan, ramp.data(), got.data(), int(ramp.size()), false);
                if (got != exact)
                    continue;
                // The rows' tails take the scalar form: it must hold for every value too.
                bool scalar = true;
                for (int i = 0; i <= span && scalar; ++i)
                    scalar = fixedSInt16(ramp[std::size_t(i)], plan) == exact[std::size_t(i)];
                if (scalar)
                    return true;
            }
        }
    }
    plan.fixed = false;
    plan.p = plan.s = 0;
    plan.a = plan.m = 0;
    return false;
}
#else
bool hasAvx2Fma() { return false; }
#endif

} // namespace

bool planSInt16(const unsigned char* table, short lo, short hi, double mn, double div, bool round, SInt16Rows& plan)
{
    plan = SInt16Rows();
    plan.lo = lo;
    plan.hi = hi;
#ifdef __x86_64__
    if (hasAvx2() && planFixedSInt16(table, mn, div, round, plan))
        return true;
#endif
    if (!hasAvx2Fma())
        return false;
    const double r = 1.0 / div;
    plan.r = static_cast<float>(r);
    plan.d = static_cast<float>((round ? 0.5 : 0.0) - mn * r);
    if (!std::isfinite(plan.r) || !std::isfinite(plan.d) || std::fabs(double(plan.r)) * 32768.0 + std::fabs(double(plan.d)) >= 1073741824.0)
        return false;
#ifdef __x86_64__
    return patchSInt16(table, plan);
#else
    (void)table;
    return false;
#endif
}

void rowSInt16(const SInt16Rows& plan, const short* src, unsigned char* dst, int count, bool stream)
{
#ifdef __x86_64__
    pixrows::storeRow(
        dst, std::size_t(count), 1, stream,
        [&](std::size_t from, std::size_t to) { sint16Rows(plan, src + from, dst + from, int(to - from), false); },
        [&](std::size_t from, std::size_t to) { sint16Rows(plan, src + from, dst + from, int(to - from), true); });
#else
    (void)plan, (void)src, (void)dst, (void)count, (void)stream;
#endif
}

bool hasSInt16TableRows()
{
#ifdef __x86_64__
    static const bool has = hasAvx512bw() && __builtin_cpu_supports("avx512vbmi");
    return has;
#else
    return false;
#endif
}

void rowSInt16Table(const unsigned char* table, short lo, short last, const short* src, unsigned char* dst, int count,
                    bool stream)
{
#ifdef __x86_64__
    pixrows::storeRow(
        dst, std::size_t(count), 1, stream,
        [&](std::size_t from, std::size_t to) {
            sint16TableAvx512<false>(table, lo, last, src + from, dst + from, int(to - from));
        },
        [&](std::size_t from, std::size_t to) {
            sint16TableAvx512<true>(table, lo, last, src + from, dst + from, int(to - from));
        });
#else
    (void)table, (void)lo, (void)last, (void)src, (void)dst, (void)count, (void)stream;
#endif
}

namespace {

// The scalar form of the 32-bit rows, one value (as a 64-bit number inside
// [lo, hi]) at a time: the lanes' steps one by one.
inline unsigned char approxInt32(long long c, const Int32Rows& k, long long lo)
{
    const double u = double(static_cast<unsigned int>(c - lo));
    const int t = static_cast<int>(std::fma(u, k.r, k.d));
    return static_cast<unsigned char>(t < 0 ? 0 : (t > 255 ? 255 : t));
}

inline long long valueOf(unsigned int bits, bool isSigned)
{
    return isSigned ? static_cast<long long>(static_cast<int>(bits)) : static_cast<long long>(bits);
}

inline unsigned char int32Byte(unsigned int bits, const Int32Rows& k)
{
    const long long lo = valueOf(k.lo, k.isSigned), hi = valueOf(k.hi, k.isSigned);
    const long long v = valueOf(bits, k.isSigned);
    const long long c = v < lo ? lo : (v > hi ? hi : v);
    unsigned char b = approxInt32(c, k, lo);
    for (int j = 0; j < k.patches; ++j)
        b = c == valueOf(k.patchAt[j], k.isSigned) ? k.patchTo[j] : b;
    return b;
}

#ifdef __x86_64__
// Sixteen values a step: clamp, subtract, the two halves widened to double,
// fma, truncation; held at 0 below, the narrowing saturates at 255; then the
// patches, compared on the clamped values.
template <bool Signed, bool Stream>
PIX_AVX512_FMA void int32Avx512(const Int32Rows& k, const unsigned int* src, unsigned char* dst, int count)
{
    const __m512i lo = _mm512_set1_epi32(int(k.lo)), hi = _mm512_set1_epi32(int(k.hi)), zero = _mm512_setzero_si512();
    const __m512d r = _mm512_set1_pd(k.r), d = _mm512_set1_pd(k.d);
    const __mmask16 all = 0xFFFF;
    const __mmask8 half = 0xFF;
    const int patches = k.patches;
    __m512i at[Int32Rows::kPatches];
    __m128i to[Int32Rows::kPatches];
    for (int j = 0; j < patches; ++j) {
        at[j] = _mm512_set1_epi32(int(k.patchAt[j]));
        to[j] = _mm_set1_epi8(char(k.patchTo[j]));
    }
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        // Asked for ahead even when the stores stream: with four bytes read
        // per byte written the reads set the pace (measured faster here).
        pixrows::fetchAhead(src + x);
        const __m512i v = _mm512_loadu_si512(src + x);
        // The zero-masked forms with every lane set are the plain
        // instructions (GCC 12 warns about the undefined source of those).
        const __m512i c = Signed ? _mm512_maskz_min_epi32(all, _mm512_maskz_max_epi32(all, v, lo), hi)
                                 : _mm512_maskz_min_epu32(all, _mm512_maskz_max_epu32(all, v, lo), hi);
        const __m512i u = _mm512_sub_epi32(c, lo);
        const __m512d w0 = _mm512_maskz_cvtepu32_pd(half, _mm512_maskz_extracti64x4_epi64(half, u, 0));
        const __m512d w1 = _mm512_maskz_cvtepu32_pd(half, _mm512_maskz_extracti64x4_epi64(half, u, 1));
        const __m256i t0 = _mm512_maskz_cvttpd_epi32(half, _mm512_fmadd_pd(w0, r, d));
        const __m256i t1 = _mm512_maskz_cvttpd_epi32(half, _mm512_fmadd_pd(w1, r, d));
        const __m512i t = _mm512_maskz_max_epi32(all, _mm512_maskz_inserti64x4(half, _mm512_castsi256_si512(t0), t1, 1), zero);
        __m128i b = _mm512_maskz_cvtusepi32_epi8(all, t);
        for (int j = 0; j < patches; ++j)
            b = _mm_mask_blend_epi8(_mm512_cmpeq_epi32_mask(c, at[j]), b, to[j]);
        if (Stream)
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + x), b);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), b);
    }
    for (; x < count; ++x)
        dst[x] = int32Byte(src[x], k);
}

// Eight values of the AVX2 form to words of 32 bits, patched: the unsigned
// difference widened exactly as its signed twin plus 2^31.
struct Int32Lanes2
{
    __m256i lo, hi, flip, top;
    __m256d r, d, lift;
    int patches;
    __m256i at[Int32Rows::kPatches], to[Int32Rows::kPatches];
};

template <bool Signed>
__attribute__((target("avx2,fma"), always_inline)) inline __m256i int32Words8(__m256i v, const Int32Lanes2& l)
{
    const __m256i c = Signed ? _mm256_min_epi32(_mm256_max_epi32(v, l.lo), l.hi) : _mm256_min_epu32(_mm256_max_epu32(v, l.lo), l.hi);
    const __m256i s = _mm256_xor_si256(_mm256_sub_epi32(c, l.lo), l.flip);
    const __m256d w0 = _mm256_add_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(s)), l.lift);
    const __m256d w1 = _mm256_add_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(s, 1)), l.lift);
    __m256i t = _mm256_set_m128i(_mm256_cvttpd_epi32(_mm256_fmadd_pd(w1, l.r, l.d)), _mm256_cvttpd_epi32(_mm256_fmadd_pd(w0, l.r, l.d)));
    // Held at 255 here, the packs then saturate below at 0.
    t = _mm256_min_epi32(t, l.top);
    for (int j = 0; j < l.patches; ++j)
        t = _mm256_blendv_epi8(t, l.to[j], _mm256_cmpeq_epi32(c, l.at[j]));
    return t;
}

// Sixteen values a step: two groups of eight, packed to words (the pack's
// 64-bit order put back by one permute) and to bytes.
template <bool Signed, bool Stream>
__attribute__((target("avx2,fma"))) void int32Avx2(const Int32Rows& k, const unsigned int* src, unsigned char* dst, int count)
{
    Int32Lanes2 l;
    l.lo = _mm256_set1_epi32(int(k.lo));
    l.hi = _mm256_set1_epi32(int(k.hi));
    l.flip = _mm256_set1_epi32(int(0x80000000u));
    l.top = _mm256_set1_epi32(255);
    l.r = _mm256_set1_pd(k.r);
    l.d = _mm256_set1_pd(k.d);
    l.lift = _mm256_set1_pd(2147483648.0);
    l.patches = k.patches;
    for (int j = 0; j < k.patches; ++j) {
        l.at[j] = _mm256_set1_epi32(int(k.patchAt[j]));
        l.to[j] = _mm256_set1_epi32(k.patchTo[j]);
    }
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        pixrows::fetchAhead(src + x);
        const __m256i t0 = int32Words8<Signed>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x)), l);
        const __m256i t1 = int32Words8<Signed>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x + 8)), l);
        const __m256i w = _mm256_permute4x64_epi64(_mm256_packus_epi32(t0, t1), 0xD8);
        const __m256i b = _mm256_packus_epi16(w, w);
        const __m128i bytes = _mm_unpacklo_epi64(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1));
        if (Stream)
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + x), bytes);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), bytes);
    }
    for (; x < count; ++x)
        dst[x] = int32Byte(src[x], k);
}

void int32Rows(const Int32Rows& k, const unsigned int* src, unsigned char* dst, int count, bool stream)
{
    if (hasAvx512bw()) {
        if (k.isSigned)
            (stream ? int32Avx512<true, true> : int32Avx512<true, false>)(k, src, dst, count);
        else
            (stream ? int32Avx512<false, true> : int32Avx512<false, false>)(k, src, dst, count);
    } else if (k.isSigned) {
        (stream ? int32Avx2<true, true> : int32Avx2<true, false>)(k, src, dst, count);
    } else {
        (stream ? int32Avx2<false, true> : int32Avx2<false, false>)(k, src, dst, count);
    }
}
#endif

// The least value in [lo, hi] whose approximate byte is at least b, or
// hi + 1 where none is.
long long approxFirst(const Int32Rows& k, long long lo, long long hi, int b)
{
    long long a = lo, z = hi + 1;
    while (a < z) {
        const long long mid = a + (z - a) / 2;
        if (approxInt32(mid, k, lo) >= b)
            z = mid;
        else
            a = mid + 1;
    }
    return a;
}

// The patches of one form, false where more than kPatches values need one.
// A value no pair of differing starts encloses has as many starts at or
// below it in both, so it shows the same byte.
bool patchInt32(const long long* first, long long lo, long long hi, Int32Rows& k)
{
    k.patches = 0;
    std::vector<long long> suspects;
    for (int b = 1; b <= 255; ++b) {
        const long long e = first[b - 1], a = approxFirst(k, lo, hi, b);
        // Neighbouring steps often share a value (the bounds).
        for (long long v = std::min(e, a); v < std::max(e, a); ++v) {
            if (std::find(suspects.begin(), suspects.end(), v) != suspects.end())
                continue;
            if (suspects.size() >= std::size_t(4 * Int32Rows::kPatches))
                return false;
            suspects.push_back(v);
        }
    }
    for (long long v : suspects) {
        const unsigned char exact =
            static_cast<unsigned char>(std::upper_bound(first, first + 255, v) - first);
        if (approxInt32(v, k, lo) == exact)
            continue;
        if (k.patches == Int32Rows::kPatches)
            return false;
        k.patchAt[k.patches] = static_cast<unsigned int>(v);
        k.patchTo[k.patches] = exact;
        ++k.patches;
    }
    return true;
}

} // namespace

bool planInt32(const long long* first, long long lo, long long hi, double mn, double div, bool round, bool isSigned,
               Int32Rows& plan)
{
    plan = Int32Rows();
#ifdef __x86_64__
    if (!hasAvx2Fma() || hi - lo < 2 || !std::isfinite(mn) || !(div > 0.0) ||
        !std::isfinite(div))
        return false;
    plan.isSigned = isSigned;
    plan.lo = static_cast<unsigned int>(lo);
    plan.hi = static_cast<unsigned int>(hi);
    // The line u / div + (lo - mn) / div (+ 1/2), and its neighbours by an
    // ulp of the slope and a few of the bytes' scale in the offset: the
    // first that needs the fewest patches serves.
    const double r0 = 1.0 / div, d0 = (double(lo) - mn) / div + (round ? 0.5 : 0.0);
    const double rs[3] = {r0, std::nextafter(r0, 2.0 * r0), std::nextafter(r0, 0.0)};
    const double step = std::ldexp(1.0, -44);
    Int32Rows best;
    bool found = false;
    for (const double r : rs) {
        for (const int j : {0, 1, -1, 2, -2}) {
            Int32Rows k = plan;
            k.r = r;
            k.d = d0 + j * step;
            // The products stay far inside the 32-bit truncation.
            if (!std::isfinite(k.r) || !(k.r > 0.0) || !std::isfinite(k.d) ||
                k.r * double(hi - lo) + std::fabs(k.d) >= 1073741824.0)
                continue;
            if (!patchInt32(first, lo, hi, k) || (found && k.patches >= best.patches))
                continue;
            best = k;
            found = true;
            if (best.patches == 0)
                break;
        }
        if (found && best.patches == 0)
            break;
    }
    if (found)
        plan = best;
    return found;
#else
    (void)first, (void)lo, (void)hi, (void)mn, (void)div, (void)round, (void)isSigned;
    return false;
#endif
}

void rowInt32(const Int32Rows& plan, const void* src, unsigned char* dst, int count, bool stream)
{
#ifdef __x86_64__
    const unsigned int* values = static_cast<const unsigned int*>(src);
    pixrows::storeRow(
        dst, std::size_t(count), 1, stream,
        [&](std::size_t from, std::size_t to) { int32Rows(plan, values + from, dst + from, int(to - from), false); },
        [&](std::size_t from, std::size_t to) { int32Rows(plan, values + from, dst + from, int(to - from), true); });
#else
    (void)plan, (void)src, (void)dst, (void)count, (void)stream;
#endif
}

void rowSInt8Table(const unsigned char* table, const signed char* src, unsigned char* dst, int count, bool stream)
{
#ifdef __x86_64__
    if (hasSInt16TableRows()) {
        pixrows::storeRow(
            dst, std::size_t(count), 1, stream,
            [&](std::size_t from, std::size_t to) { sint8TableAvx512<false>(table, src + from, dst + from, int(to - from)); },
            [&](std::size_t from, std::size_t to) { sint8TableAvx512<true>(table, src + from, dst + from, int(to - from)); });
        return;
    }
#endif
    (void)stream;
    for (int x = 0; x < count; ++x)
        dst[x] = table[static_cast<unsigned char>(src[x])];
}

} // namespace pixdisplay

// The fused Float32 conversion rows: sixteen values at a time with AVX2 where
// the processor has it (64 bytes of integers a step with AVX-512), the rest
// by the scalar steps in a loop that must vectorise. Into integers the
// division runs as multiplications with an exact correction, which gives
// the quotient the division rounds to (see Reciprocal). The vector rows are made for each set of steps, so that a row
// runs only the steps it has, with its constants held in registers. A row
// of a frame past the cache may take streamed stores on its whole 64-byte
// lines (pixrows::storeRow).
#include "floatRows.h"

#include "fetchAhead.h"
#include "rowIsa.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace pixrows {

namespace {

inline float stepsOf(float v, const FloatSteps& k)
{
    float c = v < k.lo ? k.lo : (v > k.hi ? k.hi : v);
    if (k.sub)
        c = c - k.subC;
    c = k.mul ? c * k.mulC : c / k.divC;
    if (k.add)
        c = c + k.addC;
    return c;
}

#ifdef __x86_64__
// The constants of one row in registers.
struct WideSteps
{
    __m256 lo, hi, sub, scale, add, low, top;
};

// The steps' constants in every lane; low and top are the integer target's
// range (0 for float targets, which do not saturate).
template <bool Mul>
__attribute__((target("avx2"))) inline WideSteps wideSteps(const FloatSteps& steps, float i_low = 0.0f, float i_top = 0.0f)
{
    return WideSteps{_mm256_set1_ps(steps.lo),   _mm256_set1_ps(steps.hi),   _mm256_set1_ps(steps.subC),
                     _mm256_set1_ps(Mul ? steps.mulC : steps.divC),        _mm256_set1_ps(steps.addC),
                     _mm256_set1_ps(i_low),      _mm256_set1_ps(i_top)};
}

// The clamp is max(lo, v) then min(hi, v): each gives its second operand for
// a NaN, so a NaN passes it as in the scalar steps. The vector max of the
// saturation gives its second operand for a NaN too, so a NaN becomes the
// target's lower end (0 for the unsigned targets; the signed ones take it to
// 0 first); the conversion rounds to nearest with ties to even and the
// clamped values pass the saturating packs unchanged.
template <bool Clamp, bool Sub, bool Mul, bool Add>
__attribute__((target("avx2"), always_inline)) inline __m256 apply8Avx2(__m256 v, const WideSteps& k)
{
    if (Clamp)
        v = _mm256_min_ps(k.hi, _mm256_max_ps(k.lo, v));
    if (Sub)
        v = _mm256_sub_ps(v, k.sub);
    v = Mul ? _mm256_mul_ps(v, k.scale) : _mm256_div_ps(v, k.scale);
    if (Add)
        v = _mm256_add_ps(v, k.add);
    return v;
}

// Eight values as floats: floats as they are, 8- or 16-bit values exactly
// (they are below 2^24).
template <typename S>
__attribute__((target("avx2"), always_inline)) inline __m256 widened8(const S* p)
{
    if constexpr (std::is_same<S, float>::value)
        return _mm256_loadu_ps(p);
    if (sizeof(S) == 1)
        return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}

template <typename D, bool Clamp, bool Sub, bool Mul, bool Add>
__attribute__((target("avx2"), always_inline)) inline __m256i steps8Avx2(const float* p, const WideSteps& k)
{
    __m256 v = apply8Avx2<Clamp, Sub, Mul, Add>(widened8(p), k);
    if (std::numeric_limits<D>::is_signed)
        v = _mm256_and_ps(v, _mm256_cmp_ps(v, v, _CMP_ORD_Q));
    v = _mm256_max_ps(v, k.low);
    v = _mm256_min_ps(v, k.top);
    return _mm256_cvtps_epi32(v);
}

// Sixteen 32-bit integers a, b saturated into D and stored at dst (on a line
// of the store's width when streamed). The packs work per 128-bit half; the
// permute puts the halves in order. Into bytes the first pack is signed for
// every target, since the second one reads its input as signed.
template <typename D, bool Stream>
__attribute__((target("avx2"), always_inline)) inline void storeSaturated16Avx2(D* dst, __m256i a, __m256i b)
{
    constexpr bool isSigned = std::numeric_limits<D>::is_signed;
    const __m256i w =
        _mm256_permute4x64_epi64(isSigned || sizeof(D) == 1 ? _mm256_packs_epi32(a, b) : _mm256_packus_epi32(a, b), 0xD8);
    if (sizeof(D) == 2) {
        if (Stream)
            _mm256_stream_si256(reinterpret_cast<__m256i*>(dst), w);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), w);
    } else {
        const __m128i l = _mm256_castsi256_si128(w), h = _mm256_extracti128_si256(w, 1);
        const __m128i bytes = isSigned ? _mm_packs_epi16(l, h) : _mm_packus_epi16(l, h);
        if (Stream)
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst), bytes);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), bytes);
    }
}

// Stream: dst + x lies on a line of the store's width for x a multiple of 16.
template <typename D, bool Clamp, bool Sub, bool Mul, bool Add, bool Stream>
__attribute__((target("avx2"))) int rowAvx2(const float* src, D* dst, int count, const FloatSteps& steps)
{
    const WideSteps k = wideSteps<Mul>(steps, static_cast<float>(std::numeric_limits<D>::min()),
                                       static_cast<float>(std::numeric_limits<D>::max()));
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        fetchAheadUnlessStreamed<Stream>(src + x);
        const __m256i a = steps8Avx2<D, Clamp, Sub, Mul, Add>(src + x, k);
        const __m256i b = steps8Avx2<D, Clamp, Sub, Mul, Add>(src + x + 8, k);
        storeSaturated16Avx2<D, Stream>(dst + x, a, b);
    }
    return x;
}

// Floats out: the conversion, then the steps, stored as they are (dst may be
// src when both are floats).
// Streamed stores take no prefetch for write: the lines are not read. The
// source is still asked for ahead (measured: these rows, whose output is
// most of their bytes, lose without it).
template <typename S, bool Clamp, bool Sub, bool Mul, bool Add, bool Stream>
__attribute__((target("avx2"))) int toFloatRowAvx2(const S* src, float* dst, int count, const FloatSteps& steps)
{
    const WideSteps k = wideSteps<Mul>(steps);
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        fetchAhead(src + x);
        if (!Stream) {
            fetchAheadForWrite(dst + x);
            fetchAheadForWrite(dst + x + 8);
        }
        const __m256 a = apply8Avx2<Clamp, Sub, Mul, Add>(widened8(src + x), k);
        const __m256 b = apply8Avx2<Clamp, Sub, Mul, Add>(widened8(src + x + 8), k);
        if (Stream) {
            _mm256_stream_ps(dst + x, a);
            _mm256_stream_ps(dst + x + 8, b);
        } else {
            _mm256_storeu_ps(dst + x, a);
            _mm256_storeu_ps(dst + x + 8, b);
        }
    }
    return x;
}

template <typename S, int... I>
int toFloatWide(const S* src, float* dst, int count, const FloatSteps& k, int index, std::integer_sequence<int, I...>)
{
    using Fn = int (*)(const S*, float*, int, const FloatSteps&);
    static const Fn rows[] = {&toFloatRowAvx2<S, (I & 8) != 0, (I & 4) != 0, (I & 2) != 0, (I & 1) != 0, (I & 16) != 0>...};
    return rows[index](src, dst, count, k);
}

template <typename D>
using RowFn = int (*)(const float*, D*, int, const FloatSteps&);

// The row for a set of steps: index bits clamp 8, subtract 4, multiply 2, add 1.
template <typename D, int I>
constexpr RowFn<D> rowOf()
{
    if constexpr (std::is_same<D, float>::value)
        return &toFloatRowAvx2<float, (I & 8) != 0, (I & 4) != 0, (I & 2) != 0, (I & 1) != 0, (I & 16) != 0>;
    else
        return &rowAvx2<D, (I & 8) != 0, (I & 4) != 0, (I & 2) != 0, (I & 1) != 0, (I & 16) != 0>;
}

template <typename D, int... I>
RowFn<D> pickRow(int index, std::integer_sequence<int, I...>)
{
    static const RowFn<D> rows[] = {rowOf<D, I>()...};
    return rows[index];
}

// ---- division by the constant as multiplications ----
//
// With r = RN(1/d): q0 = RN(a r) is within two units in the last place of
// a/d, q1 = RN(q0 + RN(a - q0 d) r) within one, and from such a q1 the
// residual a - q1 d is exact in a fused multiply-add and RN(q1 + (a - q1 d) r)
// is RN(a/d) itself (Markstein's correction), as long as nothing underflows
// or overflows. The rows hold that by their constants and one clamp:
// - |d| in [2^-20, 2^20];
// - the dividend held to |a| <= 2^(27 + e), d in [2^e, 2^(e+1)): a larger one
//   gives |a/d| > 2^26, which saturates after any offset up to 2^24 as the
//   bound does, with its sign (infinities too; a NaN passes the clamp);
// - |a| < 2^-60, where the residual could underflow, leaves every quotient
//   the steps make within 2^-37 of 0, and the row is taken only where every
//   value in that band gives the same integer after the offset.
// The integers then need no clamp as floats: the quotients lie within
// 2^28 and the saturating packs narrow them.

struct Reciprocal
{
    bool ok = false;
    float r = 0, bound = 0;
    bool bounded = false; // the dividend needs the clamp to the bound
};

template <typename D>
Reciprocal reciprocalOf(const FloatSteps& k)
{
    Reciprocal rc;
    const float d = std::fabs(k.divC);
    if (k.mul || !(d >= 0x1p-20f && d <= 0x1p20f) || (k.add && !(std::fabs(k.addC) <= 0x1p24f)))
        return rc;
    const float tiny = 0x1p-37f;
    if (nearestOf<D>(k.add ? -tiny + k.addC : -tiny) != nearestOf<D>(k.add ? tiny + k.addC : tiny))
        return rc;
    rc.ok = true;
    rc.r = 1.0f / k.divC;
    // 2^(27 + e) from d's exponent field (d is normal here).
    std::uint32_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    bits = ((bits >> 23) + 27) << 23;
    std::memcpy(&rc.bound, &bits, sizeof bits);
    // A clamp whose ends stay within the bound after the subtraction bounds
    // the dividend itself (the subtraction rounds monotonically).
    const bool clamp = k.lo != -std::numeric_limits<float>::infinity() || k.hi != std::numeric_limits<float>::infinity();
    const float lo = k.sub ? k.lo - k.subC : k.lo, hi = k.sub ? k.hi - k.subC : k.hi;
    rc.bounded = !(clamp && lo >= -rc.bound && hi <= rc.bound);
    return rc;
}

#define PIXROWS_FMA_AVX2 __attribute__((target("avx2,fma")))
#define PIXROWS_FMA_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2,fma")))

template <typename D>
using RecipFn = int (*)(const float*, D*, int, const FloatSteps&, const Reciprocal&);

// Eight quotients, AVX2 with FMA. The bound is always applied here.
template <bool Clamp, bool Sub, bool Add>
PIXROWS_FMA_AVX2 __attribute__((always_inline)) inline __m256 quotient8(__m256 v, const WideSteps& k, __m256 r, __m256 bound)
{
    if (Clamp)
        v = _mm256_min_ps(k.hi, _mm256_max_ps(k.lo, v));
    if (Sub)
        v = _mm256_sub_ps(v, k.sub);
    v = _mm256_min_ps(bound, _mm256_max_ps(_mm256_sub_ps(_mm256_setzero_ps(), bound), v));
    __m256 q = _mm256_mul_ps(v, r);
    q = _mm256_fmadd_ps(_mm256_fnmadd_ps(q, k.scale, v), r, q);
    q = _mm256_fmadd_ps(_mm256_fnmadd_ps(q, k.scale, v), r, q);
    if (Add)
        q = _mm256_add_ps(q, k.add);
    return q;
}

// The nearest integers of eight quotients: a NaN converts to the lowest
// int, which the unsigned packs take to 0; the signed targets zero it first.
template <typename D>
PIXROWS_FMA_AVX2 __attribute__((always_inline)) inline __m256i integers8(__m256 q)
{
    if (std::numeric_limits<D>::is_signed)
        q = _mm256_and_ps(q, _mm256_cmp_ps(q, q, _CMP_ORD_Q));
    return _mm256_cvtps_epi32(q);
}

// Stream: dst + x lies on a line of the store's width for x a multiple of 16.
template <typename D, bool Clamp, bool Sub, bool Add, bool Stream>
PIXROWS_FMA_AVX2 int recipRowAvx2(const float* src, D* dst, int count, const FloatSteps& steps, const Reciprocal& rc)
{
    const WideSteps k = wideSteps<false>(steps);
    const __m256 r = _mm256_set1_ps(rc.r), bound = _mm256_set1_ps(rc.bound);
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        fetchAheadUnlessStreamed<Stream>(src + x);
        const __m256i a = integers8<D>(quotient8<Clamp, Sub, Add>(_mm256_loadu_ps(src + x), k, r, bound));
        const __m256i b = integers8<D>(quotient8<Clamp, Sub, Add>(_mm256_loadu_ps(src + x + 8), k, r, bound));
        storeSaturated16Avx2<D, Stream>(dst + x, a, b);
    }
    return x;
}

// d and r: the divisor and its reciprocal, or for the multiplying rows the
// factor in r; low and top: the target's range (multiplying rows only).
struct Wide512
{
    __m512 lo, hi, sub, d, r, bound, negBound, add, low, top;
};

// The zero-masked forms with every lane set are the plain instructions;
// GCC 12 warns about the undefined source of the unmasked intrinsics.
constexpr __mmask16 kAll16 = 0xFFFF;

// Sixteen values loaded, clamped and less the subtrahend.
template <bool Clamp, bool Sub>
PIXROWS_FMA_AVX512 __attribute__((always_inline)) inline __m512 clamped16(const float* p, const Wide512& k)
{
    __m512 v = _mm512_loadu_ps(p);
    if (Clamp)
        v = _mm512_maskz_min_ps(kAll16, k.hi, _mm512_maskz_max_ps(kAll16, k.lo, v));
    if (Sub)
        v = _mm512_sub_ps(v, k.sub);
    return v;
}

template <bool Clamp, bool Sub, bool Bound, bool Add>
PIXROWS_FMA_AVX512 __attribute__((always_inline)) inline __m512i integers16(const float* p, const Wide512& k, bool isSigned)
{
    __m512 v = clamped16<Clamp, Sub>(p, k);
    if (Bound)
        v = _mm512_maskz_min_ps(kAll16, k.bound, _mm512_maskz_max_ps(kAll16, k.negBound, v));
    __m512 q = _mm512_mul_ps(v, k.r);
    q = _mm512_fmadd_ps(_mm512_fnmadd_ps(q, k.d, v), k.r, q);
    q = _mm512_fmadd_ps(_mm512_fnmadd_ps(q, k.d, v), k.r, q);
    if (Add)
        q = _mm512_add_ps(q, k.add);
    if (isSigned)
        return _mm512_maskz_cvtps_epi32(_mm512_cmp_ps_mask(q, q, _CMP_ORD_Q), q);
    return _mm512_maskz_cvtps_epi32(kAll16, q);
}

// The multiplying steps of steps8Avx2, sixteen values at a time: the same
// operations in the same order, so the same integers. The product is not
// bounded, so the saturation to the target's range comes before the
// conversion (a NaN becomes the lower end, and 0 first for signed targets).
template <bool Clamp, bool Sub, bool Add>
PIXROWS_FMA_AVX512 __attribute__((always_inline)) inline __m512i products16(const float* p, const Wide512& k, bool isSigned)
{
    __m512 v = _mm512_mul_ps(clamped16<Clamp, Sub>(p, k), k.r);
    if (Add)
        v = _mm512_add_ps(v, k.add);
    if (isSigned)
        v = _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(v, v, _CMP_ORD_Q), v);
    v = _mm512_maskz_min_ps(kAll16, _mm512_maskz_max_ps(kAll16, v, k.low), k.top);
    return _mm512_maskz_cvtps_epi32(kAll16, v);
}

template <bool Mul, bool Clamp, bool Sub, bool Bound, bool Add>
PIXROWS_FMA_AVX512 __attribute__((always_inline)) inline __m512i ints16(const float* p, const Wide512& k, bool isSigned)
{
    if constexpr (Mul)
        return products16<Clamp, Sub, Add>(p, k, isSigned);
    else
        return integers16<Clamp, Sub, Bound, Add>(p, k, isSigned);
}

// 64 bytes a step: 64 values into bytes, 32 into 16-bit values. The packs
// interleave the 128-bit lanes; one permute puts the values back in order.
// Stream: dst + x lies on a 64-byte line for x a multiple of a step. Mul:
// the steps multiply (rc is then not read), else they divide through rc.
template <typename D, bool Clamp, bool Sub, bool Bound, bool Add, bool Stream, bool Mul = false>
PIXROWS_FMA_AVX512 int recipRowAvx512(const float* src, D* dst, int count, const FloatSteps& steps, const Reciprocal& rc)
{
    constexpr bool isSigned = std::numeric_limits<D>::is_signed;
    constexpr int step = 64 / int(sizeof(D));
    const Wide512 k{_mm512_set1_ps(steps.lo),
                    _mm512_set1_ps(steps.hi),
                    _mm512_set1_ps(steps.subC),
                    _mm512_set1_ps(steps.divC),
                    _mm512_set1_ps(Mul ? steps.mulC : rc.r),
                    _mm512_set1_ps(rc.bound),
                    _mm512_set1_ps(-rc.bound),
                    _mm512_set1_ps(steps.addC),
                    _mm512_set1_ps(static_cast<float>(std::numeric_limits<D>::min())),
                    _mm512_set1_ps(static_cast<float>(std::numeric_limits<D>::max()))};
    const __m512i byteOrder = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    const __m512i shortOrder = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    int x = 0;
    for (; x + step <= count; x += step) {
        const float* p = src + x;
        __m512i w;
        if (sizeof(D) == 1) {
            // Asked for ahead even where the stores stream: four source
            // bytes a byte written leave the prefetcher alone short of the
            // bandwidth (the Float32 display of a 4K frame went from about
            // 1.15 to 1.4 of convertTo's pace).
            fetchAhead(p);
            fetchAhead(p + 16);
            fetchAhead(p + 32);
            fetchAhead(p + 48);
            const __m512i a = ints16<Mul, Clamp, Sub, Bound, Add>(p, k, isSigned);
            const __m512i b = ints16<Mul, Clamp, Sub, Bound, Add>(p + 16, k, isSigned);
            const __m512i c = ints16<Mul, Clamp, Sub, Bound, Add>(p + 32, k, isSigned);
            const __m512i e = ints16<Mul, Clamp, Sub, Bound, Add>(p + 48, k, isSigned);
            const __m512i ab = _mm512_packs_epi32(a, b), ce = _mm512_packs_epi32(c, e);
            w = _mm512_maskz_permutexvar_epi32(kAll16, byteOrder, isSigned ? _mm512_packs_epi16(ab, ce) : _mm512_packus_epi16(ab, ce));
        } else {
            fetchAheadUnlessStreamed<Stream>(p);
            fetchAheadUnlessStreamed<Stream>(p + 16);
            const __m512i a = ints16<Mul, Clamp, Sub, Bound, Add>(p, k, isSigned);
            const __m512i b = ints16<Mul, Clamp, Sub, Bound, Add>(p + 16, k, isSigned);
            w = _mm512_maskz_permutexvar_epi64(__mmask8(0xFF), shortOrder, isSigned ? _mm512_packs_epi32(a, b) : _mm512_packus_epi32(a, b));
        }
        if (Stream)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(dst + x), w);
        else
            _mm512_storeu_si512(reinterpret_cast<__m512i*>(dst + x), w);
    }
    return x;
}

// Index bits: streamed 16, clamp 8, subtract 4, bound 2 (AVX-512 only), add 1.
template <typename D, int I>
constexpr RecipFn<D> recipRowOf(bool avx512)
{
    return avx512 ? &recipRowAvx512<D, (I & 8) != 0, (I & 4) != 0, (I & 2) != 0, (I & 1) != 0, (I & 16) != 0>
                  : &recipRowAvx2<D, (I & 8) != 0, (I & 4) != 0, (I & 1) != 0, (I & 16) != 0>;
}

template <typename D, int... I>
RecipFn<D> pickRecipRow(bool avx512, int index, std::integer_sequence<int, I...>)
{
    static const RecipFn<D> wide[] = {recipRowOf<D, I>(true)...};
    static const RecipFn<D> narrow[] = {recipRowOf<D, I>(false)...};
    return avx512 ? wide[index] : narrow[index];
}

// The multiplying AVX-512 rows; index bits as for pickRow (streamed 16,
// clamp 8, subtract 4, add 1; the multiply bit 2 is always set).
template <typename D, int... I>
RecipFn<D> pickMulRow512(int index, std::integer_sequence<int, I...>)
{
    static const RecipFn<D> rows[] = {
        &recipRowAvx512<D, (I & 8) != 0, (I & 4) != 0, false, (I & 1) != 0, (I & 16) != 0, true>...};
    return rows[index];
}

bool hasAvx2() { return pixrows::widestRows() >= pixrows::RowIsa::Avx2; }
bool hasFma()
{
    static const bool has = __builtin_cpu_supports("fma");
    return has;
}
#endif

// The wide rows' index for a set of steps: streamed 16, clamp 8, subtract 4,
// multiply 2, add 1.
int indexOf(const FloatSteps& k, bool stream)
{
    // Infinite bounds clamp nothing.
    const bool clamp = k.lo != -std::numeric_limits<float>::infinity() || k.hi != std::numeric_limits<float>::infinity();
    return (stream ? 16 : 0) | (clamp ? 8 : 0) | (k.sub ? 4 : 0) | (k.mul ? 2 : 0) | (k.add ? 1 : 0);
}

// The wide part of a row for one set of steps: its row function with plain
// and with streamed stores (a step stores 16, 32 or 64 bytes, so whole lines
// end on a step). No wide part without AVX2.
template <typename S, typename D>
struct WidePath
{
    bool any = false;
    FloatSteps k;
    int index = 0; // of the rows in pickRow, toFloatWide or pickRecipRow
#ifdef __x86_64__
    Reciprocal rc;
    bool avx512 = false;
    bool mul512 = false; // the multiplying AVX-512 rows into integers
#endif

    int run(const S* src, D* dst, int count, bool stream) const
    {
#ifdef __x86_64__
        const int i = index | (stream ? 16 : 0);
        if (!any)
            return 0;
        if constexpr (!std::is_same<S, float>::value) {
            return toFloatWide(src, dst, count, k, i, std::make_integer_sequence<int, 32>());
        } else {
            // The AVX-512 rows leave up to a step of 64 bytes, which the AVX2
            // rows (the same bits) narrow to less than 16 values.
            if constexpr (!std::is_same<D, float>::value) {
                const auto seq = std::make_integer_sequence<int, 32>();
                if (rc.ok) {
                    int x = pickRecipRow<D>(avx512, i, seq)(src, dst, count, k, rc);
                    if (avx512)
                        x += pickRecipRow<D>(false, i, seq)(src + x, dst + x, count - x, k, rc);
                    return x;
                }
                if (mul512) {
                    const int x = pickMulRow512<D>(i, seq)(src, dst, count, k, rc);
                    return x + pickRow<D>(i, seq)(src + x, dst + x, count - x, k);
                }
            }
            return pickRow<D>(i, std::make_integer_sequence<int, 32>())(src, dst, count, k);
        }
#endif
        (void)src;
        (void)dst;
        (void)count;
        (void)stream;
        return 0;
    }
};

template <typename S, typename D>
WidePath<S, D> widePath(const FloatSteps& k)
{
    WidePath<S, D> w;
    w.k = k;
#ifdef __x86_64__
    if (!hasAvx2())
        return w;
    w.any = true;
    w.index = indexOf(k, false);
    if constexpr (std::is_same<S, float>::value && !std::is_same<D, float>::value) {
        const Reciprocal rc = reciprocalOf<D>(k);
        if (rc.ok && hasFma()) {
            w.rc = rc;
            w.avx512 = pixrows::widestRows() >= pixrows::RowIsa::Avx512;
            w.index = (w.index & ~2) | (w.avx512 && rc.bounded ? 2 : 0);
        }
        w.mul512 = k.mul && hasFma() && pixrows::widestRows() >= pixrows::RowIsa::Avx512;
    }
#endif
    return w;
}

// The row: the wide rows where they fit, convert(x) (the scalar form of value
// x) for the rest; streamed only on the row's whole 64-byte lines.
template <typename S, typename D, typename Convert>
void anyRowOn(const WidePath<S, D>& wide, const S* src, D* dst, int count, bool stream, Convert convert)
{
    const auto part = [&](bool streamed, std::size_t from, std::size_t to) {
        const int x0 = int(from) + wide.run(src + from, dst + from, int(to - from), streamed);
#pragma omp simd
        for (int x = x0; x < int(to); ++x)
            dst[x] = convert(x);
    };
    pixrows::storeRow(
        dst, std::size_t(count), sizeof(D), stream && wide.any,
        [&](std::size_t from, std::size_t to) { part(false, from, to); },
        [&](std::size_t from, std::size_t to) { part(true, from, to); });
}

template <typename S, typename D, typename Convert>
void anyRow(const S* src, D* dst, int count, const FloatSteps& k, bool stream, Convert convert)
{
    anyRowOn(widePath<S, D>(k), src, dst, count, stream, convert);
}

} // namespace

template <typename D>
void float32Row(const float* src, D* dst, int count, const FloatSteps& steps, bool stream)
{
    float32Rows(src, 0, dst, 0, count, 1, steps, stream);
}

template <typename D>
void float32Rows(const float* src, int srcStep, D* dst, int dstStep, int count, int rows, const FloatSteps& steps,
                 bool stream)
{
    const FloatSteps k = steps;
    // The path (the reciprocal and its checks, the processor's rows) is the
    // same for every row of the block.
    const WidePath<float, D> wide = widePath<float, D>(k);
    for (int y = 0; y < rows; ++y) {
        const float* s =
            reinterpret_cast<const float*>(reinterpret_cast<const unsigned char*>(src) + std::ptrdiff_t(y) * srcStep);
        D* d = reinterpret_cast<D*>(reinterpret_cast<unsigned char*>(dst) + std::ptrdiff_t(y) * dstStep);
        anyRowOn(wide, s, d, count, stream, [s, &k](int x) { return nearestOf<D>(stepsOf(s[x], k)); });
    }
}

template <typename S>
void floatRow(const S* src, float* dst, int count, const FloatSteps& steps, bool stream)
{
    const FloatSteps k = steps;
    anyRow(src, dst, count, k, stream, [src, &k](int x) { return stepsOf(static_cast<float>(src[x]), k); });
}

template void floatRow<float>(const float*, float*, int, const FloatSteps&, bool);
template void floatRow<unsigned char>(const unsigned char*, float*, int, const FloatSteps&, bool);
template void floatRow<unsigned short>(const unsigned short*, float*, int, const FloatSteps&, bool);

template void float32Row<unsigned char>(const float*, unsigned char*, int, const FloatSteps&, bool);
template void float32Row<signed char>(const float*, signed char*, int, const FloatSteps&, bool);
template void float32Row<short>(const float*, short*, int, const FloatSteps&, bool);
template void float32Row<unsigned short>(const float*, unsigned short*, int, const FloatSteps&, bool);
template void float32Rows<unsigned char>(const float*, int, unsigned char*, int, int, int, const FloatSteps&, bool);
template void float32Rows<signed char>(const float*, int, signed char*, int, int, int, const FloatSteps&, bool);
template void float32Rows<short>(const float*, int, short*, int, int, int, const FloatSteps&, bool);
template void float32Rows<unsigned short>(const float*, int, unsigned short*, int, int, int, const FloatSteps&, bool);

} // namespace pixrows

// The fused Float32 conversion rows: sixteen values at a time with AVX2 where
// the processor has it, the rest by the scalar steps in a loop that must
// vectorise. The vector rows are made for each set of steps, so that a row
// runs only the steps it has, with its constants held in registers. A row
// of a frame past the cache may take streamed stores from its first line of
// the store width on; the values before it go the scalar way.
#include "floatRows.h"

#include "fetchAhead.h"
#include "rowIsa.h"

#include <cstdint>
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

// Stream: dst + x lies on a line of the store's width for x a multiple of 16.
template <typename D, bool Clamp, bool Sub, bool Mul, bool Add, bool Stream>
__attribute__((target("avx2"))) int rowAvx2(const float* src, D* dst, int count, const FloatSteps& steps)
{
    constexpr bool isSigned = std::numeric_limits<D>::is_signed;
    const WideSteps k = wideSteps<Mul>(steps, static_cast<float>(std::numeric_limits<D>::min()),
                                       static_cast<float>(std::numeric_limits<D>::max()));
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        fetchAhead(src + x);
        const __m256i a = steps8Avx2<D, Clamp, Sub, Mul, Add>(src + x, k);
        const __m256i b = steps8Avx2<D, Clamp, Sub, Mul, Add>(src + x + 8, k);
        // The packs work per 128-bit half; the permute puts the halves in order.
        const __m256i w = _mm256_permute4x64_epi64(isSigned ? _mm256_packs_epi32(a, b) : _mm256_packus_epi32(a, b), 0xD8);
        if (sizeof(D) == 2) {
            if (Stream)
                _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + x), w);
            else
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), w);
        } else {
            const __m128i l = _mm256_castsi256_si128(w), h = _mm256_extracti128_si256(w, 1);
            const __m128i bytes = isSigned ? _mm_packs_epi16(l, h) : _mm_packus_epi16(l, h);
            if (Stream)
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + x), bytes);
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), bytes);
        }
    }
    return x;
}

// Floats out: the conversion, then the steps, stored as they are (dst may be
// src when both are floats).
// Streamed stores take no prefetch for write: the lines are not read.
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

bool hasAvx2() { return pixrows::widestRows() >= pixrows::RowIsa::Avx2; }
#endif

// The wide rows' index for a set of steps: streamed 16, clamp 8, subtract 4,
// multiply 2, add 1.
int indexOf(const FloatSteps& k, bool stream)
{
    // Infinite bounds clamp nothing.
    const bool clamp = k.lo != -std::numeric_limits<float>::infinity() || k.hi != std::numeric_limits<float>::infinity();
    return (stream ? 16 : 0) | (clamp ? 8 : 0) | (k.sub ? 4 : 0) | (k.mul ? 2 : 0) | (k.add ? 1 : 0);
}

// The first values of a row the wide path takes (none without AVX2).
template <typename S, typename D>
int wideRow(const S* src, D* dst, int count, const FloatSteps& k, bool stream)
{
#ifdef __x86_64__
    if (hasAvx2()) {
        if constexpr (std::is_same<S, float>::value)
            return pickRow<D>(indexOf(k, stream), std::make_integer_sequence<int, 32>())(src, dst, count, k);
        else
            return toFloatWide(src, dst, count, k, indexOf(k, stream), std::make_integer_sequence<int, 32>());
    }
#endif
    (void)src;
    (void)dst;
    (void)count;
    (void)k;
    (void)stream;
    return 0;
}

// Where a streamed row starts its wide part: the values before the first
// line of the wide stores' width (16 values), or -1 where none of the first
// 16 lies on one (dst off its element grid) and the row takes plain stores.
template <typename D>
int streamStart(const D* dst)
{
    constexpr std::uintptr_t line = 16 * sizeof(D) > 32 ? 32 : 16 * sizeof(D);
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(dst);
    if (at % sizeof(D) != 0)
        return -1;
    return int(((line - at % line) % line) / sizeof(D));
}

// The row: plain steps before the streamed part, the wide rows, plain steps
// for the rest; convert(x) is the scalar form of value x.
template <typename S, typename D, typename Convert>
void anyRow(const S* src, D* dst, int count, const FloatSteps& k, bool stream, Convert convert)
{
    int head = 0;
    if (stream) {
        head = streamStart(dst);
        stream = head >= 0 && count - head >= 16;
        if (!stream)
            head = 0;
    }
#pragma omp simd
    for (int x = 0; x < head; ++x)
        dst[x] = convert(x);
    const int x0 = head + wideRow(src + head, dst + head, count - head, k, stream);
#pragma omp simd
    for (int x = x0; x < count; ++x)
        dst[x] = convert(x);
}

} // namespace

template <typename D>
void float32Row(const float* src, D* dst, int count, const FloatSteps& steps, bool stream)
{
    const FloatSteps k = steps;
    anyRow(src, dst, count, k, stream, [src, &k](int x) { return nearestOf<D>(stepsOf(src[x], k)); });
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

} // namespace pixrows

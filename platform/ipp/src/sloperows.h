#ifndef IPP_SRC_SLOPEROWS_H
#define IPP_SRC_SLOPEROWS_H

// Hand-written rows of the ramps, offset + slope * n. The compiler's own
// vectors of the plain loop turn the saturating selects into masks and
// blends and reach a tenth of a copy's speed; these rows take the plain
// loop's steps in the same order (a product, a sum, the two selects, a half
// with the value's sign, truncation), so every sample has the plain loop's
// bits. (The masked forms with every lane set say the same as the plain
// intrinsics without this compiler's false warnings.) Each row fills samples from..to - 1 in whole vectors and returns
// where it stopped; the plain loop does the rest.
#include <ipp/ippi.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {
namespace generate {

#ifdef __x86_64__
#define IPPKIT_SLOPE_AVX512 "avx512f,avx512bw,avx512vl,avx512dq"

// Eight samples from n as doubles, saturated into T's range and moved half
// a unit away from zero, ready for truncation. Unclamped, the caller knows
// every value lies inside T's range with one sign, and half is that sign's
// half.
template <typename T, bool Clamped>
__attribute__((target(IPPKIT_SLOPE_AVX512), always_inline)) inline __m512d slopeBounded8(__m512d n, __m512d offset,
                                                                                         __m512d slope, __m512d half)
{
    // The sum as a multiply-add by one: the product by one is exact, so the
    // bits are those of the plain sum, and the multiply-add units take it
    // off the adders, which the halves and the counts keep busy.
    const __m512d v = _mm512_fmadd_pd(_mm512_mul_pd(slope, n), _mm512_set1_pd(1.0), offset);
    if constexpr (std::is_floating_point_v<T>) {
        return v;
    } else if constexpr (!Clamped) {
        return _mm512_add_pd(v, half);
    } else {
        const __m512d lo = _mm512_set1_pd(static_cast<double>(std::numeric_limits<T>::min()));
        const __m512d hi = _mm512_set1_pd(static_cast<double>(std::numeric_limits<T>::max()));
        // max and min hand back their second operand on NaN, as the plain
        // selects do: NaN becomes lo.
        const __m512d clamped = _mm512_maskz_min_pd(0xFF, _mm512_maskz_max_pd(0xFF, v, lo), hi);
        // (clamped & sign) | 0.5: the half with the value's sign.
        const __m512i half = _mm512_ternarylogic_epi64(_mm512_castpd_si512(clamped), _mm512_set1_epi64(INT64_MIN),
                                                       _mm512_castpd_si512(_mm512_set1_pd(0.5)), 0xEA);
        return _mm512_add_pd(clamped, _mm512_castsi512_pd(half));
    }
}

// Eight finished samples stored as T.
template <typename T>
__attribute__((target(IPPKIT_SLOPE_AVX512), always_inline)) inline void slopeStore8(T* d, __m512d v)
{
    if constexpr (std::is_same_v<T, Ipp64f>)
        _mm512_storeu_pd(d, v);
    else if constexpr (std::is_same_v<T, Ipp32f>)
        _mm256_storeu_ps(d, _mm512_maskz_cvtpd_ps(0xFF, v));
    else if constexpr (std::is_same_v<T, Ipp32u>)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm512_maskz_cvttpd_epu32(0xFF, v));
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm512_maskz_cvttpd_epi32(0xFF, v));
}

// Eight samples of slopeInside16Avx512 as sixteen-bit integers.
template <bool Positive>
__attribute__((target(IPPKIT_SLOPE_AVX512), always_inline)) inline __m128i slopeUnits8(__m512d o, __m512d s, __m512d h,
                                                                                       __m512d c, __m512d n)
{
    const __m512d v = _mm512_fmadd_pd(_mm512_mul_pd(s, n), _mm512_set1_pd(1.0), o);
    // The half added as the plain rule adds it, rounded to nearest: just
    // below one half the sum ties and goes up to one.
    const __m512d w = _mm512_add_pd(v, h);
    const __m512d units = Positive ? _mm512_maskz_add_round_pd(0xFF, w, c, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC)
                                   : _mm512_maskz_add_round_pd(0xFF, w, c, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
    return _mm512_maskz_cvtepi64_epi16(0xFF, _mm512_castpd_si512(units));
}

// Sixteen-bit samples inside T's range with one sign, without a
// conversion: adding 1.5 * 2^52, rounded towards the truncation's side (down
// above zero, up below), leaves the truncated value in the low bits, where
// the sums step by one, and the narrowing move takes them.
template <typename T, bool Positive>
__attribute__((target(IPPKIT_SLOPE_AVX512), noinline)) inline int slopeInside16Avx512(T* d, int from, int to, double offset,
                                                                                      double slope)
{
    constexpr double kUnits = 6755399441055744.0; // 1.5 * 2^52
    const __m512d o = _mm512_set1_pd(offset), s = _mm512_set1_pd(slope);
    const __m512d h = _mm512_set1_pd(Positive ? 0.5 : -0.5), c = _mm512_set1_pd(kUnits);
    const __m512d eight = _mm512_set1_pd(8.0), step = _mm512_set1_pd(32.0);
    __m512d n0 = _mm512_add_pd(_mm512_set1_pd(from), _mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7));
    __m512d n1 = _mm512_add_pd(n0, eight);
    __m512d n2 = _mm512_add_pd(n1, eight);
    __m512d n3 = _mm512_add_pd(n2, eight);
    int k = from;
    for (; k + 32 <= to; k += 32) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), slopeUnits8<Positive>(o, s, h, c, n0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k + 8), slopeUnits8<Positive>(o, s, h, c, n1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k + 16), slopeUnits8<Positive>(o, s, h, c, n2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k + 24), slopeUnits8<Positive>(o, s, h, c, n3));
        n0 = _mm512_add_pd(n0, step);
        n1 = _mm512_add_pd(n1, step);
        n2 = _mm512_add_pd(n2, step);
        n3 = _mm512_add_pd(n3, step);
    }
    return k;
}

template <typename T, bool Clamped>
__attribute__((target(IPPKIT_SLOPE_AVX512), noinline)) inline int slopeAvx512(T* d, int from, int to, double offset, double slope,
                                                                              double half)
{
    const __m512d o = _mm512_set1_pd(offset), s = _mm512_set1_pd(slope), eight = _mm512_set1_pd(8.0);
    const __m512d h = _mm512_set1_pd(half);
    // Counts stay exact in double: they are below 2^31.
    __m512d n = _mm512_add_pd(_mm512_set1_pd(from), _mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7));
    if constexpr (sizeof(T) == 2 && !Clamped)
        return half > 0.0 ? slopeInside16Avx512<T, true>(d, from, to, offset, slope)
                          : slopeInside16Avx512<T, false>(d, from, to, offset, slope);
    int k = from;
    if constexpr (sizeof(T) == 2) {
        // Two counts a vector apart, each stepping by sixteen, so that the
        // two halves do not wait on one chain of additions.
        const __m512d sixteen = _mm512_set1_pd(16.0);
        __m512d m = _mm512_add_pd(n, eight);
        for (; k + 16 <= to; k += 16) {
            const __m256i a = _mm512_maskz_cvttpd_epi32(0xFF, slopeBounded8<T, Clamped>(n, o, s, h));
            const __m256i b = _mm512_maskz_cvttpd_epi32(0xFF, slopeBounded8<T, Clamped>(m, o, s, h));
            n = _mm512_add_pd(n, sixteen);
            m = _mm512_add_pd(m, sixteen);
            // The values are inside T, so the saturating pack keeps them; it
            // packs within 128-bit lanes, and the permutation puts the
            // four quarters back in order.
            const __m256i packed = std::is_signed_v<T> ? _mm256_packs_epi32(a, b) : _mm256_packus_epi32(a, b);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k), _mm256_permute4x64_epi64(packed, 0xD8));
        }
    } else {
        // Four counts a vector apart, each stepping by 32: one chain of
        // additions would set the pace at an addition's latency per vector.
        const __m512d step = _mm512_set1_pd(32.0);
        __m512d n1 = _mm512_add_pd(n, eight);
        __m512d n2 = _mm512_add_pd(n1, eight);
        __m512d n3 = _mm512_add_pd(n2, eight);
        for (; k + 32 <= to; k += 32) {
            slopeStore8<T>(d + k, slopeBounded8<T, Clamped>(n, o, s, h));
            slopeStore8<T>(d + k + 8, slopeBounded8<T, Clamped>(n1, o, s, h));
            slopeStore8<T>(d + k + 16, slopeBounded8<T, Clamped>(n2, o, s, h));
            slopeStore8<T>(d + k + 24, slopeBounded8<T, Clamped>(n3, o, s, h));
            n = _mm512_add_pd(n, step);
            n1 = _mm512_add_pd(n1, step);
            n2 = _mm512_add_pd(n2, step);
            n3 = _mm512_add_pd(n3, step);
        }
        for (; k + 8 <= to; k += 8) {
            slopeStore8<T>(d + k, slopeBounded8<T, Clamped>(n, o, s, h));
            n = _mm512_add_pd(n, eight);
        }
    }
    return k;
}

// A run of one value in aligned whole vectors, four at a time: as fast as
// memset, where the plain loop's unaligned stores reach two thirds of it.
// Fills from..to - 1 from the first 64-byte boundary on and returns that
// boundary and where it stopped; the plain loop does the rest.
template <typename T>
__attribute__((target(IPPKIT_SLOPE_AVX512), noinline)) inline std::pair<int, int> fillAvx512(T* d, int from, int to,
                                                                                      T value)
{
    constexpr int kLanes = 64 / sizeof(T);
    const int misaligned = int((reinterpret_cast<std::uintptr_t>(d + from) & 63) / sizeof(T));
    const int start = misaligned == 0 || reinterpret_cast<std::uintptr_t>(d) % sizeof(T) != 0
                          ? from
                          : std::min(to, from + (kLanes - misaligned));
    if (reinterpret_cast<std::uintptr_t>(d + start) & 63)
        return {start, start};
    __m512i v;
    if constexpr (sizeof(T) == 2)
        v = _mm512_set1_epi16(static_cast<short>(value));
    else
        v = _mm512_set1_epi32(static_cast<int>(value));
    int k = start;
    for (; k + 4 * kLanes <= to; k += 4 * kLanes) {
        _mm512_store_si512(d + k, v);
        _mm512_store_si512(d + k + kLanes, v);
        _mm512_store_si512(d + k + 2 * kLanes, v);
        _mm512_store_si512(d + k + 3 * kLanes, v);
    }
    for (; k + kLanes <= to; k += kLanes)
        _mm512_store_si512(d + k, v);
    return {start, k};
}

template <typename T, bool Clamped>
__attribute__((target("avx2"), always_inline)) inline __m256d slopeBounded4(__m256d n, __m256d offset, __m256d slope,
                                                                          __m256d half)
{
    const __m256d v = _mm256_add_pd(offset, _mm256_mul_pd(slope, n));
    if constexpr (std::is_floating_point_v<T>) {
        return v;
    } else if constexpr (!Clamped) {
        return _mm256_add_pd(v, half);
    } else {
        const __m256d lo = _mm256_set1_pd(static_cast<double>(std::numeric_limits<T>::min()));
        const __m256d hi = _mm256_set1_pd(static_cast<double>(std::numeric_limits<T>::max()));
        const __m256d clamped = _mm256_min_pd(_mm256_max_pd(v, lo), hi);
        const __m256d half = _mm256_or_pd(_mm256_and_pd(clamped, _mm256_set1_pd(-0.0)), _mm256_set1_pd(0.5));
        return _mm256_add_pd(clamped, half);
    }
}

// AVX2 has no unsigned conversion from double, so 32-bit unsigned ramps
// keep the plain loop there.
template <typename T, bool Clamped>
__attribute__((target("avx2"), noinline)) inline int slopeAvx2(T* d, int from, int to, double offset, double slope, double half)
{
    const __m256d o = _mm256_set1_pd(offset), s = _mm256_set1_pd(slope), four = _mm256_set1_pd(4.0);
    const __m256d h = _mm256_set1_pd(half);
    __m256d n = _mm256_add_pd(_mm256_set1_pd(from), _mm256_setr_pd(0, 1, 2, 3));
    int k = from;
    if constexpr (sizeof(T) == 2) {
        for (; k + 8 <= to; k += 8) {
            const __m128i a = _mm256_cvttpd_epi32(slopeBounded4<T, Clamped>(n, o, s, h));
            n = _mm256_add_pd(n, four);
            const __m128i b = _mm256_cvttpd_epi32(slopeBounded4<T, Clamped>(n, o, s, h));
            n = _mm256_add_pd(n, four);
            // The values are inside T, so the saturating packs keep them as they are.
            if constexpr (std::is_signed_v<T>)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_packs_epi32(a, b));
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_packus_epi32(a, b));
        }
    } else if constexpr (!std::is_same_v<T, Ipp32u>) {
        for (; k + 4 <= to; k += 4) {
            const __m256d v = slopeBounded4<T, Clamped>(n, o, s, h);
            n = _mm256_add_pd(n, four);
            if constexpr (std::is_same_v<T, Ipp64f>)
                _mm256_storeu_pd(d + k, v);
            else if constexpr (std::is_same_v<T, Ipp32f>)
                _mm_storeu_ps(d + k, _mm256_cvtpd_ps(v));
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm256_cvttpd_epi32(v));
        }
    }
    return k;
}
#endif

} // namespace generate
} // namespace ippkit

#endif

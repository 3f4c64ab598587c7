#ifndef IPP_SRC_WINDOW_H
#define IPP_SRC_WINDOW_H

// Two-dimensional Bartlett and Hamming windows: w(x, y) = wx(x) wy(y), the
// weights computed in double and kept as float in the work buffer (columns,
// then rows), each pixel v * (wy * wx) in float.
#include "cpu.h"
#include "image.h"
#include "windowWeights.h"

#include <ipp/ippi.h>

#include <climits>
#include <type_traits>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {
namespace window {

inline bool sizeValid(IppiSize roi)
{
    return roi.width >= 3 && roi.height >= 3 && static_cast<long long>(roi.width) + roi.height <= INT_MAX / 4;
}

inline IppStatus getBufferSize(IppDataType type, IppiSize roi, int* pBufferSize)
{
    if (!pBufferSize)
        return ippStsNullPtrErr;
    if (type != ipp8u && type != ipp16u && type != ipp32f)
        return ippStsBadArgErr;
    if (!sizeValid(roi))
        return ippStsSizeErr;
    *pBufferSize = (roi.width + roi.height) * 4;
    return ippStsNoErr;
}

// Rounds a product of [0, 2^22) to the nearest integer, ties to even: adding
// 2^23 leaves no fraction bits, so the float addition rounds as wanted.
inline float roundNearEven(float v)
{
    return (v + 8388608.0f) - 8388608.0f;
}

#ifdef __x86_64__
// The integer rows by hand: the compiler's loop masks and shifts to narrow
// values that the weights already keep in range. The products are those of
// applyRow; the conversion rounds to nearest even, as roundNearEven does.
__attribute__((target("avx2"), always_inline)) inline __m256i weighed8Avx2(__m256i values, __m256 wy, const float* wx)
{
    return _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(values), _mm256_mul_ps(wy, _mm256_loadu_ps(wx))));
}

__attribute__((target("avx2"), always_inline)) inline __m256i eightBytesAvx2(const Ipp8u* s)
{
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)));
}

__attribute__((target("avx2"))) inline int weighRowAvx2(const Ipp8u* s, Ipp8u* d, int width, float wy, const float* wx)
{
    const __m256 vy = _mm256_set1_ps(wy);
    // The byte packs work within 128-bit halves; this puts the four groups of eight back in order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        // Named, not an array: the compiler keeps an array of vectors on the stack.
        const __m256i q0 = weighed8Avx2(eightBytesAvx2(s + x), vy, wx + x);
        const __m256i q1 = weighed8Avx2(eightBytesAvx2(s + x + 8), vy, wx + x + 8);
        const __m256i q2 = weighed8Avx2(eightBytesAvx2(s + x + 16), vy, wx + x + 16);
        const __m256i q3 = weighed8Avx2(eightBytesAvx2(s + x + 24), vy, wx + x + 24);
        const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(q0, q1), _mm256_packus_epi32(q2, q3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_permutevar8x32_epi32(bytes, order));
    }
    return x;
}

__attribute__((target("avx2"))) inline int weighRowAvx2(const Ipp16u* s, Ipp16u* d, int width, float wy, const float* wx)
{
    const __m256 vy = _mm256_set1_ps(wy);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i lo = weighed8Avx2(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x))), vy, wx + x);
        const __m256i hi =
            weighed8Avx2(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x + 8))), vy, wx + x + 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                            _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), _MM_SHUFFLE(3, 1, 2, 0)));
    }
    return x;
}

// Sixteen lanes where the processor has them: half the instructions again,
// and the narrowing stores need no packs. Masked forms with every lane set:
// GCC 12's plain AVX-512 conversions pass an unset operand that
// -Wuninitialized reports.
constexpr __mmask16 kAllLanes = 0xFFFF;

__attribute__((target("avx512f,avx512bw,avx2"), always_inline)) inline __m512i weighed16Avx512(__m512i values, __m512 wy,
                                                                                              const float* wx)
{
    const __m512 product = _mm512_mul_ps(_mm512_maskz_cvtepi32_ps(kAllLanes, values), _mm512_mul_ps(wy, _mm512_loadu_ps(wx)));
    return _mm512_maskz_cvtps_epi32(kAllLanes, product);
}

// Sixteen values of a row widened to 32 bits, and sixteen narrowed back.
__attribute__((target("avx512f,avx512bw,avx2"), always_inline)) inline __m512i sixteenAvx512(const Ipp8u* s)
{
    return _mm512_maskz_cvtepu8_epi32(kAllLanes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
}

__attribute__((target("avx512f,avx512bw,avx2"), always_inline)) inline __m512i sixteenAvx512(const Ipp16u* s)
{
    return _mm512_maskz_cvtepu16_epi32(kAllLanes, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
}

__attribute__((target("avx512f,avx512bw,avx2"), always_inline)) inline void storeSixteenAvx512(Ipp8u* d, __m512i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm512_maskz_cvtepi32_epi8(kAllLanes, v));
}

__attribute__((target("avx512f,avx512bw,avx2"), always_inline)) inline void storeSixteenAvx512(Ipp16u* d, __m512i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm512_maskz_cvtepi32_epi16(kAllLanes, v));
}

template <typename T>
__attribute__((target("avx512f,avx512bw,avx2"))) inline int weighRowAvx512(const T* s, T* d, int width, float wy, const float* wx)
{
    const __m512 vy = _mm512_set1_ps(wy);
    int x = 0;
    for (; x + 16 <= width; x += 16)
        storeSixteenAvx512(d + x, weighed16Avx512(sixteenAvx512(s + x), vy, wx + x));
    return x;
}
#endif

template <typename T>
inline void applyRow(const T* s, T* d, int width, float wy, const float* wx)
{
    if constexpr (std::is_same<T, Ipp32f>::value) {
#pragma omp simd
        for (int x = 0; x < width; ++x) // must vectorise
            d[x] = static_cast<T>(static_cast<float>(s[x]) * (wy * wx[x]));
    } else {
        int start = 0;
#ifdef __x86_64__
        if (widestIsa() == Isa::Avx512)
            start = weighRowAvx512(s, d, width, wy, wx);
        else if (widestIsa() == Isa::Avx2)
            start = weighRowAvx2(s, d, width, wy, wx);
#endif
        // Weights lie in [0, 1], so the product never leaves T's range.
#pragma omp simd
        for (int x = start; x < width; ++x) // must vectorise
            d[x] = static_cast<T>(static_cast<int>(roundNearEven(static_cast<float>(s[x]) * (wy * wx[x]))));
    }
}

template <EShape Shape, typename T>
IppStatus apply(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roi, Ipp8u* pBuffer)
{
    if (!pSrc || !pDst || !pBuffer)
        return ippStsNullPtrErr;
    if (!sizeValid(roi))
        return ippStsSizeErr;
    if (!stepHolds(srcStep, roi, sizeof(T)) || !stepHolds(dstStep, roi, sizeof(T)))
        return ippStsStepErr;
    float* wx = reinterpret_cast<float*>(pBuffer);
    float* wy = wx + roi.width;
    weightsInto(Shape, roi.width, wx);
    weightsInto(Shape, roi.height, wy);
    for (int y = 0; y < roi.height; ++y)
        applyRow(rowAt(pSrc, srcStep, y), rowAt(pDst, dstStep, y), roi.width, wy[y], wx);
    return ippStsNoErr;
}

} // namespace window
} // namespace ippkit

#endif

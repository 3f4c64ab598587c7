#ifndef IPP_SRC_ROOTLANES_H
#define IPP_SRC_ROOTLANES_H

// Rounded square roots of exact integer sums of squares, sixteen lanes at a
// time, for the gradient magnitudes of integer derivatives: float alone
// holds such sums exactly only up to 2^24.
#ifdef __x86_64__
#include <immintrin.h>

namespace ippkit {

// The nearest integer to the root of each lane's s (0 <= s < 2^31). Float's
// root of the rounded s is at most one off, and r is right when
// r^2 - r < s <= r^2 + r (the root of an integer is never halfway), or r is 0.
// (The zero-masked forms keep GCC 12 from warning of its plain forms'
// undefined start.)
__attribute__((target("avx512f"))) inline __m512i roundedRootLanes(__m512i s)
{
    const __mmask16 all = 0xffff;
    __m512i r = _mm512_maskz_cvtps_epi32(all, _mm512_maskz_sqrt_ps(all, _mm512_maskz_cvtepi32_ps(all, s)));
    const __m512i square = _mm512_mullo_epi32(r, r);
    const __m512i one = _mm512_set1_epi32(1);
    r = _mm512_mask_add_epi32(r, _mm512_cmpgt_epi32_mask(s, _mm512_add_epi32(square, r)), r, one);
    const __mmask16 positive = _mm512_cmpgt_epi32_mask(r, _mm512_setzero_si512());
    return _mm512_mask_sub_epi32(r, _mm512_mask_cmple_epi32_mask(positive, s, _mm512_sub_epi32(square, r)), r, one);
}

// roundedRootLanes in eight AVX2 lanes, the same steps.
__attribute__((target("avx2"))) inline __m256i roundedRootLanesAvx2(__m256i s)
{
    __m256i r = _mm256_cvtps_epi32(_mm256_sqrt_ps(_mm256_cvtepi32_ps(s)));
    const __m256i square = _mm256_mullo_epi32(r, r);
    const __m256i one = _mm256_set1_epi32(1);
    // A true comparison is -1 in every bit: subtracting it adds one.
    r = _mm256_sub_epi32(r, _mm256_cmpgt_epi32(s, _mm256_add_epi32(square, r)));
    const __m256i positive = _mm256_cmpgt_epi32(r, _mm256_setzero_si256());
    const __m256i atMost = _mm256_xor_si256(_mm256_cmpgt_epi32(s, _mm256_sub_epi32(square, r)), _mm256_set1_epi32(-1));
    return _mm256_sub_epi32(r, _mm256_and_si256(_mm256_and_si256(positive, atMost), one));
}

} // namespace ippkit
#endif

#endif

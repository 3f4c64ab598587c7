#ifndef IPP_SRC_LUTROWS_H
#define IPP_SRC_LUTROWS_H

// Hand-written rows of the float look-up tables. Each takes a run of n
// samples (d may be s), returns how many it did in whole blocks, and leaves
// the rest to the plain loop. A block's samples are all read before its
// results are stored, so a row may run in place. The rows stay out of
// line, whole runs at a time. (The 16-bit tables keep their plain loop:
// here gathers are slower than four loads at a time.)
#include <ipp/ippi.h>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

#ifdef __x86_64__
// Floats through n rising levels lv with values vl, nearest or linear.
// Samples outside [lv[0], lv[n - 1]) and NaN keep their value. The bucket
// of a sample gives a first interval (index, buckets as at Init); steps up
// and down settle it by the levels themselves, as the plain loop does.
// Linear arithmetic is the plain loop's double arithmetic, in the same
// order, eight lanes at a time.
template <bool Linear>
__attribute__((target("avx512f,avx512dq"), noinline)) inline int lut32fAvx512(const Ipp32f* s, Ipp32f* d, int n,
                                                                               const Ipp32f* lv, const Ipp32f* vl, int nLevels,
                                                                               const Ipp32s* index, int buckets)
{
    const __m512 first = _mm512_set1_ps(lv[0]), last = _mm512_set1_ps(lv[nLevels - 1]);
    const __m512 scale = _mm512_set1_ps(float(buckets / (double(lv[nLevels - 1]) - double(lv[0]))));
    const __m512i zero = _mm512_setzero_si512(), one = _mm512_set1_epi32(1), top = _mm512_set1_epi32(buckets - 1);
    const __mmask16 all = 0xFFFF;
    const __m512 zeroFloats = _mm512_setzero_ps();
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m512 v = _mm512_loadu_ps(s + x);
        const __mmask16 in = _mm512_cmp_ps_mask(v, first, _CMP_GE_OQ) & _mm512_cmp_ps_mask(v, last, _CMP_LT_OQ);
        if (in == 0) {
            _mm512_storeu_ps(d + x, v);
            continue;
        }
        // Any bucket in range will do: the steps below find the interval.
        __m512i j = _mm512_maskz_cvttps_epi32(all, _mm512_mul_ps(_mm512_sub_ps(v, first), scale));
        j = _mm512_maskz_min_epi32(all, _mm512_maskz_max_epi32(all, j, zero), top);
        __m512i k = _mm512_mask_i32gather_epi32(zero, in, j, index, 4);
        __m512 below = _mm512_mask_i32gather_ps(first, in, k, lv, 4);
        __m512 above = _mm512_mask_i32gather_ps(last, in, _mm512_add_epi32(k, one), lv, 4);
        // v < lv[n - 1] stops the climb below the last interval, v >= lv[0] the descent at the first.
        for (__mmask16 up = _mm512_mask_cmp_ps_mask(in, v, above, _CMP_GE_OQ); up != 0;
             up = _mm512_mask_cmp_ps_mask(in, v, above, _CMP_GE_OQ)) {
            k = _mm512_mask_add_epi32(k, up, k, one);
            below = _mm512_mask_mov_ps(below, up, above);
            above = _mm512_mask_i32gather_ps(above, up, _mm512_add_epi32(k, one), lv, 4);
        }
        for (__mmask16 down = _mm512_mask_cmp_ps_mask(in, v, below, _CMP_LT_OQ); down != 0;
             down = _mm512_mask_cmp_ps_mask(in, v, below, _CMP_LT_OQ)) {
            k = _mm512_mask_sub_epi32(k, down, k, one);
            above = _mm512_mask_mov_ps(above, down, below);
            below = _mm512_mask_i32gather_ps(below, down, k, lv, 4);
        }
        const __m512 v0 = _mm512_mask_i32gather_ps(v, in, k, vl, 4);
        __m512 r = v0;
        if constexpr (Linear) {
            const __m512 v1 = _mm512_mask_i32gather_ps(v, in, _mm512_add_epi32(k, one), vl, 4);
            // Lanes 0 .. 7, then 8 .. 15, widened to double.
            const __m512 f[5] = {v, below, above, v0, v1};
            __m256 halves[2];
            for (int h = 0; h < 2; ++h) {
                __m512d w[5];
                for (int i = 0; i < 5; ++i)
                    w[i] = _mm512_maskz_cvtps_pd(0xFF, h == 0 ? _mm512_maskz_extractf32x8_ps(0xFF, f[i], 0)
                                                              : _mm512_maskz_extractf32x8_ps(0xFF, f[i], 1));
                const __m512d t = _mm512_div_pd(_mm512_mul_pd(_mm512_sub_pd(w[0], w[1]), _mm512_sub_pd(w[4], w[3])),
                                                _mm512_sub_pd(w[2], w[1]));
                halves[h] = _mm512_maskz_cvtpd_ps(0xFF, _mm512_add_pd(w[3], t));
            }
            r = _mm512_maskz_insertf32x8(all, _mm512_maskz_insertf32x8(all, zeroFloats, halves[0], 0), halves[1], 1);
        }
        _mm512_storeu_ps(d + x, _mm512_mask_mov_ps(v, in, r));
    }
    return x;
}
#endif

} // namespace ippkit

#endif

#ifndef IPP_SRC_QUOTIENT_H
#define IPP_SRC_QUOTIENT_H

// a / b correctly rounded, for a divisor used many times, without the
// division: the quotient by the rounded reciprocal is within an ulp, its
// remainder a - q b is exact through a fused multiply-add, and one
// correction step then gives the rounded quotient (Markstein). It holds
// for finite a far from underflow (the filters' sums of pixels); a zero
// or infinite a keeps q (the correction would lose the sign of -0), a NaN
// stays NaN.
#include <cmath>
#include <limits>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

// With Fused false, the plain division (the paths without the fused
// multiply-add).
template <bool Fused>
inline double quotient(double a, double b, double inverse)
{
    if constexpr (Fused) {
        const double q = a * inverse;
        const double r = std::fma(-q, b, a);
        const double corrected = std::fma(r, inverse, q);
        return std::fabs(q) <= std::numeric_limits<double>::max() && a != 0 ? corrected : q;
    } else {
        (void)inverse;
        return a / b;
    }
}

#ifdef __x86_64__
#define IPPKIT_QUOTIENT_AVX512 "avx512f,avx512dq,avx512vl,fma"

// quotient<true> of eight lanes.
__attribute__((target(IPPKIT_QUOTIENT_AVX512), always_inline)) inline __m512d quotientAvx512(__m512d a, __m512d b, __m512d inverse)
{
    const __m512d q = _mm512_mul_pd(a, inverse);
    const __m512d r = _mm512_fnmadd_pd(q, b, a);
    const __m512d corrected = _mm512_fmadd_pd(r, inverse, q);
    const __m512d size = _mm512_andnot_pd(_mm512_set1_pd(-0.0), q);
    const __mmask8 finite = _mm512_cmp_pd_mask(size, _mm512_set1_pd(std::numeric_limits<double>::max()), _CMP_LE_OQ);
    const __mmask8 nonzero = _mm512_cmp_pd_mask(a, _mm512_setzero_pd(), _CMP_NEQ_UQ);
    return _mm512_mask_blend_pd(finite & nonzero, q, corrected);
}
#endif

} // namespace ippkit

#endif

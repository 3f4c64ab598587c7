#ifndef IPP_SRC_ANGLE_H
#define IPP_SRC_ANGLE_H

// atan2 for float row loops: the octant folded onto [0, 1], then onto
// [0, tan(pi/8)] around pi/4, and an odd polynomial there (relative error
// of the polynomial itself 6.3e-10). No branch and no library call, so a
// row of angles vectorises; the result is within 3 ulp of std::atan2 and
// keeps its special values: signed zeros, +-pi for a negative x, pi/4 for
// two infinities, NaN for a NaN.
#include <cmath>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

// The odd polynomial's coefficients, from t^11 down to t.
constexpr float kAtanTerms[6] = {-0.060263052365912374f, 0.1056982881025639f, -0.14239532670272484f,
                                 0.19998183041131562f,   -0.33333306893050196f, 0.9999999993712282f};

inline float atan2Approx(float y, float x)
{
    constexpr float kPi = 3.14159265358979f, kHalfPi = 1.57079632679490f, kQuarterPi = 0.785398163397448f;
    constexpr float kTanEighthPi = 0.414213562373095f;
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float hi = ax < ay ? ay : ax, lo = ax < ay ? ax : ay;
    // atan(lo / hi) = pi/4 + atan((lo - hi) / (lo + hi)) for the upper half.
    const bool upper = lo > kTanEighthPi * hi;
    const float num = upper ? lo - hi : lo, den = upper ? lo + hi : hi;
    // Equal sides (two infinities among them) and the origin have no
    // quotient; their angle is the base alone.
    const bool exact = hi == 0 || lo == hi;
    const float t = exact ? 0.0f : num / den;
    const float base = upper || (lo == hi && hi > 0) ? kQuarterPi : 0.0f;
    const float t2 = t * t;
    float p = kAtanTerms[0];
    for (int i = 1; i < 6; ++i)
        p = p * t2 + kAtanTerms[i];
    float r = base + t * p;
    r = ax < ay ? kHalfPi - r : r;
    r = std::copysign(1.0f, x) < 0 ? kPi - r : r;
    r = std::copysign(r, y);
    return x != x || y != y ? x + y : r;
}

#ifdef __x86_64__
// Sixteen gradient angles of integer-valued dy and dx (|v| < 2^24, as the
// integer derivatives give them): atan2Approx's value in every lane, which
// for these is never -pi. Integers never meet the cases that need its
// extra selects (NaN, infinities, negative zeros, quotients of zero by
// zero), so the quotient's divisor is at least 1 and the signs are the
// plain comparisons.
__attribute__((target("avx512f,avx512dq"))) inline __m512 atan2IntegerLanes(__m512 y, __m512 x)
{
    // The masked forms with every lane set: GCC 12's plain ones start from
    // an undefined register and warn under -Wall.
    const __mmask16 all = 0xffff;
    const __m512 signBit = _mm512_castsi512_ps(_mm512_set1_epi32(int(0x80000000u)));
    const __m512 ax = _mm512_andnot_ps(signBit, x), ay = _mm512_andnot_ps(signBit, y);
    const __mmask16 swap = _mm512_cmp_ps_mask(ax, ay, _CMP_LT_OQ);
    const __m512 hi = _mm512_maskz_max_ps(all, ax, ay), lo = _mm512_maskz_min_ps(all, ax, ay);
    const __mmask16 upper = _mm512_cmp_ps_mask(lo, _mm512_mul_ps(_mm512_set1_ps(0.414213562373095f), hi), _CMP_GT_OQ);
    const __m512 num = _mm512_mask_sub_ps(lo, upper, lo, hi);
    // Zero only at the origin, whose quotient is then 0 / 1 = 0, as there.
    const __m512 den = _mm512_maskz_max_ps(all, _mm512_mask_add_ps(hi, upper, lo, hi), _mm512_set1_ps(1.0f));
    const __m512 t = _mm512_div_ps(num, den);
    const __m512 t2 = _mm512_mul_ps(t, t);
    __m512 p = _mm512_set1_ps(kAtanTerms[0]);
    for (int i = 1; i < 6; ++i)
        p = _mm512_add_ps(_mm512_mul_ps(p, t2), _mm512_set1_ps(kAtanTerms[i]));
    const __m512 base = _mm512_maskz_mov_ps(upper, _mm512_set1_ps(0.785398163397448f));
    __m512 r = _mm512_add_ps(base, _mm512_mul_ps(t, p));
    r = _mm512_mask_sub_ps(r, swap, _mm512_set1_ps(1.57079632679490f), r);
    const __m512 pi = _mm512_set1_ps(3.14159265358979f);
    r = _mm512_mask_sub_ps(r, _mm512_cmp_ps_mask(x, _mm512_setzero_ps(), _CMP_LT_OQ), pi, r);
    // r is never negative here: the sign is y's. It is pi only for a zero
    // y, so the result is never -pi.
    return _mm512_or_ps(r, _mm512_and_ps(y, signBit));
}

// atan2IntegerLanes in eight AVX2 lanes, the same operations.
__attribute__((target("avx2"))) inline __m256 atan2IntegerLanesAvx2(__m256 y, __m256 x)
{
    const __m256 signBit = _mm256_castsi256_ps(_mm256_set1_epi32(int(0x80000000u)));
    const __m256 ax = _mm256_andnot_ps(signBit, x), ay = _mm256_andnot_ps(signBit, y);
    const __m256 swap = _mm256_cmp_ps(ax, ay, _CMP_LT_OQ);
    const __m256 hi = _mm256_max_ps(ax, ay), lo = _mm256_min_ps(ax, ay);
    const __m256 upper = _mm256_cmp_ps(lo, _mm256_mul_ps(_mm256_set1_ps(0.414213562373095f), hi), _CMP_GT_OQ);
    const __m256 num = _mm256_blendv_ps(lo, _mm256_sub_ps(lo, hi), upper);
    const __m256 den = _mm256_max_ps(_mm256_blendv_ps(hi, _mm256_add_ps(lo, hi), upper), _mm256_set1_ps(1.0f));
    const __m256 t = _mm256_div_ps(num, den);
    const __m256 t2 = _mm256_mul_ps(t, t);
    __m256 p = _mm256_set1_ps(kAtanTerms[0]);
    for (int i = 1; i < 6; ++i)
        p = _mm256_add_ps(_mm256_mul_ps(p, t2), _mm256_set1_ps(kAtanTerms[i]));
    const __m256 base = _mm256_and_ps(upper, _mm256_set1_ps(0.785398163397448f));
    __m256 r = _mm256_add_ps(base, _mm256_mul_ps(t, p));
    r = _mm256_blendv_ps(r, _mm256_sub_ps(_mm256_set1_ps(1.57079632679490f), r), swap);
    const __m256 negative = _mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_LT_OQ);
    r = _mm256_blendv_ps(r, _mm256_sub_ps(_mm256_set1_ps(3.14159265358979f), r), negative);
    return _mm256_or_ps(r, _mm256_and_ps(y, signBit));
}
#endif

} // namespace ippkit

#endif

// The fused Float32 conversion rows: sixteen values at a time with AVX2 where
// the processor has it, the rest by the scalar steps in a loop that must
// vectorise.
#include "floatRows.h"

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
// The vector max gives its second operand for a NaN, so a NaN becomes the
// target's lower end (0 for the unsigned targets; the signed ones take it
// to 0 first); the conversion rounds to nearest with ties to even and the
// clamped values pass the saturating packs unchanged.
template <typename D>
__attribute__((target("avx2"), always_inline)) inline __m256i steps8Avx2(const float* p, const FloatSteps& k)
{
    __m256 v = _mm256_loadu_ps(p);
    const __m256 lo = _mm256_set1_ps(k.lo), hi = _mm256_set1_ps(k.hi);
    v = _mm256_blendv_ps(v, lo, _mm256_cmp_ps(v, lo, _CMP_LT_OQ));
    v = _mm256_blendv_ps(v, hi, _mm256_cmp_ps(v, hi, _CMP_GT_OQ));
    if (k.sub)
        v = _mm256_sub_ps(v, _mm256_set1_ps(k.subC));
    v = k.mul ? _mm256_mul_ps(v, _mm256_set1_ps(k.mulC)) : _mm256_div_ps(v, _mm256_set1_ps(k.divC));
    if (k.add)
        v = _mm256_add_ps(v, _mm256_set1_ps(k.addC));
    if (std::numeric_limits<D>::is_signed)
        v = _mm256_and_ps(v, _mm256_cmp_ps(v, v, _CMP_ORD_Q));
    v = _mm256_max_ps(v, _mm256_set1_ps(static_cast<float>(std::numeric_limits<D>::min())));
    v = _mm256_min_ps(v, _mm256_set1_ps(static_cast<float>(std::numeric_limits<D>::max())));
    return _mm256_cvtps_epi32(v);
}

template <typename D>
__attribute__((target("avx2"))) int rowAvx2(const float* src, D* dst, int count, const FloatSteps& k)
{
    constexpr bool isSigned = std::numeric_limits<D>::is_signed;
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m256i a = steps8Avx2<D>(src + x, k), b = steps8Avx2<D>(src + x + 8, k);
        // The packs work per 128-bit half; the permute puts the halves in order.
        const __m256i w = _mm256_permute4x64_epi64(isSigned ? _mm256_packs_epi32(a, b) : _mm256_packus_epi32(a, b), 0xD8);
        if (sizeof(D) == 2) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), w);
        } else {
            const __m128i l = _mm256_castsi256_si128(w), h = _mm256_extracti128_si256(w, 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), isSigned ? _mm_packs_epi16(l, h) : _mm_packus_epi16(l, h));
        }
    }
    return x;
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

template <typename D>
void float32Row(const float* src, D* dst, int count, const FloatSteps& steps)
{
    const FloatSteps k = steps;
    int x0 = 0;
#ifdef __x86_64__
    if (hasAvx2())
        x0 = rowAvx2<D>(src, dst, count, k);
#endif
#pragma omp simd
    for (int x = x0; x < count; ++x)
        dst[x] = nearestOf<D>(stepsOf(src[x], k));
}

template void float32Row<unsigned char>(const float*, unsigned char*, int, const FloatSteps&);
template void float32Row<signed char>(const float*, signed char*, int, const FloatSteps&);
template void float32Row<short>(const float*, short*, int, const FloatSteps&);
template void float32Row<unsigned short>(const float*, unsigned short*, int, const FloatSteps&);

} // namespace pixrows

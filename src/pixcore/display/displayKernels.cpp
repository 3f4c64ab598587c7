// The fused display rows. The UInt16 row is built with an AVX2 copy beside
// the baseline one (the same code, the same bytes); the Float32 row takes
// sixteen values at a time with AVX2 where the processor has it. The row
// loops must vectorise.
#include "displayKernels.h"

#include "../convert/floatRows.h"

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace pixdisplay {

#define PIX_WIDE __attribute__((target_clones("avx2", "default")))

PIX_WIDE void displayRowUInt16(const unsigned short* src, unsigned char* dst, int count, unsigned int lower,
                               unsigned int m, int k)
{
    if (k == 0) {
        // v * m < 2^32, so the 16-bit saturation of the product and the
        // narrowing to 255 are one clamp.
#pragma omp simd
        for (int x = 0; x < count; ++x) {
            const unsigned int s = src[x];
            const unsigned int p = (s > lower ? s - lower : 0u) * m;
            dst[x] = static_cast<unsigned char>(p > 255u ? 255u : p);
        }
        return;
    }
    const unsigned int mask = (1u << k) - 1u;
    const unsigned int half = 1u << (k - 1);
#pragma omp simd
    for (int x = 0; x < count; ++x) {
        const unsigned int s = src[x];
        const unsigned int p = (s > lower ? s - lower : 0u) * m;
        const unsigned int q = p >> k;
        const unsigned int r = p & mask;
        const unsigned int v = q + ((r + (q & 1u)) > half ? 1u : 0u);
        dst[x] = static_cast<unsigned char>(v > 255u ? 255u : v);
    }
}

namespace {

#ifdef __x86_64__
// Sixteen values at a time with AVX2: the vector max gives its second
// operand (0) for a NaN, the conversion rounds to nearest with ties to even,
// and the clamped values pass the saturating packs unchanged. Returns the
// values done.
__attribute__((target("avx2"), always_inline)) inline __m256i float8Avx2(const float* p, __m256 lower, __m256 factor)
{
    const __m256 v = _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(p), lower), factor);
    const __m256 c = _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
    return _mm256_cvtps_epi32(c);
}

__attribute__((target("avx2"))) int floatRowAvx2(const float* src, unsigned char* dst, int count, float lower,
                                                 float factor)
{
    const __m256 l = _mm256_set1_ps(lower), f = _mm256_set1_ps(factor);
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m256i w = _mm256_permute4x64_epi64(
            _mm256_packus_epi32(float8Avx2(src + x, l, f), float8Avx2(src + x + 8, l, f)), 0xD8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_packus_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1)));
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

void displayRowFloat32(const float* src, unsigned char* dst, int count, float lower, float factor)
{
    int x0 = 0;
#ifdef __x86_64__
    if (hasAvx2())
        x0 = floatRowAvx2(src, dst, count, lower, factor);
#endif
#pragma omp simd
    for (int x = x0; x < count; ++x)
        dst[x] = pixrows::nearestOf<unsigned char>((src[x] - lower) * factor);
}

} // namespace pixdisplay

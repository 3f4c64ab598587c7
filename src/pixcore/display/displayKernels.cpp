// The fused display rows. The UInt16 row is built with an AVX2 copy beside
// the baseline one (the same code, the same bytes); the Float32 row is the
// conversions' fused row without a clamp. The row loops must vectorise.
#include "displayKernels.h"

#include "../convert/floatRows.h"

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

void displayRowFloat32(const float* src, unsigned char* dst, int count, float lower, float factor)
{
    pixrows::FloatSteps steps;
    steps.sub = true;
    steps.subC = lower;
    steps.mul = true;
    steps.mulC = factor;
    pixrows::float32Row<unsigned char>(src, dst, count, steps);
}

} // namespace pixdisplay

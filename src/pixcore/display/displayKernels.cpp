// The fused display rows. The integer rows are built with an AVX2 copy beside
// the baseline one (the same code, the same bytes); the Float32 row is the
// conversions' fused row without a clamp. The row loops must vectorise.
#include "displayKernels.h"

#include "../convert/floatRows.h"

#include <cstdint>
#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace pixdisplay {

namespace {

// L: a lane that holds every product (s - lower) * m and, with the shift
// count, its low bits and half.
template <typename S, typename L>
inline void scaledRow(const S* src, unsigned char* dst, int count, L lower, L m, int k)
{
    if (k == 0) {
        // v * m fits the lane, so the saturation of the product and the
        // narrowing to 255 are one clamp.
#pragma omp simd
        for (int x = 0; x < count; ++x) {
            const L s = src[x];
            const L p = L(L(s > lower ? s - lower : 0) * m);
            dst[x] = static_cast<unsigned char>(p > 255u ? 255u : p);
        }
        return;
    }
    const L mask = L((1u << k) - 1u);
    const L half = L(1u << (k - 1));
#pragma omp simd
    for (int x = 0; x < count; ++x) {
        const L s = src[x];
        const L p = L(L(s > lower ? s - lower : 0) * m);
        const L q = L(p >> k);
        const L r = L(p & mask);
        const L v = L(q + (L(r + (q & 1u)) > half ? 1u : 0u));
        dst[x] = static_cast<unsigned char>(v > 255u ? 255u : v);
    }
}

} // namespace

#define PIX_WIDE __attribute__((target_clones("avx2", "default")))

PIX_WIDE void displayRowUInt8(const unsigned char* src, unsigned char* dst, int count, unsigned int lower,
                              unsigned int m, int k)
{
    // A byte times a byte fits 16 bits; so do its low bits below a shift of 16.
    if (k < 16)
        scaledRow<unsigned char, unsigned short>(src, dst, count, static_cast<unsigned short>(lower),
                                                 static_cast<unsigned short>(m), k);
    else
        scaledRow<unsigned char, unsigned int>(src, dst, count, lower, m, k);
}

namespace {

#ifdef __x86_64__
// Sixteen values a time for 16 <= k <= 24, in 16-bit lanes: the product's
// high and low halves, then the rounding as (p + 2^(k-1) - 1 + (q & 1)) >> k
// (ties to even) with the carry out of the low half. The high half's sum
// saturates at 65535, which still shifts to at least 255 for k <= 24.
__attribute__((target("avx2"))) int uint16Avx2(const unsigned short* src, unsigned char* dst, int count,
                                               unsigned int lower, unsigned int m, int k)
{
    const __m256i low = _mm256_set1_epi16(short(lower)), mul = _mm256_set1_epi16(short(m));
    const unsigned int bias = (1u << (k - 1)) - 1u;
    const __m256i biasHigh = _mm256_set1_epi16(short(bias >> 16));
    // The low half carries when lo + (q & 1) > 0xffff - (bias & 0xffff).
    const unsigned int t = 0xffffu - (bias & 0xffffu);
    const __m256i flip = _mm256_set1_epi16(short(0x8000)), carryAt = _mm256_set1_epi16(short(t ^ 0x8000u));
    const __m256i at = _mm256_set1_epi16(short(t)), one = _mm256_set1_epi16(1), top = _mm256_set1_epi16(255);
    const __m128i shift = _mm_cvtsi32_si128(k - 16);
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m256i v = _mm256_subs_epu16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x)), low);
        const __m256i hi = _mm256_mulhi_epu16(v, mul), lo = _mm256_mullo_epi16(v, mul);
        const __m256i odd = _mm256_and_si256(_mm256_srl_epi16(hi, shift), one);
        const __m256i above = _mm256_cmpgt_epi16(_mm256_xor_si256(lo, flip), carryAt);
        const __m256i equal = _mm256_and_si256(_mm256_cmpeq_epi16(lo, at), _mm256_cmpeq_epi16(odd, one));
        const __m256i carry = _mm256_and_si256(_mm256_or_si256(above, equal), one);
        const __m256i sum = _mm256_adds_epu16(_mm256_adds_epu16(hi, biasHigh), carry);
        const __m256i q = _mm256_min_epu16(_mm256_srl_epi16(sum, shift), top);
        const __m128i b = _mm_packus_epi16(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), b);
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

PIX_WIDE static void uint16Rest(const unsigned short* src, unsigned char* dst, int count, unsigned int lower,
                                unsigned int m, int k)
{
    scaledRow<unsigned short, unsigned int>(src, dst, count, lower, m, k);
}

void displayRowUInt16(const unsigned short* src, unsigned char* dst, int count, unsigned int lower, unsigned int m,
                      int k)
{
    int x0 = 0;
#ifdef __x86_64__
    if (k >= 16 && k <= 24 && hasAvx2())
        x0 = uint16Avx2(src, dst, count, lower, m, k);
#endif
    uint16Rest(src + x0, dst + x0, count - x0, lower, m, k);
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

namespace {

inline void lookupScalar(const short* src, unsigned char* dst, int count, const unsigned char* table, short first,
                         short last)
{
    for (int x = 0; x < count; ++x) {
        const short s = src[x] < first ? first : (src[x] > last ? last : src[x]);
        dst[x] = table[s - first];
    }
}

} // namespace

void lookupRowSInt16(const short* src, unsigned char* dst, int count, const unsigned char* table, short first,
                     short last)
{
    // Eight bytes gathered in a register and stored at once: single byte
    // stores to a display image not in the cache are what limits a plain loop.
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        std::uint64_t bytes = 0;
        for (int i = 0; i < 8; ++i) {
            const short s = src[x + i] < first ? first : (src[x + i] > last ? last : src[x + i]);
            bytes |= std::uint64_t(table[s - first]) << (8 * i);
        }
        std::memcpy(dst + x, &bytes, sizeof bytes);
    }
    lookupScalar(src + x, dst + x, count - x, table, first, last);
}

} // namespace pixdisplay

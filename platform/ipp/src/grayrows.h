#ifndef IPP_SRC_GRAYROWS_H
#define IPP_SRC_GRAYROWS_H

// RGB to grey rows: (9798 R + 19235 G + 3735 B + 16384) >> 15 per pixel, the
// rule OpenCV's 8-bit conversion computes (checked over every colour). The AVX2 row widens each pixel's
// channels into 16-bit pairs (R, G) and (B, 1) by one byte shuffle each, so
// that two multiply-adds against (9798, 19235) and (3735, 16384) give the sum
// exactly in 32 bits; 32 pixels a step, the rest of the row one by one.
#include <ipp/ippi.h>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

inline Ipp8u grayOf(unsigned r, unsigned g, unsigned b)
{
    return static_cast<Ipp8u>((9798u * r + 19235u * g + 3735u * b + 16384u) >> 15);
}

template <int Channels>
inline void grayRowPlain(const Ipp8u* s, Ipp8u* d, int from, int width)
{
    for (int x = from; x < width; ++x)
        d[x] = grayOf(s[Channels * x], s[Channels * x + 1], s[Channels * x + 2]);
}

#ifdef __x86_64__
// Eight pixels from s (four in each 128-bit half) into eight 32-bit sums,
// already shifted.
template <int Channels>
__attribute__((target("avx2"), always_inline)) inline __m256i grayEightAvx2(const Ipp8u* s)
{
    const __m256i rg = Channels == 3
        ? _mm256_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1,
                           0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1)
        : _mm256_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1,
                           0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1);
    const __m256i b1 = Channels == 3
        ? _mm256_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1,
                           2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1)
        : _mm256_setr_epi8(2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1,
                           2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1);
    const __m256i one = _mm256_set1_epi32(0x00010000);
    const __m256i kRG = _mm256_set1_epi32((19235 << 16) | 9798);
    const __m256i kB1 = _mm256_set1_epi32((16384 << 16) | 3735);
    const __m256i px = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * Channels)), 1);
    const __m256i sumRG = _mm256_madd_epi16(_mm256_shuffle_epi8(px, rg), kRG);
    const __m256i sumB1 = _mm256_madd_epi16(_mm256_or_si256(_mm256_shuffle_epi8(px, b1), one), kB1);
    return _mm256_srli_epi32(_mm256_add_epi32(sumRG, sumB1), 15);
}

// Returns the pixels done. Each step's last load ends at byte
// Channels * (x + 28) + 16, inside the row.
template <int Channels>
__attribute__((target("avx2"))) inline int grayRowAvx2(const Ipp8u* s, Ipp8u* d, int width)
{
    // The four sums' 4-pixel groups after the packs, back in pixel order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    for (; Channels * (x + 28) + 16 <= Channels * width; x += 32) {
        const Ipp8u* p = s + Channels * x;
        const __m256i a = grayEightAvx2<Channels>(p);
        const __m256i b = grayEightAvx2<Channels>(p + 8 * Channels);
        const __m256i c = grayEightAvx2<Channels>(p + 16 * Channels);
        const __m256i e = grayEightAvx2<Channels>(p + 24 * Channels);
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, e));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_permutevar8x32_epi32(bytes, order));
    }
    return x;
}
#endif

} // namespace ippkit

#endif

#ifndef IPP_SRC_GRAYROWS_H
#define IPP_SRC_GRAYROWS_H

// RGB to grey rows: (9798 R + 19235 G + 3735 B + 16384) >> 15 per pixel, the
// rule OpenCV's 8-bit conversion computes (checked over every colour). The AVX2 row widens each pixel's
// channels into 16-bit pairs (R, G) and (B, 1) by one byte shuffle each, so
// that two multiply-adds against (9798, 19235) and (3735, 16384) give the sum
// exactly in 32 bits; 32 pixels a step, the rest of the row one by one. With
// AVX-512 the same sums 64 pixels a step.
#include <ipp/ippi.h>

#include <algorithm>
#include <cstdint>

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

#define IPP_GRAY_AVX512 __attribute__((target("avx512f,avx512bw,avx2")))

// With AVX-512, sixteen pixels from one 64-byte load (48 or 64 bytes used):
// one dword permute gives each 128-bit lane its four pixels' bytes, then the
// AVX2 row's shuffles, multiply-adds and shift in every lane. (Byte permutes
// across the whole vector ran the pass over a 4K frame slower here.)
template <int Channels>
IPP_GRAY_AVX512 __attribute__((always_inline)) inline __m512i graySixteenAvx512(__m512i raw)
{
    const __m512i spread = Channels == 3 ? _mm512_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12)
                                         : _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i rg = Channels == 3
        ? _mm512_maskz_broadcast_i32x4(__mmask16(0xFFFF), _mm_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1))
        : _mm512_maskz_broadcast_i32x4(__mmask16(0xFFFF), _mm_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1));
    const __m512i b1 = Channels == 3
        ? _mm512_maskz_broadcast_i32x4(__mmask16(0xFFFF), _mm_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1))
        : _mm512_maskz_broadcast_i32x4(__mmask16(0xFFFF), _mm_setr_epi8(2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1));
    const __m512i one = _mm512_set1_epi32(0x00010000);
    const __m512i kRG = _mm512_set1_epi32((19235 << 16) | 9798);
    const __m512i kB1 = _mm512_set1_epi32((16384 << 16) | 3735);
    const __m512i px = Channels == 3 ? _mm512_maskz_permutexvar_epi32(__mmask16(0xFFFF), spread, raw) : raw;
    const __m512i sumRG = _mm512_madd_epi16(_mm512_shuffle_epi8(px, rg), kRG);
    const __m512i sumB1 = _mm512_madd_epi16(_mm512_or_si512(_mm512_shuffle_epi8(px, b1), one), kB1);
    // The zero-masked forms with every lane set are the plain instructions
    // (GCC 12 warns about the undefined source of the unmasked ones).
    return _mm512_maskz_srli_epi32(__mmask16(0xFFFF), _mm512_add_epi32(sumRG, sumB1), 15);
}

// Sixty-four pixels' bytes from the four groups' sums: the packs interleave
// the groups per 128-bit lane, one dword permute puts them back in order.
IPP_GRAY_AVX512 __attribute__((always_inline)) inline __m512i grayBytes64Avx512(const __m512i* sums)
{
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm512_maskz_permutexvar_epi32(
        __mmask16(0xFFFF), order, _mm512_packus_epi16(_mm512_packs_epi32(sums[0], sums[1]), _mm512_packs_epi32(sums[2], sums[3])));
}

// n pixels (0 < n <= 64) from p to q, reading and writing only theirs.
template <int Channels>
IPP_GRAY_AVX512 __attribute__((always_inline)) inline void grayMaskedAvx512(const Ipp8u* p, Ipp8u* q, int n)
{
    __m512i sums[4];
#pragma GCC unroll 4
    for (int h = 0; h < 4; ++h) {
        const int bytes = Channels * (n - 16 * h);
        const __mmask64 m = bytes <= 0 ? 0 : bytes >= 64 ? ~0ull : (1ull << bytes) - 1;
        sums[h] = graySixteenAvx512<Channels>(_mm512_maskz_loadu_epi8(m, p + Channels * 16 * h));
    }
    _mm512_mask_storeu_epi8(q, n == 64 ? ~0ull : (1ull << n) - 1, grayBytes64Avx512(sums));
}

// A whole row: 64 pixels a step, the last ones (and, streamed, the first
// ones before dst reaches a 64-byte line) under masks that read nothing past
// the row and write only its pixels. Streamed, the steps between store
// whole lines past the cache; the caller fences.
template <int Channels, bool Stream>
IPP_GRAY_AVX512 inline void grayRowAvx512(const Ipp8u* s, Ipp8u* d, int width)
{
    int x = 0;
    if (Stream) {
        const int head = std::min(width, int((64 - (reinterpret_cast<std::uintptr_t>(d) & 63)) & 63));
        if (head > 0)
            grayMaskedAvx512<Channels>(s, d, head);
        x = head;
    }
    // Each step's last load ends at byte Channels * (x + 48) + 64.
    for (; Channels * (x + 48) + 64 <= Channels * width; x += 64) {
        // Written out: a loop over an array of sums kept them in memory.
        const Ipp8u* p = s + Channels * x;
        const __m512i sums[4] = {graySixteenAvx512<Channels>(_mm512_loadu_si512(p)),
                                 graySixteenAvx512<Channels>(_mm512_loadu_si512(p + Channels * 16)),
                                 graySixteenAvx512<Channels>(_mm512_loadu_si512(p + Channels * 32)),
                                 graySixteenAvx512<Channels>(_mm512_loadu_si512(p + Channels * 48))};
        const __m512i bytes = grayBytes64Avx512(sums);
        if (Stream)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(d + x), bytes);
        else
            _mm512_storeu_si512(d + x, bytes);
    }
    for (; x < width; x += 64)
        grayMaskedAvx512<Channels>(s + Channels * x, d + x, std::min(64, width - x));
}
#endif

} // namespace ippkit

#endif

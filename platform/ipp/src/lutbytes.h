#ifndef IPP_SRC_LUTBYTES_H
#define IPP_SRC_LUTBYTES_H

// One 256-entry byte table over a run of bytes. Runs of 64 bytes take
// AVX-512 word permutes, what is left in 32-byte steps AVX2 byte shuffles,
// the last bytes the table itself; so one row exercises every path its
// width reaches.
#include "cpu.h"

#include <ipp/ippi.h>

#include <cstddef>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

#ifdef __x86_64__
// Blocks of 64 bytes; returns the bytes done. Without byte permutes the
// table is 128 words in four registers: a word permute over two of them
// finds the word of entry b at index b >> 1, bit 7 of b picks the pair and
// bit 0 the byte of the word. The block is taken as 32 words, the even
// bytes in their low halves and the odd ones in their high halves.
__attribute__((target("avx512f,avx512bw"))) inline std::ptrdiff_t lutBytesAvx512(const Ipp8u* s, Ipp8u* d, std::ptrdiff_t n,
                                                                               const Ipp8u* table)
{
    const __m512i t0 = _mm512_loadu_si512(table), t1 = _mm512_loadu_si512(table + 64);
    const __m512i t2 = _mm512_loadu_si512(table + 128), t3 = _mm512_loadu_si512(table + 192);
    const __m512i evenTop = _mm512_set1_epi16(0x0080), oddTop = _mm512_set1_epi16(short(0x8000));
    const __m512i evenOne = _mm512_set1_epi16(0x0001), oddOne = _mm512_set1_epi16(0x0100);
    std::ptrdiff_t x = 0;
    for (; x + 64 <= n; x += 64) {
        const __m512i w = _mm512_loadu_si512(s + x);
        const __m512i even = _mm512_srli_epi16(w, 1), odd = _mm512_srli_epi16(w, 9);
        const __m512i a = _mm512_mask_blend_epi16(_mm512_test_epi16_mask(w, evenTop), _mm512_permutex2var_epi16(t0, even, t1),
                                                  _mm512_permutex2var_epi16(t2, even, t3));
        const __m512i b = _mm512_mask_blend_epi16(_mm512_test_epi16_mask(w, oddTop), _mm512_permutex2var_epi16(t0, odd, t1),
                                                  _mm512_permutex2var_epi16(t2, odd, t3));
        const __m512i low = _mm512_mask_blend_epi16(_mm512_test_epi16_mask(w, evenOne), a, _mm512_srli_epi16(a, 8));
        const __m512i high = _mm512_mask_blend_epi16(_mm512_test_epi16_mask(w, oddOne), _mm512_slli_epi16(b, 8), b);
        _mm512_storeu_si512(d + x, _mm512_mask_blend_epi8(0xAAAAAAAAAAAAAAAAull, low, high));
    }
    return x;
}

// Blocks of 32 bytes; returns the bytes done. A byte shuffle looks up 16
// entries, so the table is cut into 16 slices: each is looked up by the low
// nibble, then a tree of blends on the bits 4 .. 7 picks the slice of the
// high nibble. A blend reads the top bit of
// each byte, so bit b comes up there by a shift of 7 - b (the bits shifted
// in from the byte below never reach it).
__attribute__((target("avx2"))) inline std::ptrdiff_t lutBytesAvx2(const Ipp8u* s, Ipp8u* d, std::ptrdiff_t n, const Ipp8u* table)
{
    __m256i slice[16];
    for (int k = 0; k < 16; ++k)
        slice[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * k)));
    const __m256i low = _mm256_set1_epi8(0x0F);
    std::ptrdiff_t x = 0;
    for (; x + 32 <= n; x += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        const __m256i index = _mm256_and_si256(v, low);
        const __m256i b4 = _mm256_slli_epi16(v, 3), b5 = _mm256_slli_epi16(v, 2), b6 = _mm256_slli_epi16(v, 1);
        __m256i r[8];
        for (int j = 0; j < 8; ++j)
            r[j] = _mm256_blendv_epi8(_mm256_shuffle_epi8(slice[2 * j], index), _mm256_shuffle_epi8(slice[2 * j + 1], index), b4);
        for (int j = 0; j < 4; ++j)
            r[j] = _mm256_blendv_epi8(r[2 * j], r[2 * j + 1], b5);
        r[0] = _mm256_blendv_epi8(r[0], r[1], b6);
        r[1] = _mm256_blendv_epi8(r[2], r[3], b6);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_blendv_epi8(r[0], r[1], v));
    }
    return x;
}
#endif

// n bytes of s through table into d (d may be s).
inline void lutBytes(const Ipp8u* s, Ipp8u* d, std::ptrdiff_t n, const Ipp8u* table)
{
    std::ptrdiff_t x = 0;
#ifdef __x86_64__
    const Isa isa = widestIsa();
    if (isa == Isa::Avx512)
        x = lutBytesAvx512(s, d, n, table);
    if (isa != Isa::Baseline)
        x += lutBytesAvx2(s + x, d + x, n - x, table);
#endif
    for (; x < n; ++x)
        d[x] = table[s[x]];
}

} // namespace ippkit

#endif

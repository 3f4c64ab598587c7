#pragma once
// A store of packed integers shared by the byte rows of the conversions and
// of the displays. Internal to pixcore.

#ifdef __x86_64__
#include <immintrin.h>

namespace pixrows {

// Thirty-two 32-bit integers, four groups of eight in order, saturated into
// bytes at d, streamed (d on a 32-byte line) or not. The packs interleave
// the 128-bit halves; the permute puts them back in order.
template <bool Stream>
__attribute__((target("avx2"), always_inline)) inline void storeBytes32(unsigned char* d, __m256i a, __m256i b,
                                                                       __m256i c, __m256i e)
{
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, e)),
                                                      _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    if (Stream)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d), bytes);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), bytes);
}

} // namespace pixrows
#endif

#ifndef IPP_SRC_MIRRORROWS_H
#define IPP_SRC_MIRRORROWS_H

// Rows of the mirror family: a row's pixels in reverse order, out of place
// or in place, for pixels of 1, 2, 3 and 4 bytes; AVX2 vectors where the
// processor has them, and the plain loop for the rest of a row.
#include "cpu.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {
namespace mirrorRows {

template <int Pixel>
struct Bytes
{
    std::uint8_t b[Pixel];
};

#ifdef __x86_64__

// Reverses the order of the 32 / Pixel pixels of one vector.
template <int Pixel>
__attribute__((target("avx2"))) inline __m256i reversed(__m256i v)
{
    if constexpr (Pixel == 4) {
        return _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    } else {
        const __m256i mask = Pixel == 1 ? _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12,
                                                           11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
                                        : _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14, 15, 12, 13,
                                                           10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
        return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, mask), 0x4E);
    }
}

// Pixels [0, n) of `to` from the reversed source row of `width` pixels, by
// vectors; returns n.
template <int Pixel>
__attribute__((target("avx2"))) inline int reverseAvx2(const std::uint8_t* from, std::uint8_t* to, int width)
{
    int x = 0;
    if constexpr (Pixel == 3) {
        // Five pixels a step: 16 bytes that end with the fifth, reversed
        // pixel by pixel; the sixteenth byte written is the next step's
        // first, so a step needs one more pixel on both sides.
        const __m128i mask = _mm_setr_epi8(13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, 0);
        for (; x + 6 <= width; x += 5) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + (width - x - 5) * 3 - 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x * 3), _mm_shuffle_epi8(v, mask));
        }
    } else {
        constexpr int n = 32 / Pixel;
        for (; x + n <= width; x += n) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + (width - x - n) * Pixel));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x * Pixel), reversed<Pixel>(v));
        }
    }
    return x;
}

// Rows a and b exchanged, each reversed; a == b reverses one row in place.
// Vectors from both ends, each pair read before either is written (in place
// the two halves never meet); returns the pixels done at each end.
template <int Pixel>
__attribute__((target("avx2"))) inline int exchangeAvx2(std::uint8_t* a, std::uint8_t* b, int width)
{
    constexpr int n = 32 / Pixel;
    int x = 0;
    const int limit = a == b ? width / 2 : width;
    if constexpr (Pixel != 3) {
        for (; x + n <= limit; x += n) {
            __m256i* head = reinterpret_cast<__m256i*>(a + x * Pixel);
            __m256i* tail = reinterpret_cast<__m256i*>(b + (width - x - n) * Pixel);
            const __m256i h = _mm256_loadu_si256(head), t = _mm256_loadu_si256(tail);
            _mm256_storeu_si256(head, reversed<Pixel>(t));
            _mm256_storeu_si256(tail, reversed<Pixel>(h));
        }
    }
    return x;
}

#endif

// The row reversed into `to`.
template <int Pixel>
void reverseRow(const std::uint8_t* from, std::uint8_t* to, int width, bool wide)
{
    int x = 0;
#ifdef __x86_64__
    if (wide)
        x = reverseAvx2<Pixel>(from, to, width);
#else
    (void)wide;
#endif
    const Bytes<Pixel>* f = reinterpret_cast<const Bytes<Pixel>*>(from);
    Bytes<Pixel>* t = reinterpret_cast<Bytes<Pixel>*>(to);
    for (; x < width; ++x)
        t[x] = f[width - 1 - x];
}

// Rows a and b exchanged and reversed; with a == b the row reversed in place.
template <int Pixel>
void exchangeReversed(std::uint8_t* a, std::uint8_t* b, int width, bool wide)
{
    int x = 0;
#ifdef __x86_64__
    if (wide)
        x = exchangeAvx2<Pixel>(a, b, width);
#else
    (void)wide;
#endif
    Bytes<Pixel>* pa = reinterpret_cast<Bytes<Pixel>*>(a);
    Bytes<Pixel>* pb = reinterpret_cast<Bytes<Pixel>*>(b);
    if (a == b) {
        for (int i = x, j = width - 1 - x; i < j; ++i, --j) {
            const Bytes<Pixel> v = pa[i];
            pa[i] = pa[j];
            pa[j] = v;
        }
        return;
    }
    for (int i = x; i < width; ++i) {
        const Bytes<Pixel> v = pa[i];
        pa[i] = pb[width - 1 - i];
        pb[width - 1 - i] = v;
    }
}

// Two rows of `bytes` exchanged.
inline void exchangeRows(std::uint8_t* a, std::uint8_t* b, std::size_t bytes)
{
    std::uint8_t chunk[1024];
    for (std::size_t at = 0; at < bytes; at += sizeof(chunk)) {
        const std::size_t n = bytes - at < sizeof(chunk) ? bytes - at : sizeof(chunk);
        std::memcpy(chunk, a + at, n);
        std::memcpy(a + at, b + at, n);
        std::memcpy(b + at, chunk, n);
    }
}

} // namespace mirrorRows
} // namespace ippkit

#endif

#ifndef IPP_SRC_COLORKEY_H
#define IPP_SRC_COLORKEY_H

// Colour keying: a pixel of source 1 equal to the key in every channel
// becomes source 2's pixel, every other pixel stays source 1's.
#include "cpu.h"
#include "image.h"
#include "offgrid.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

// Bit i of m (words of 64, lowest first) is set where byte i of a run of
// three-byte pixels equals its channel's key. Afterwards a pixel's three
// bits are set where all three were, and clear otherwise.
template <int Words>
inline void keepWholePixels(std::uint64_t m[Words])
{
    // The bits of each pixel's first byte, word by word.
    static constexpr std::uint64_t first[3] = {0x9249249249249249u, 0x4924924924924924u, 0x2492492492492492u};
    std::uint64_t k[Words];
#pragma GCC unroll 4
    for (int w = 0; w < Words; ++w) {
        const std::uint64_t next = w + 1 < Words ? m[w + 1] : 0;
        k[w] = m[w] & (m[w] >> 1 | next << 63) & (m[w] >> 2 | next << 62) & first[w];
    }
#pragma GCC unroll 4
    for (int w = 0; w < Words; ++w) {
        const std::uint64_t prev = w > 0 ? k[w - 1] : 0;
        m[w] = k[w] | (k[w] << 1 | prev >> 63) | (k[w] << 2 | prev >> 62);
    }
}

// The key repeated over 192 bytes, so that a vector at any multiple of 32
// bytes into a run of pixels finds its channels' keys at the same offset.
struct KeyPattern
{
    explicit KeyPattern(const Ipp8u key[3])
    {
        for (int i = 0; i < 192; ++i)
            bytes[i] = key[i % 3];
    }
    alignas(64) Ipp8u bytes[192];
};

#ifdef __x86_64__
// Thirty-two three-byte pixels at a time; returns the pixels done. The
// loops over the three vectors are unrolled: looped over, the vectors and
// masks stayed on the stack.
__attribute__((target("avx2"))) inline std::ptrdiff_t colorKey3Avx2(const Ipp8u* a, const Ipp8u* b, Ipp8u* d, std::ptrdiff_t width,
                                                                    const Ipp8u key[3])
{
    const KeyPattern pattern(key);
    __m256i k[3];
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j)
        k[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern.bytes + 32 * j));
    // A mask's 32 bits spread to one byte each: byte i takes bit i % 8 of
    // the mask's byte i / 8.
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3,
                                            3, 3, 3, 3);
    const __m256i bit = _mm256_set1_epi64x(std::int64_t(0x8040201008040201u));
    std::ptrdiff_t x = 0;
    for (; x + 32 <= width; x += 32) {
        __m256i va[3];
        std::uint32_t bits[3];
#pragma GCC unroll 3
        for (int j = 0; j < 3; ++j) {
            va[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 3 * x + 32 * j));
            bits[j] = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(va[j], k[j])));
        }
        std::uint64_t m[2] = {bits[0] | std::uint64_t(bits[1]) << 32, bits[2]};
        keepWholePixels<2>(m);
        const std::uint32_t keyed[3] = {std::uint32_t(m[0]), std::uint32_t(m[0] >> 32), std::uint32_t(m[1])};
#pragma GCC unroll 3
        for (int j = 0; j < 3; ++j) {
            const __m256i picked = _mm256_and_si256(_mm256_shuffle_epi8(_mm256_set1_epi32(int(keyed[j])), spread), bit);
            const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 3 * x + 32 * j));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 3 * x + 32 * j),
                                _mm256_blendv_epi8(va[j], vb, _mm256_cmpeq_epi8(picked, bit)));
        }
    }
    return x;
}

// Bytes 0..n-1 of a 64-byte vector, n clamped to 0..64.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __mmask64 keyBytes(std::ptrdiff_t n)
{
    return n <= 0 ? __mmask64(0) : (n >= 64 ? ~__mmask64(0) : (__mmask64(1) << n) - 1);
}

// Sixty-four pixels, or the first n of them under masks that read and
// write nothing past them. Streamed stores want d on a 64-byte line.
// Unrolled: looped over, the three vectors and masks stayed on the stack
// and the row ran at half its speed.
template <bool Masked, bool Stream>
__attribute__((target("avx512f,avx512bw,avx2"), always_inline)) inline void colorKey3BlockAvx512(const Ipp8u* a, const Ipp8u* b, Ipp8u* d,
                                                                                                   std::ptrdiff_t n, const __m512i k[3])
{
    __m512i va[3];
    __mmask64 in[3];
    std::uint64_t m[3];
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) {
        in[j] = Masked ? keyBytes(3 * n - 64 * j) : ~__mmask64(0);
        va[j] = Masked ? _mm512_maskz_loadu_epi8(in[j], a + 64 * j) : _mm512_loadu_si512(a + 64 * j);
        m[j] = _mm512_cmpeq_epi8_mask(va[j], k[j]);
    }
    // A zero loaded past the pixels may equal the key: its pixel lies past
    // them too, and is not stored.
    keepWholePixels<3>(m);
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) {
        if (Masked) {
            const __m512i vb = _mm512_maskz_loadu_epi8(in[j], b + 64 * j);
            _mm512_mask_storeu_epi8(d + 64 * j, in[j], _mm512_mask_blend_epi8(m[j], va[j], vb));
        } else {
            // A whole load, kept from being folded into the blend: a load
            // under the key's mask fetches only the lines of b that hold a
            // keyed pixel, which the prefetcher cannot follow, and every
            // one of those came from memory on its own.
            __m512i vb = _mm512_loadu_si512(b + 64 * j);
            __asm__("" : "+v"(vb));
            const __m512i out = _mm512_mask_blend_epi8(m[j], va[j], vb);
            if (Stream)
                _mm512_stream_si512(reinterpret_cast<__m512i*>(d + 64 * j), out);
            else
                _mm512_storeu_si512(d + 64 * j, out);
        }
    }
}

// A whole row, sixty-four pixels at a time, its last pixels under masks.
// Streamed, the pixels before d's first 64-byte line go first under masks
// too, so that every block after stores whole lines; the caller fences.
template <bool Stream>
__attribute__((target("avx512f,avx512bw,avx2"))) inline std::ptrdiff_t colorKey3Avx512Rows(const Ipp8u* a, const Ipp8u* b, Ipp8u* d,
                                                                                      std::ptrdiff_t width, const Ipp8u key[3])
{
    const KeyPattern pattern(key);
    __m512i k[3];
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j)
        k[j] = _mm512_load_si512(pattern.bytes + 64 * j);
    std::ptrdiff_t x = 0;
    if (Stream) {
        // Three is odd: some pixel of the first 64 starts a line.
        x = std::min<std::ptrdiff_t>(width, elementsBeforeLine(d, 3, 64));
        if (x > 0)
            colorKey3BlockAvx512<true, false>(a, b, d, x, k);
    }
    for (; x + 64 <= width; x += 64)
        colorKey3BlockAvx512<false, Stream>(a + 3 * x, b + 3 * x, d + 3 * x, 64, k);
    if (x < width)
        colorKey3BlockAvx512<true, false>(a + 3 * x, b + 3 * x, d + 3 * x, width - x, k);
    return width;
}

__attribute__((target("avx512f,avx512bw,avx2"))) inline std::ptrdiff_t colorKey3Avx512(const Ipp8u* a, const Ipp8u* b, Ipp8u* d,
                                                                                  std::ptrdiff_t width, const Ipp8u key[3], bool stream = false)
{
    return stream ? colorKey3Avx512Rows<true>(a, b, d, width, key) : colorKey3Avx512Rows<false>(a, b, d, width, key);
}
#endif

template <typename T, int Channels>
IppStatus compColorKey(const T* src1, int src1Step, const T* src2, int src2Step, T* dst, int dstStep, IppiSize roi,
                       const T* key)
{
    if (IppStatus st = checkImage(roi, src1, src2, dst, key))
        return st;
    const int pixel = Channels * int(sizeof(T));
    if (!stepHolds(src1Step, roi, pixel) || !stepHolds(src2Step, roi, pixel) || !stepHolds(dstStep, roi, pixel))
        return ippStsStepErr;
    // The loops below load elements as T: a region with rows off the
    // element grid goes through aligned copies of all three images.
    if (!rowsOnGrid(src1, src1Step) || !rowsOnGrid(src2, src2Step) || !rowsOnGrid(dst, dstStep))
        return onAlignedSource(src2, src2Step, roi.width * Channels, roi.height, [=](const T* b, int bs) {
            return onAlignedCopies(src1, src1Step, Channels, dst, dstStep, Channels, roi, Around{0, 0, 0, 0},
                                   [=](const T* a, int as, T* d, int ds) { return compColorKey<T, Channels>(a, as, b, bs, d, ds, roi, key); });
        });
    T k[Channels];
    for (int c = 0; c < Channels; ++c)
        k[c] = key[c];
    // Images without padding are one run: a row's masked tail once per
    // image. Pointer-sized indices: int ones keep the strided loop scalar.
    const std::ptrdiff_t rowBytes = std::ptrdiff_t(roi.width) * pixel;
    const bool oneRun = src1Step == rowBytes && src2Step == rowBytes && dstStep == rowBytes;
    const std::ptrdiff_t width = oneRun ? std::ptrdiff_t(roi.width) * roi.height : roi.width;
    const int rows = oneRun ? 1 : roi.height;
    // Three-byte pixels do not fit the compiler's vectors: they have rows
    // of their own.
    constexpr bool rgb8 = std::is_same_v<T, Ipp8u> && Channels == 3;
    const bool avx512 = rgb8 && widestIsa() == Isa::Avx512, avx2 = rgb8 && widestIsa() != Isa::Baseline;
    // Past the cache the output is streamed: it would leave the cache
    // before anyone reads it, and a streamed line is not read first.
    const bool stream = avx512 && streamsPastCache(3 * std::size_t(pixel) * std::size_t(roi.width) * std::size_t(roi.height));
    for (int y = 0; y < rows; ++y) {
        const T* a = rowAt(src1, src1Step, y);
        const T* b = rowAt(src2, src2Step, y);
        T* d = rowAt(dst, dstStep, y);
        std::ptrdiff_t done = 0;
#ifdef __x86_64__
        if constexpr (rgb8) {
            if (avx512)
                done = colorKey3Avx512(a, b, d, width, k, stream);
            else if (avx2)
                done = colorKey3Avx2(a, b, d, width, k);
        }
#endif
#pragma omp simd
        for (std::ptrdiff_t x = done; x < width; ++x) {
            bool keyed = true;
            // Unrolled, so the pixel loop around them vectorises.
#pragma GCC unroll 4
            for (int c = 0; c < Channels; ++c)
                keyed &= a[Channels * x + c] == k[c];
            // Both loads before the choice: a load on one branch only may
            // trap (non-call exceptions) and would keep the loop scalar.
#pragma GCC unroll 4
            for (int c = 0; c < Channels; ++c) {
                const T fromA = a[Channels * x + c], fromB = b[Channels * x + c];
                d[Channels * x + c] = keyed ? fromB : fromA;
            }
        }
    }
#ifdef __x86_64__
    if (stream)
        _mm_sfence();
#endif
    return ippStsNoErr;
}

} // namespace ippkit

#endif

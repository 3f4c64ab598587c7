#ifndef IPP_SRC_RESIZEROWS_H
#define IPP_SRC_RESIZEROWS_H

// The resize family's rows written out with AVX2, beside the plain loops in
// resize.h. Each sums its taps in the plain loop's order, one product and
// one sum at a time (no fused multiply-add), so both give the same bits.
#include "cpu.h"

#include <ipp/ippi.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {
namespace resize {

// One block of eight one-channel target columns whose taps are runs of
// consecutive source columns: column j reads from base + lane[j] on. Its
// weights are kept tap by tap: entry t * 8 + j belongs to column j. A block
// whose runs start 16 or more columns apart, or that meets a repeated edge
// column, is done column by column.
struct ColumnBlock
{
    int base;
    int usable;
    int lane[8];
};

struct ColumnBlocks
{
    ColumnBlock* blocks;
    float* w;
};

// The tables of `count` blocks from the columns' own taps; the source row
// holds `srcWidth` floats and at least 32 of slack.
inline void fillBlocks(const ColumnBlocks& out, const int* idx, const float* w, int taps, int count, int srcWidth)
{
    for (int b = 0; b < count; ++b) {
        ColumnBlock& cb = out.blocks[b];
        const int* at = idx + std::size_t(b) * 8 * taps;
        cb.base = at[0];
        bool runs = at[7 * taps] - at[0] < 16 && at[0] + 16 + taps <= srcWidth + 32;
        for (int j = 0; j < 8; ++j) {
            cb.lane[j] = at[j * taps] - at[0];
            for (int t = 0; t < taps; ++t) {
                runs = runs && at[j * taps + t] == at[j * taps] + t;
                out.w[(std::size_t(b) * taps + t) * 8 + j] = w[std::size_t(b * 8 + j) * taps + t];
            }
        }
        cb.usable = runs;
    }
}

// Byte shuffles of one block of 16 / Pixel target pixels of Pixel bytes
// (16, 8 or 5): the block reads 32 bytes from byte `base`, the first 16
// through lo, the next through hi (an entry with its top bit set takes
// nothing), and writes 16 bytes.
struct ShuffleBlock
{
    std::uint8_t lo[16];
    std::uint8_t hi[16];
    int base;
    int usable; // 0: the block's columns lie too far apart, or too near the row's end
};

template <int Pixel>
constexpr int shufflePixels()
{
    return 16 / Pixel;
}

// The blocks of a row of `width` target pixels from a row of `srcWidth`. A
// block whose source bytes span 32 or more, or that would read past the
// row, is done pixel by pixel; so is a three-byte block without a pixel
// after it, whose sixteenth byte would land past the row (elsewhere that
// byte is the next pixel's first, written again after).
template <int Pixel>
void fillShuffles(ShuffleBlock* out, const int* ix, int width, int srcWidth)
{
    constexpr int n = shufflePixels<Pixel>();
    for (int b = 0; b < width / n; ++b) {
        ShuffleBlock& s = out[b];
        const int* at = ix + b * n;
        s.base = at[0] * Pixel;
        s.usable = (at[n - 1] - at[0] + 1) * Pixel <= 32 && (at[0] * Pixel + 32 <= srcWidth * Pixel)
                   && (Pixel != 3 || (b + 1) * n < width);
        for (int k = 0; k < 16; ++k) {
            const int j = k / Pixel < n ? k / Pixel : n - 1;
            const int d = (at[j] - at[0]) * Pixel + k % Pixel;
            s.lo[k] = d < 16 ? std::uint8_t(d) : 0x80;
            s.hi[k] = d >= 16 && d < 32 ? std::uint8_t(d - 16) : 0x80;
        }
    }
}

// Blocks of eight four-byte target pixels; a block whose sources span 16
// pixels or more, or that would read past the row, is done pixel by pixel.
inline void fillWordBlocks(ColumnBlock* out, const int* ix, int width, int srcWidth)
{
    for (int b = 0; b < width / 8; ++b) {
        const int* at = ix + b * 8;
        out[b].base = at[0];
        out[b].usable = at[7] - at[0] < 16 && at[0] + 16 <= srcWidth;
        for (int j = 0; j < 8; ++j)
            out[b].lane[j] = at[j] - at[0];
    }
}

#ifdef __x86_64__

// One source row of one channel filtered to the usable blocks of eight
// target columns from block `first` on: each tap's eight sources come from
// the 16 floats at base + t by two lane permutes. Returns the first block
// it left.
__attribute__((target("avx2"))) inline int horizontal1Avx2(const float* from, float* line, const ColumnBlocks& cb, int taps,
                                                            int count, int first)
{
    const __m256i eight = _mm256_set1_epi32(8), seven = _mm256_set1_epi32(7);
    int b = first;
    for (; b < count; ++b) {
        const ColumnBlock& block = cb.blocks[b];
        if (!block.usable)
            break;
        const __m256i lane = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block.lane));
        const __m256 high = _mm256_castsi256_ps(_mm256_cmpgt_epi32(lane, seven));
        const __m256i low = _mm256_sub_epi32(lane, _mm256_and_si256(eight, _mm256_castps_si256(high)));
        const float* at = from + block.base;
        const float* w = cb.w + std::size_t(b) * taps * 8;
        __m256 acc = _mm256_setzero_ps();
        for (int t = 0; t < taps; ++t) {
            const __m256 p = _mm256_blendv_ps(_mm256_permutevar8x32_ps(_mm256_loadu_ps(at + t), low),
                                              _mm256_permutevar8x32_ps(_mm256_loadu_ps(at + t + 8), low), high);
            acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_loadu_ps(w + t * 8), p));
        }
        _mm256_storeu_ps(line + b * 8, acc);
    }
    return b;
}

// Three or four channels, two target pixels a vector. A three-channel pixel
// is read and written as four floats: the fourth is the next pixel's first,
// which that pixel writes after, and the rows keep a float of slack.
template <int Channels>
__attribute__((target("avx2"))) inline int horizontalPixelsAvx2(const float* from, float* line, const int* idx,
                                                                 const float* w, int taps, int width)
{
    int x = 0;
    for (; x + 2 <= width; x += 2) {
        const int* i0 = idx + std::size_t(x) * taps;
        const float* w0 = w + std::size_t(x) * taps;
        __m256 acc = _mm256_setzero_ps();
        for (int t = 0; t < taps; ++t) {
            const __m256 p = _mm256_loadu2_m128(from + i0[taps + t] * Channels, from + i0[t] * Channels);
            const __m256 wt = _mm256_set_m128(_mm_set1_ps(w0[taps + t]), _mm_set1_ps(w0[t]));
            acc = _mm256_add_ps(acc, _mm256_mul_ps(wt, p));
        }
        _mm_storeu_ps(line + x * Channels, _mm256_castps256_ps128(acc));
        _mm_storeu_ps(line + (x + 1) * Channels, _mm256_extractf128_ps(acc, 1));
    }
    return x;
}

// Eight sums as the data type: integers saturated, then rounded to nearest
// with ties to even by the processor's default rounding.
template <typename T>
__attribute__((target("avx2"))) inline void storeSums(T* to, __m256 v)
{
    if constexpr (std::is_same<T, float>::value) {
        _mm256_storeu_ps(to, v);
    } else {
        const __m256 lo = _mm256_set1_ps(float(std::numeric_limits<T>::lowest()));
        const __m256 hi = _mm256_set1_ps(float(std::numeric_limits<T>::max()));
        // max takes lo for a NaN, as the plain loop does.
        v = _mm256_min_ps(_mm256_max_ps(v, lo), hi);
        const __m256i n = _mm256_cvtps_epi32(v);
        const __m128i a = _mm256_castsi256_si128(n), b = _mm256_extracti128_si256(n, 1);
        if constexpr (std::is_same<T, Ipp8u>::value)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_setzero_si128()));
        else if constexpr (std::is_same<T, Ipp16u>::value)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi32(a, b));
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packs_epi32(a, b));
    }
}

// The weighted sum of the filtered rows lines[0..taps) into one target row,
// 32 elements at a time; returns how many it did.
template <typename T>
__attribute__((target("avx2"))) inline int verticalAvx2(const float* const* lines, const float* w, int taps, T* to, int width)
{
    int i = 0;
    for (; i + 32 <= width; i += 32) {
        __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
        for (int k = 0; k < taps; ++k) {
            const __m256 wk = _mm256_set1_ps(w[k]);
            const float* l = lines[k] + i;
            a0 = _mm256_add_ps(a0, _mm256_mul_ps(wk, _mm256_loadu_ps(l)));
            a1 = _mm256_add_ps(a1, _mm256_mul_ps(wk, _mm256_loadu_ps(l + 8)));
            a2 = _mm256_add_ps(a2, _mm256_mul_ps(wk, _mm256_loadu_ps(l + 16)));
            a3 = _mm256_add_ps(a3, _mm256_mul_ps(wk, _mm256_loadu_ps(l + 24)));
        }
        storeSums(to + i, a0);
        storeSums(to + i + 8, a1);
        storeSums(to + i + 16, a2);
        storeSums(to + i + 24, a3);
    }
    for (; i + 8 <= width; i += 8) {
        __m256 a = _mm256_setzero_ps();
        for (int k = 0; k < taps; ++k)
            a = _mm256_add_ps(a, _mm256_mul_ps(_mm256_set1_ps(w[k]), _mm256_loadu_ps(lines[k] + i)));
        storeSums(to + i, a);
    }
    return i;
}

// Nearest of pixels of 1, 2 or 3 bytes, a shuffle block at a time.
// Returns the pixels done.
template <int Pixel>
__attribute__((target("avx2"))) inline int nearestShuffledAvx2(const Ipp8u* from, Ipp8u* to, const ShuffleBlock* blocks,
                                                                int count)
{
    constexpr int n = shufflePixels<Pixel>();
    int b = 0;
    for (; b < count && blocks[b].usable; ++b) {
        const ShuffleBlock& s = blocks[b];
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + s.base));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + s.base + 16));
        const __m128i v = _mm_or_si128(_mm_shuffle_epi8(lo, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.lo))),
                                       _mm_shuffle_epi8(hi, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.hi))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + b * n * Pixel), v);
    }
    return b * n;
}

// Nearest of four-byte pixels over the usable blocks of eight target
// pixels: each block's sources come from the 16 pixels at its base by two
// lane permutes. Returns the pixels done.
__attribute__((target("avx2"))) inline int nearestWordsAvx2(const void* from, void* to, const ColumnBlock* blocks, int count)
{
    const int* src = static_cast<const int*>(from);
    int* dst = static_cast<int*>(to);
    const __m256i seven = _mm256_set1_epi32(7);
    int b = 0;
    for (; b < count && blocks[b].usable; ++b) {
        const __m256i lane = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blocks[b].lane));
        const __m256i* at = reinterpret_cast<const __m256i*>(src + blocks[b].base);
        const __m256i lo = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(at), lane);
        const __m256i hi = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(at + 1), lane);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + b * 8), _mm256_blendv_epi8(lo, hi, _mm256_cmpgt_epi32(lane, seven)));
    }
    return b * 8;
}

#endif

} // namespace resize
} // namespace ippkit

#endif

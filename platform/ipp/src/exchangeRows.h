#ifndef IPP_SRC_EXCHANGEROWS_H
#define IPP_SRC_EXCHANGEROWS_H

// Hand-written rows of the data-exchange families where OpenCV's are
// slow: the pixel fill of the borders, the masked copy of pixels of 1 to 4 bytes with AVX-512 masked
// stores (a masked-off pixel is never written, as copyTo(mask) promises),
// and the transpose of 4-byte pixels in 8 x 8 blocks with AVX2.
#include "cpu.h"

#ifdef __x86_64__
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ippkit {
namespace xrows {

// n pixels of the given bytes from d on; a pixel of one repeated byte
// (zero, say) by memset.
inline void fillPixels(unsigned char* d, int n, const unsigned char* pixel, std::size_t bytes)
{
    if (n <= 0)
        return;
    bool same = true;
    for (std::size_t i = 1; i < bytes; ++i)
        same = same && pixel[i] == pixel[0];
    if (same) {
        std::memset(d, pixel[0], std::size_t(n) * bytes);
        return;
    }
    // The first pixel, then doubling copies of what is written.
    std::memcpy(d, pixel, bytes);
    std::size_t done = bytes;
    const std::size_t total = std::size_t(n) * bytes;
    while (done < total) {
        const std::size_t more = done < total - done ? done : total - done;
        std::memcpy(d + done, d, more);
        done += more;
    }
}

#ifdef __x86_64__

// Where 64 mask bits land in the three 64-byte pieces of 64 pixels of 3
// bytes: piece c, channel r takes bits from pixel first[c][r] on and
// deposits them at the set bits of place[c][r] (every third byte).
struct Spread3
{
    std::uint64_t place[3][3];
    int first[3][3];
};

constexpr Spread3 spread3()
{
    Spread3 s{};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            int j0 = 0;
            while ((64 * c + j0) % 3 != r)
                ++j0;
            s.first[c][r] = (64 * c + j0) / 3;
            std::uint64_t place = 0;
            for (int j = j0; j < 64; j += 3)
                place |= std::uint64_t(1) << j;
            s.place[c][r] = place;
        }
    return s;
}

constexpr Spread3 kSpread3 = spread3();

// One row of n pixels of P bytes: d = s where m is not 0. The last block's
// loads are masked too, so nothing past the row is read or written.
template <int P>
__attribute__((target("avx512f,avx512bw,avx512vl,bmi2"))) inline void maskedRowAvx512(const unsigned char* s, unsigned char* d,
                                                                                     const unsigned char* m, int n)
{
    static_assert(P >= 1 && P <= 4, "pixels of 1 to 4 bytes");
    for (int x = 0; x < n; x += 64) {
        const int left = n - x;
        const __mmask64 lanes = left >= 64 ? ~__mmask64(0) : (__mmask64(1) << left) - 1;
        const __m512i mv = _mm512_maskz_loadu_epi8(lanes, m + x);
        const std::uint64_t bits = _mm512_test_epi8_mask(mv, mv);
        if (bits == 0)
            continue;
        const unsigned char* sp = s + std::ptrdiff_t(x) * P;
        unsigned char* dp = d + std::ptrdiff_t(x) * P;
        if constexpr (P == 1) {
            _mm512_mask_storeu_epi8(dp, bits, _mm512_maskz_loadu_epi8(bits, sp));
        } else if constexpr (P == 2) {
            for (int c = 0; c < 2; ++c) {
                const __mmask32 k = __mmask32(bits >> (32 * c));
                if (k)
                    _mm512_mask_storeu_epi16(dp + 64 * c, k, _mm512_maskz_loadu_epi16(k, sp + 64 * c));
            }
        } else if constexpr (P == 4) {
            for (int c = 0; c < 4; ++c) {
                const __mmask16 k = __mmask16(bits >> (16 * c));
                if (k)
                    _mm512_mask_storeu_epi32(dp + 64 * c, k, _mm512_maskz_loadu_epi32(k, sp + 64 * c));
            }
        } else {
            for (int c = 0; c < 3; ++c) {
                std::uint64_t k = 0;
                for (int r = 0; r < 3; ++r)
                    k |= _pdep_u64(bits >> kSpread3.first[c][r], kSpread3.place[c][r]);
                if (k)
                    _mm512_mask_storeu_epi8(dp + 64 * c, k, _mm512_maskz_loadu_epi8(k, sp + 64 * c));
            }
        }
    }
}

// Rows of a region; steps in bytes.
template <int P>
__attribute__((target("avx512f,avx512bw,avx512vl,bmi2"))) inline void maskedCopyAvx512(const unsigned char* s, int sStep,
                                                                                      unsigned char* d, int dStep,
                                                                                      const unsigned char* m, int mStep, int w,
                                                                                      int h)
{
    for (int y = 0; y < h; ++y)
        maskedRowAvx512<P>(s + std::ptrdiff_t(sStep) * y, d + std::ptrdiff_t(dStep) * y, m + std::ptrdiff_t(mStep) * y, w);
}

// An 8 x 8 block of 4-byte pixels turned: rows of s become columns of d.
__attribute__((target("avx2"), always_inline)) inline void turn8x8(const unsigned char* s, std::ptrdiff_t sStep, unsigned char* d,
                                                                   std::ptrdiff_t dStep)
{
    __m256 r[8], t[8];
    for (int i = 0; i < 8; ++i)
        r[i] = _mm256_loadu_ps(reinterpret_cast<const float*>(s + sStep * i));
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
    }
    // t0 = a0 b0 a1 b1 | a4 b4 a5 b5, t1 = a2 b2 a3 b3 | a6 b6 a7 b7, ...
    for (int i = 0; i < 8; i += 4) {
        r[i] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(1, 0, 1, 0));
        r[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(3, 2, 3, 2));
        r[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(1, 0, 1, 0));
        r[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(3, 2, 3, 2));
    }
    // r0..r3: columns 0, 1, 2, 3 (and 4..7 in the high lanes) of rows 0-3;
    // r4..r7 the same of rows 4-7.
    for (int i = 0; i < 4; ++i) {
        _mm256_storeu_ps(reinterpret_cast<float*>(d + dStep * i), _mm256_permute2f128_ps(r[i], r[i + 4], 0x20));
        _mm256_storeu_ps(reinterpret_cast<float*>(d + dStep * (i + 4)), _mm256_permute2f128_ps(r[i], r[i + 4], 0x31));
    }
}

// The transpose of a w x h region of 4-byte pixels in tiles of 128 x 128,
// so that a tile's rows on both sides stay in the caches and the page
// tables' reach while its blocks are turned; what no whole block covers
// pixel by pixel.
__attribute__((target("avx2"))) inline void transpose4Avx2(const unsigned char* s, int sStep, unsigned char* d, int dStep, int w, int h)
{
    constexpr int kTile = 128;
    const std::ptrdiff_t ss = sStep, ds = dStep;
    const int w8 = w & ~7, h8 = h & ~7;
    for (int y0 = 0; y0 < h8; y0 += kTile)
        for (int x0 = 0; x0 < w8; x0 += kTile) {
            const int y1 = y0 + kTile < h8 ? y0 + kTile : h8, x1 = x0 + kTile < w8 ? x0 + kTile : w8;
            for (int x = x0; x < x1; x += 8)
                for (int y = y0; y < y1; y += 8) {
                    turn8x8(s + ss * y + x * 4, ss, d + ds * x + y * 4, ds);
                }
        }
    const auto one = [&](int px, int py) {
        std::uint32_t v;
        __builtin_memcpy(&v, s + ss * py + px * 4, 4);
        __builtin_memcpy(d + ds * px + py * 4, &v, 4);
    };
    for (int py = 0; py < h8; ++py)
        for (int px = w8; px < w; ++px)
            one(px, py);
    for (int py = h8; py < h; ++py)
        for (int px = 0; px < w; ++px)
            one(px, py);
}

#endif

} // namespace xrows
} // namespace ippkit

#endif

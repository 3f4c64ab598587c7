#ifndef IPP_SRC_COLORTWIST_H
#define IPP_SRC_COLORTWIST_H

// Colour twist of 8-bit pixels: output channel i = t[i][0] R + t[i][1] G +
// t[i][2] B + t[i][3], summed in that order in single precision, rounded to
// nearest with ties to even and saturated (NaN gives 0). The four-channel
// form leaves the fourth byte unwritten.
#include "cpu.h"
#include "image.h"
#include "roundbyte.h"
#include "yuv.h"

#include <cmath>
#include <cstddef>

namespace ippkit {

// Whether no sum can reach 2^31, where the conversion would give -2^31 for
// a value the packs must saturate to 255: then the top need not be held
// (NaN converts to -2^31 either way). The bound is taken in double, far
// from the limit, so the sums' own rounding cannot cross it.
inline bool twistStaysInRange(const float twist[3][4])
{
    for (int i = 0; i < 3; ++i) {
        const double bound = 255.0 * (std::fabs(double(twist[i][0])) + std::fabs(double(twist[i][1])) + std::fabs(double(twist[i][2]))) +
                             std::fabs(double(twist[i][3]));
        if (!(bound < 1073741824.0))
            return false;
    }
    return true;
}

#ifdef __x86_64__
// One output channel of eight pixels: the rule's products and sums in its
// order, rounded to nearest even by the conversion, as the scalar rounding
// does. Only the top is held here, and only where a sum may pass 2^31 (see
// above): min gives its second operand for NaN, which converts, as every
// sum below -2^31 does, to -2^31, and the packs saturate that and every
// other negative value to 0.
template <bool Held>
__attribute__((target("avx2"), always_inline)) inline __m256i twistChannelAvx2(const __m256 t[4], __m256 r, __m256 g, __m256 b)
{
    const __m256 sum = _mm256_add_ps(
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(t[0], r), _mm256_mul_ps(t[1], g)), _mm256_mul_ps(t[2], b)), t[3]);
    return _mm256_cvtps_epi32(Held ? _mm256_min_ps(_mm256_set1_ps(255.0f), sum) : sum);
}

// Thirty-two three-byte pixels at a time; returns the pixels done. Group k
// of eight takes pixels 4k..4k+3 into the low half and 4k+16..4k+19 into
// the high one, so that the packs give each channel's bytes in order. A
// group's loads read four bytes past its twelve, so the loop leaves at
// least two pixels to the scalar tail.
template <bool Held>
__attribute__((target("avx2"))) inline std::ptrdiff_t colorTwist3Avx2Rows(const Ipp8u* s, Ipp8u* d, std::ptrdiff_t width,
                                                                          const float twist[3][4])
{
    __m256 t[3][4];
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i)
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j)
            t[i][j] = _mm256_set1_ps(twist[i][j]);
    const __m256i takeR = spreadBytesAvx2(0, 3, 6, 9), takeG = spreadBytesAvx2(1, 4, 7, 10), takeB = spreadBytesAvx2(2, 5, 8, 11);
    std::ptrdiff_t x = 0;
    for (; x + 34 <= width; x += 32) {
        // Unrolled, so that the groups and channels stay in registers.
        __m256i out[3][4];
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            const Ipp8u* p = s + 3 * (x + 4 * k);
            const __m256i q = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)), 1);
            const __m256 r = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(q, takeR));
            const __m256 g = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(q, takeG));
            const __m256 b = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(q, takeB));
#pragma GCC unroll 3
            for (int i = 0; i < 3; ++i)
                out[i][k] = twistChannelAvx2<Held>(t[i], r, g, b);
        }
        __m256i bytes[3];
#pragma GCC unroll 3
        for (int i = 0; i < 3; ++i)
            bytes[i] = _mm256_packus_epi16(_mm256_packs_epi32(out[i][0], out[i][1]), _mm256_packs_epi32(out[i][2], out[i][3]));
        storeRgb32Avx2(bytes[0], bytes[1], bytes[2], d + 3 * x);
    }
    return x;
}

__attribute__((target("avx2"))) inline std::ptrdiff_t colorTwist3Avx2(const Ipp8u* s, Ipp8u* d, std::ptrdiff_t width,
                                                                      const float twist[3][4])
{
    return twistStaysInRange(twist) ? colorTwist3Avx2Rows<false>(s, d, width, twist) : colorTwist3Avx2Rows<true>(s, d, width, twist);
}

// The same with sixteen pixels to a vector (AVX-512 brings fused
// multiply-adds along; the kit's sources are built with -ffp-contract=off,
// which keeps each product and sum its own rounding). Held at the top as in
// the AVX2 row; the packs saturate the rest.
template <bool Held>
__attribute__((target("avx512f,avx512bw,avx2"), always_inline)) inline __m512i twist16Avx512(const __m512 t[4], __m512 r, __m512 g, __m512 b)
{
    // Masked forms with every lane set: GCC 12's plain AVX-512 intrinsics
    // pass an unset operand that -Wuninitialized reports.
    const __mmask16 all = 0xFFFF;
    const __m512 sum = _mm512_add_ps(
        _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(t[0], r), _mm512_mul_ps(t[1], g)), _mm512_mul_ps(t[2], b)), t[3]);
    return _mm512_maskz_cvtps_epi32(all, Held ? _mm512_maskz_min_ps(all, _mm512_set1_ps(255.0f), sum) : sum);
}

// Bytes 0..n-1 of a 64-byte vector, n clamped to 0..64.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __mmask64 twistBytes(std::ptrdiff_t n)
{
    return n <= 0 ? __mmask64(0) : (n >= 64 ? ~__mmask64(0) : (__mmask64(1) << n) - 1);
}

// Sixty-four pixels at a time as four groups of sixteen, each in one vector
// whose 128-bit lane k holds pixels 4k..4k+3: a group's 48 bytes come from
// one load and one dword permute, and go back through the packs and one
// byte shuffle; two-source dword permutes close the lanes' gaps into three
// whole 64-byte stores. The shuffles are what the row spends beside its
// arithmetic, so they are kept few. The last 1..63 pixels of a row take the
// same steps with loads and stores under masks, so the row does every
// pixel and touches no byte past it.
template <bool Held>
struct Twist3Avx512
{
    __m512 t[3][4];
    __m512i takeR, takeG, takeB, spread[2], weave[2], join[3];

    __attribute__((target("avx512f,avx512bw,avx2"), always_inline)) inline explicit Twist3Avx512(const float twist[3][4])
    {
#pragma GCC unroll 3
        for (int i = 0; i < 3; ++i)
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j)
                t[i][j] = _mm512_set1_ps(twist[i][j]);
        // The masks of the AVX2 row in every 128-bit lane.
        const __mmask16 all = 0xFFFF;
        takeR = _mm512_maskz_inserti64x4(0xFF, _mm512_castsi256_si512(spreadBytesAvx2(0, 3, 6, 9)), spreadBytesAvx2(0, 3, 6, 9), 1);
        takeG = _mm512_maskz_inserti64x4(0xFF, _mm512_castsi256_si512(spreadBytesAvx2(1, 4, 7, 10)), spreadBytesAvx2(1, 4, 7, 10), 1);
        takeB = _mm512_maskz_inserti64x4(0xFF, _mm512_castsi256_si512(spreadBytesAvx2(2, 5, 8, 11)), spreadBytesAvx2(2, 5, 8, 11), 1);
        // The last group's load ends with the block, so that no load reads
        // past the pixels done: its twelve dwords start at the load's fifth.
        spread[0] = _mm512_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0);
        spread[1] = _mm512_setr_epi32(4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0, 13, 14, 15, 0);
        // After the packs a lane holds four pixels' R, then G, then the two
        // groups' B.
        weave[0] = _mm512_maskz_broadcast_i32x4(all, _mm_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1));
        weave[1] = _mm512_maskz_broadcast_i32x4(all, _mm_setr_epi8(0, 4, 12, 1, 5, 13, 2, 6, 14, 3, 7, 15, -1, -1, -1, -1));
        // Each 64-byte store takes the twelve dwords of one lane set and
        // fills up with the next's.
        join[0] = _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20);
        join[1] = _mm512_setr_epi32(5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25);
        join[2] = _mm512_setr_epi32(10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25, 26, 28, 29, 30);
    }

    // The load of group h starts at this byte of the block.
    static constexpr int loadAt(int h) { return h < 3 ? 48 * h : 128; }

    // The three channels' sums of one group of sixteen pixels, as dwords.
    __attribute__((target("avx512f,avx512bw,avx2"), always_inline)) inline void channels(__m512 r, __m512 g, __m512 b, __m512i c[3]) const
    {
#pragma GCC unroll 3
        for (int i = 0; i < 3; ++i)
            c[i] = twist16Avx512<Held>(t[i], r, g, b);
    }

    // The 192 output bytes of four groups whose vectors hold pixels
    // 4k..4k+3 in lane k.
    __attribute__((target("avx512f,avx512bw,avx2"), always_inline)) inline void interleave(const __m512i c[4][3], __m512i out[3]) const
    {
        __m512i w[4];
#pragma GCC unroll 2
        for (int p = 0; p < 2; ++p) {
            const __m512i blue = _mm512_packs_epi32(c[2 * p][2], c[2 * p + 1][2]);
#pragma GCC unroll 2
            for (int h = 0; h < 2; ++h)
                w[2 * p + h] = _mm512_shuffle_epi8(_mm512_packus_epi16(_mm512_packs_epi32(c[2 * p + h][0], c[2 * p + h][1]), blue), weave[h]);
        }
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k)
            out[k] = _mm512_permutex2var_epi32(w[k], join[k], w[k + 1]);
    }

    // A block's 192 output bytes at d, or the first `bytes` of them under
    // masks.
    __attribute__((target("avx512f,avx512bw,avx2"), always_inline)) inline void store(Ipp8u* d, std::ptrdiff_t bytes, const __m512i out[3]) const
    {
        if (bytes >= 192) {
#pragma GCC unroll 3
            for (int k = 0; k < 3; ++k)
                _mm512_storeu_si512(d + 64 * k, out[k]);
        } else {
#pragma GCC unroll 3
            for (int k = 0; k < 3; ++k)
                _mm512_mask_storeu_epi8(d + 64 * k, twistBytes(bytes - 64 * k), out[k]);
        }
    }

    // The 192 output bytes of the four groups' loads.
    __attribute__((target("avx512f,avx512bw,avx2"), always_inline)) inline void block(const __m512i raw[4], __m512i out[3]) const
    {
        const __mmask16 all = 0xFFFF;
        __m512i c[4][3];
#pragma GCC unroll 4
        for (int h = 0; h < 4; ++h) {
            const __m512i q = _mm512_maskz_permutexvar_epi32(all, spread[h / 3], raw[h]);
            channels(_mm512_maskz_cvtepi32_ps(all, _mm512_shuffle_epi8(q, takeR)), _mm512_maskz_cvtepi32_ps(all, _mm512_shuffle_epi8(q, takeG)),
                     _mm512_maskz_cvtepi32_ps(all, _mm512_shuffle_epi8(q, takeB)), c[h]);
        }
        interleave(c, out);
    }
};

template <bool Held>
__attribute__((target("avx512f,avx512bw,avx2"))) inline std::ptrdiff_t colorTwist3Avx512Rows(const Ipp8u* s, Ipp8u* d, std::ptrdiff_t width,
                                                                                        const float twist[3][4])
{
    const Twist3Avx512<Held> rows(twist);
    // Whole blocks with plain loads (masked ones cost more here), then the
    // last pixels under masks.
    for (std::ptrdiff_t x = 0;; x += 64) {
        const std::ptrdiff_t bytes = 3 * (width - x);
        if (bytes <= 0)
            break;
        const bool last = bytes < 192;
        __m512i raw[4], out[3];
#pragma GCC unroll 4
        for (int h = 0; h < 4; ++h) {
            const Ipp8u* p = s + 3 * x + rows.loadAt(h);
            raw[h] = last ? _mm512_maskz_loadu_epi8(twistBytes(bytes - rows.loadAt(h)), p) : _mm512_loadu_si512(p);
        }
        rows.block(raw, out);
        rows.store(d + 3 * x, bytes, out);
    }
    return width;
}

__attribute__((target("avx512f,avx512bw,avx2"))) inline std::ptrdiff_t colorTwist3Avx512(const Ipp8u* s, Ipp8u* d, std::ptrdiff_t width,
                                                                                    const float twist[3][4])
{
    return twistStaysInRange(twist) ? colorTwist3Avx512Rows<false>(s, d, width, twist) : colorTwist3Avx512Rows<true>(s, d, width, twist);
}

// With AVX-512 VBMI one byte permute a channel takes a group's 48 bytes
// straight to its sixteen dword lanes (zeros above each byte), in place of
// a dword permute and three in-lane shuffles: the row's other steps as
// above. The loads stop at the row's end under masks.
template <bool Held>
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx2"))) inline std::ptrdiff_t colorTwist3VbmiRows(const Ipp8u* s, Ipp8u* d, std::ptrdiff_t width,
                                                                                                  const float twist[3][4])
{
    const Twist3Avx512<Held> rows(twist);
    alignas(64) Ipp8u index[3][64];
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 64; ++k)
            index[c][k] = Ipp8u(3 * (k / 4) + c);
    const __m512i take[3] = {_mm512_load_si512(index[0]), _mm512_load_si512(index[1]), _mm512_load_si512(index[2])};
    const __mmask64 lowBytes = 0x1111111111111111ull;
    const __mmask16 all = 0xFFFF;
    // The last group's load reads 16 bytes past the block: plain loads
    // while the row goes on that far, then the last pixels under masks.
    for (std::ptrdiff_t x = 0;; x += 64) {
        const std::ptrdiff_t bytes = 3 * (width - x);
        if (bytes <= 0)
            break;
        const bool last = bytes < 208;
        __m512i c[4][3], out[3];
#pragma GCC unroll 4
        for (int h = 0; h < 4; ++h) {
            const Ipp8u* p = s + 3 * x + 48 * h;
            const __m512i raw = last ? _mm512_maskz_loadu_epi8(twistBytes(bytes - 48 * h), p) : _mm512_loadu_si512(p);
            rows.channels(_mm512_maskz_cvtepi32_ps(all, _mm512_maskz_permutexvar_epi8(lowBytes, take[0], raw)),
                          _mm512_maskz_cvtepi32_ps(all, _mm512_maskz_permutexvar_epi8(lowBytes, take[1], raw)),
                          _mm512_maskz_cvtepi32_ps(all, _mm512_maskz_permutexvar_epi8(lowBytes, take[2], raw)), c[h]);
        }
        rows.interleave(c, out);
        rows.store(d + 3 * x, bytes, out);
    }
    return width;
}

__attribute__((target("avx512f,avx512bw,avx512vbmi,avx2"))) inline std::ptrdiff_t colorTwist3Vbmi(const Ipp8u* s, Ipp8u* d, std::ptrdiff_t width,
                                                                                               const float twist[3][4])
{
    return twistStaysInRange(twist) ? colorTwist3VbmiRows<false>(s, d, width, twist) : colorTwist3VbmiRows<true>(s, d, width, twist);
}
#endif

template <int Channels>
IppStatus colorTwist(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, const Ipp32f twist[3][4])
{
    if (IppStatus st = checkPair(src, srcStep, Channels, dst, dstStep, Channels, roi))
        return st;
    if (!twist)
        return ippStsNullPtrErr;
    float t[3][4];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            t[i][j] = twist[i][j];
    // Images without padding are one run: a row's tail once per image. A
    // pointer-sized index: with an int one the compiler cannot prove the
    // strided addresses linear and leaves the loop scalar. (Streamed
    // stores were tried and dropped: the row's arithmetic, not its
    // memory, sets its pace, and it ran slower with them.)
    const std::ptrdiff_t rowBytes = std::ptrdiff_t(roi.width) * Channels;
    const bool oneRun = srcStep == rowBytes && dstStep == rowBytes;
    const std::ptrdiff_t width = oneRun ? std::ptrdiff_t(roi.width) * roi.height : roi.width;
    const int rows = oneRun ? 1 : roi.height;
    const bool avx512 = Channels == 3 && widestIsa() == Isa::Avx512, avx2 = Channels == 3 && widestIsa() != Isa::Baseline;
    const bool vbmi = avx512 && hasAvx512vbmi();
    for (int y = 0; y < rows; ++y) {
        const Ipp8u* s = rowAt(src, srcStep, y);
        Ipp8u* d = rowAt(dst, dstStep, y);
        std::ptrdiff_t done = 0;
#ifdef __x86_64__
        if (vbmi)
            done = colorTwist3Vbmi(s, d, width, t);
        else if (avx512)
            done = colorTwist3Avx512(s, d, width, t);
        else if (avx2)
            done = colorTwist3Avx2(s, d, width, t);
#endif
#pragma omp simd
        for (std::ptrdiff_t x = done; x < width; ++x) {
            const float r = s[Channels * x], g = s[Channels * x + 1], b = s[Channels * x + 2];
            const float o0 = t[0][0] * r + t[0][1] * g + t[0][2] * b + t[0][3];
            const float o1 = t[1][0] * r + t[1][1] * g + t[1][2] * b + t[1][3];
            const float o2 = t[2][0] * r + t[2][1] * g + t[2][2] * b + t[2][3];
            d[Channels * x] = roundSaturateByte(o0);
            d[Channels * x + 1] = roundSaturateByte(o1);
            d[Channels * x + 2] = roundSaturateByte(o2);
        }
    }
    return ippStsNoErr;
}

} // namespace ippkit

#endif

#ifndef IPP_SRC_YUV422_H
#define IPP_SRC_YUV422_H

// Packed YUV 4:2:2 (bytes Y0 U Y1 V per pixel pair): to RGB and to and from
// three planes. An odd width's last pixel has its own Y and U and no V
// (V = 128 where one is needed); the split drops that U, the packing writes
// U = 128 there, as no U plane sample belongs to it.
#include "cpu.h"
#include "image.h"
#include "roundbyte.h"
#include "yuv.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace ippkit {

inline void yuvPixel(float y, float du, float dv, Ipp8u* rgb)
{
    rgb[0] = roundSaturateByte(y + 1.140f * dv);
    rgb[1] = roundSaturateByte(y - 0.394f * du - 0.581f * dv);
    rgb[2] = roundSaturateByte(y + 2.032f * du);
}

#ifdef __x86_64__
// Where each of a step's 96 RGB bytes comes from, per 128-bit half (the
// low half pixels 0-15, the high one 16-31): rg0 holds R then G of the
// half's pixels 0-7, rg1 of its pixels 8-15, b the B of all sixteen. Each
// 16-byte output block is a byte shuffle of each source it needs, or'd;
// -128 clears a byte.
struct RgbShufflesAvx2
{
    alignas(32) Ipp8s rg0[3][32], rg1[3][32], b[3][32];
    constexpr RgbShufflesAvx2() : rg0(), rg1(), b()
    {
        for (int t = 0; t < 3; ++t)
            for (int j = 0; j < 32; ++j) {
                const int k = 16 * t + j % 16, x = k / 3, c = k % 3;
                rg0[t][j] = Ipp8s(c < 2 && x < 8 ? 8 * c + x : -128);
                rg1[t][j] = Ipp8s(c < 2 && x >= 8 ? 8 * c + x - 8 : -128);
                b[t][j] = Ipp8s(c == 2 ? x : -128);
            }
    }
};
inline constexpr RgbShufflesAvx2 kRgbShufflesAvx2;

// Sixteen words from the low halves of the even pixels' 32-bit lanes and
// the odd ones', each odd one after its even one.
__attribute__((target("avx2"), always_inline)) inline __m256i pixelsInOrderAvx2(__m256i even, __m256i odd)
{
    return _mm256_blend_epi16(even, _mm256_slli_epi32(odd, 16), 0xAA);
}

__attribute__((target("avx2,fma"), always_inline)) inline __m256i yPlusRoundedAvx2(__m256 biasedY, __m256 p)
{
    return _mm256_castps_si256(_mm256_fmadd_ps(p, _mm256_set1_ps(1.0f), biasedY));
}

// Eight pixel pairs (a pair in each 32-bit lane: Y0 U Y1 V) as the R, G
// and B of their sixteen pixels, in order, in 16-bit lanes. The bytes go
// into floats' mantissas as in the AVX-512 row below, with the same
// operations in the same order: R and B are the biased Y plus one product,
// rounded once by a multiply-add by 1 (measured 3-5 % faster than the
// addition here), their low 16 bits the result; G is the rule's two
// differences, converted. Each pair's odd pixel goes into the high half of
// its lane.
__attribute__((target("avx2,fma"), always_inline)) inline void rgbWordsOfPairsAvx2(__m256i q, __m256i& r, __m256i& g, __m256i& b)
{
    const __m256i chromaBias = _mm256_set1_epi32(0x4B000000), lumaBias = _mm256_set1_epi32(0x4B400000);
    const __m256i takeY0 = spreadBytesAvx2(0, 4, 8, 12), takeY1 = spreadBytesAvx2(2, 6, 10, 14), takeU = spreadBytesAvx2(1, 5, 9, 13);
    const __m256 y0b = _mm256_castsi256_ps(_mm256_or_si256(_mm256_shuffle_epi8(q, takeY0), lumaBias));
    const __m256 y1b = _mm256_castsi256_ps(_mm256_or_si256(_mm256_shuffle_epi8(q, takeY1), lumaBias));
    const __m256 ub = _mm256_castsi256_ps(_mm256_or_si256(_mm256_shuffle_epi8(q, takeU), chromaBias));
    const __m256 vb = _mm256_castsi256_ps(_mm256_or_si256(_mm256_srli_epi32(q, 24), chromaBias));
    const __m256 lumaOffset = _mm256_set1_ps(12582912.0f), chromaOffset = _mm256_set1_ps(8388736.0f);
    const __m256 du = _mm256_sub_ps(ub, chromaOffset), dv = _mm256_sub_ps(vb, chromaOffset);
    const __m256 pR = _mm256_mul_ps(_mm256_set1_ps(1.140f), dv), pGu = _mm256_mul_ps(_mm256_set1_ps(0.394f), du),
                 pGv = _mm256_mul_ps(_mm256_set1_ps(0.581f), dv), pB = _mm256_mul_ps(_mm256_set1_ps(2.032f), du);
    const __m256 y0 = _mm256_sub_ps(y0b, lumaOffset), y1 = _mm256_sub_ps(y1b, lumaOffset);
    r = pixelsInOrderAvx2(yPlusRoundedAvx2(y0b, pR), yPlusRoundedAvx2(y1b, pR));
    g = pixelsInOrderAvx2(_mm256_cvtps_epi32(_mm256_sub_ps(_mm256_sub_ps(y0, pGu), pGv)),
                          _mm256_cvtps_epi32(_mm256_sub_ps(_mm256_sub_ps(y1, pGu), pGv)));
    b = pixelsInOrderAvx2(yPlusRoundedAvx2(y0b, pB), yPlusRoundedAvx2(y1b, pB));
}

// 16 bytes from lo, then 16 from hi.
__attribute__((target("avx2"), always_inline)) inline __m256i halvesAvx2(const Ipp8u* lo, const Ipp8u* hi)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
}

// Output block T of each half (RgbShufflesAvx2): pixels 0-5, 5-10, 10-15,
// so the first takes nothing of rg1 and the last nothing of rg0.
template <int T>
__attribute__((target("avx2"), always_inline)) inline __m256i rgbBlockAvx2(__m256i rg0, __m256i rg1, __m256i blue)
{
    const auto* m = reinterpret_cast<const __m256i*>(&kRgbShufflesAvx2);
    __m256i v = _mm256_shuffle_epi8(blue, _mm256_load_si256(m + 6 + T));
    if constexpr (T < 2)
        v = _mm256_or_si256(v, _mm256_shuffle_epi8(rg0, _mm256_load_si256(m + T)));
    if constexpr (T > 0)
        v = _mm256_or_si256(v, _mm256_shuffle_epi8(rg1, _mm256_load_si256(m + 3 + T)));
    return v;
}

// Sixteen pixel pairs at a time; returns the pairs done. Each half of a
// step's first vector holds pairs 0-3 | 8-11, of its second 4-7 | 12-15,
// so that the byte packs put pixels 0-15 in the low halves and 16-31 in
// the high ones, the store's order.
// A processor with AVX2 but without fused multiply-adds takes the plain
// loop.
__attribute__((target("avx2,fma"))) inline std::ptrdiff_t yuv422ToRgbAvx2(const Ipp8u* s, Ipp8u* d, std::ptrdiff_t pairs)
{
    std::ptrdiff_t i = 0;
    for (; i + 16 <= pairs; i += 16) {
        const Ipp8u* p = s + 4 * i;
        __m256i ra, ga, ba, rb, gb, bb;
        rgbWordsOfPairsAvx2(halvesAvx2(p, p + 32), ra, ga, ba);
        rgbWordsOfPairsAvx2(halvesAvx2(p + 16, p + 48), rb, gb, bb);
        const __m256i rg0 = _mm256_packus_epi16(ra, ga), rg1 = _mm256_packus_epi16(rb, gb), blue = _mm256_packus_epi16(ba, bb);
        const __m256i o0 = rgbBlockAvx2<0>(rg0, rg1, blue), o1 = rgbBlockAvx2<1>(rg0, rg1, blue),
                      o2 = rgbBlockAvx2<2>(rg0, rg1, blue);
        __m256i* out = reinterpret_cast<__m256i*>(d + 6 * i);
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(o0, o1, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(o2, o0, 0x30));
        _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(o1, o2, 0x31));
    }
    return i;
}

// Where each of a step's 192 RGB bytes comes from. A step's pixels 0-31
// (pairs 0-15) are the first set of vectors, 32-63 the second. In a set's
// 16-bit lanes R and B hold the even pixels' values in order, then the odd
// ones' (a word permute of two vectors of 32-bit lanes); G holds, in each
// 128-bit block, its four pairs' even pixels, then their odd ones (the
// saturating 32-to-16-bit pack). The byte packs make rg (R then G, eight
// words of each per block) of each set and bb (the first set's B, then the
// second's). Output vectors 0 and 2 are one permute of one set's rg and
// bb; vector 1 is a permute of both sets' rg with bb's bytes merged in.
struct RgbPicks
{
    alignas(64) Ipp8u fromRg[3][64];
    alignas(64) Ipp8u fromB[64];
    alignas(64) Ipp16u evenWords[32];
    std::uint64_t bOfMiddle;
    constexpr RgbPicks() : fromRg(), fromB(), evenWords(), bOfMiddle()
    {
        for (int k = 0; k < 32; ++k)
            evenWords[k] = Ipp16u(k < 16 ? 2 * k : 2 * (k - 16) + 32);
        for (int k = 0; k < 192; ++k) {
            const int x = k / 3, c = k % 3, pair = x / 2, set = pair / 16, p = pair % 16, o = x % 2;
            // R and B words: the even pixels' then the odd ones', in order; G
            // words as the pack leaves them. The byte pack puts each block of
            // 8 words of its first source then 8 of its second in 16 bytes.
            const int word = c == 1 ? 8 * (p / 4) + 4 * o + p % 4 : p + 16 * o;
            const int at = 16 * (word / 8) + word % 8, out = k / 64, j = k % 64;
            if (out == 1) {
                fromRg[1][j] = Ipp8u(c == 2 ? 0 : at + 8 * c + 64 * set);
                if (c == 2) {
                    fromB[j] = Ipp8u(at + 8 * set);
                    bOfMiddle |= std::uint64_t(1) << j;
                }
            } else {
                fromRg[out][j] = Ipp8u(c == 2 ? 64 + at + 8 * set : at + 8 * c);
            }
        }
    }
};
inline constexpr RgbPicks kRgbPicks;

// 1.5 * 2^23 + Y plus p: the sum lies in [2^23, 2^24), so it is rounded to
// an integer, to nearest even, and its low 16 bits are Y + p rounded, as a
// signed 16-bit value. As a fused multiply-add by 1 (the same single
// rounding of the same sum) it runs beside the other additions, on the
// multiplier's ports: measured 5-12 % faster.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline __m512i yPlusRoundedAvx512(__m512 biasedY, __m512 p)
{
    return _mm512_castps_si512(_mm512_fmadd_ps(p, _mm512_set1_ps(1.0f), biasedY));
}

// Sixteen pixel pairs of one 64-byte vector (a pair in each 32-bit lane:
// Y0 U Y1 V) as their R, G and B in 16-bit lanes (laid out as RgbPicks
// says). Each byte goes into a float's mantissa by one logic operation:
// 2^23 + U and 2^23 + V less 2^23 + 128 are U' and V', and 1.5 * 2^23 + Y
// less 1.5 * 2^23 is Y, all exact. The chroma products and G's two
// differences are the scalar rule's single-precision operations in its
// order. R and B are Y plus one product rounded at once (yPlusRounded):
// the rule rounds the sum to single precision first, which for these
// products never makes a tie of a sum that is none (every (Y, U, V) triple
// gives the rule's byte). The byte packs saturate.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void rgbWordsOfPairsAvx512(__m512i q, __m512i& r,
                                                                                                      __m512i& g, __m512i& b)
{
    const __m512i byte = _mm512_set1_epi32(0xFF), chromaBias = _mm512_set1_epi32(0x4B000000),
                  lumaBias = _mm512_set1_epi32(0x4B400000);
    // (a & b) | c; zero-masked forms, as GCC 12 warns of the plain ones'
    // undefined lanes.
    constexpr int andOr = 0xEA;
    const __mmask16 all = 0xFFFF;
    const __m512 y0b = _mm512_castsi512_ps(_mm512_ternarylogic_epi32(q, byte, lumaBias, andOr));
    const __m512 y1b = _mm512_castsi512_ps(_mm512_ternarylogic_epi32(_mm512_maskz_srli_epi32(all, q, 16), byte, lumaBias, andOr));
    const __m512 ub = _mm512_castsi512_ps(_mm512_ternarylogic_epi32(_mm512_maskz_srli_epi32(all, q, 8), byte, chromaBias, andOr));
    const __m512 vb = _mm512_castsi512_ps(_mm512_or_si512(_mm512_maskz_srli_epi32(all, q, 24), chromaBias));
    const __m512 lumaOffset = _mm512_set1_ps(12582912.0f), chromaOffset = _mm512_set1_ps(8388736.0f);
    const __m512 du = _mm512_sub_ps(ub, chromaOffset), dv = _mm512_sub_ps(vb, chromaOffset);
    const __m512 pR = _mm512_mul_ps(_mm512_set1_ps(1.140f), dv), pGu = _mm512_mul_ps(_mm512_set1_ps(0.394f), du),
                 pGv = _mm512_mul_ps(_mm512_set1_ps(0.581f), dv), pB = _mm512_mul_ps(_mm512_set1_ps(2.032f), du);
    const __m512 y0 = _mm512_sub_ps(y0b, lumaOffset), y1 = _mm512_sub_ps(y1b, lumaOffset);
    const __m512i even = _mm512_load_si512(kRgbPicks.evenWords);
    r = _mm512_permutex2var_epi16(yPlusRoundedAvx512(y0b, pR), even, yPlusRoundedAvx512(y1b, pR));
    g = _mm512_packus_epi32(_mm512_maskz_cvtps_epi32(all, _mm512_sub_ps(_mm512_sub_ps(y0, pGu), pGv)),
                            _mm512_maskz_cvtps_epi32(all, _mm512_sub_ps(_mm512_sub_ps(y1, pGu), pGv)));
    b = _mm512_permutex2var_epi16(yPlusRoundedAvx512(y0b, pB), even, yPlusRoundedAvx512(y1b, pB));
}

// Thirty-two pairs from 128 bytes of pairs as 192 bytes of RGB at d, or
// the first `bytes` of them.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void rgbStepAvx512(__m512i qa, __m512i qb, Ipp8u* d,
                                                                                              int bytes)
{
    __m512i ra, ga, ba, rb, gb, bb;
    rgbWordsOfPairsAvx512(qa, ra, ga, ba);
    rgbWordsOfPairsAvx512(qb, rb, gb, bb);
    const __m512i rgA = _mm512_packus_epi16(ra, ga), rgB = _mm512_packus_epi16(rb, gb), blue = _mm512_packus_epi16(ba, bb);
    __m512i out[3];
    out[0] = _mm512_permutex2var_epi8(rgA, _mm512_load_si512(kRgbPicks.fromRg[0]), blue);
    out[1] = _mm512_mask_permutexvar_epi8(_mm512_permutex2var_epi8(rgA, _mm512_load_si512(kRgbPicks.fromRg[1]), rgB),
                                          __mmask64(kRgbPicks.bOfMiddle), _mm512_load_si512(kRgbPicks.fromB), blue);
    out[2] = _mm512_permutex2var_epi8(rgB, _mm512_load_si512(kRgbPicks.fromRg[2]), blue);
    for (int k = 0; k < 3; ++k) {
        if (bytes >= 64 * (k + 1))
            _mm512_storeu_si512(d + 64 * k, out[k]);
        else if (bytes > 64 * k)
            _mm512_mask_storeu_epi8(d + 64 * k, __mmask64(~std::uint64_t(0) >> (64 - (bytes - 64 * k))), out[k]);
    }
}

// One row of pairs with byte permutes, 32 pairs a step; the last step's
// masked loads read none of the bytes after the row's pairs, its masked
// stores write none. Plain stores: streamed ones (whole lines only, from
// the first pair whose output starts a line) measured 7-11 % slower on a
// 4K frame, and the next pass finds the frame's end in the cache.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline void yuv422ToRgbRowAvx512(const Ipp8u* s, Ipp8u* d,
                                                                                       std::ptrdiff_t pairs)
{
    std::ptrdiff_t i = 0;
    for (; i + 32 <= pairs; i += 32)
        rgbStepAvx512(_mm512_loadu_si512(s + 4 * i), _mm512_loadu_si512(s + 4 * i + 64), d + 6 * i, 192);
    if (const std::ptrdiff_t n = pairs - i) {
        const __mmask16 a = __mmask16(n >= 16 ? 0xFFFF : (1u << n) - 1), b = __mmask16(n <= 16 ? 0 : (1u << (n - 16)) - 1);
        rgbStepAvx512(_mm512_maskz_loadu_epi32(a, s + 4 * i), _mm512_maskz_loadu_epi32(b, s + 4 * i + 64), d + 6 * i, int(6 * n));
    }
}
#endif

inline IppStatus yuv422ToRgb(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkPair(src, srcStep, 2, dst, dstStep, 3, roi))
        return st;
    // Pointer-sized indices: int ones keep the strided loops scalar.
    const std::ptrdiff_t pairs = roi.width / 2;
    // The rows of the instruction set the dispatch allows (ORV_IPP_TARGET
    // caps it), so that each form runs over whole rows in the tests.
    onWidestIsa([&](auto isa) {
        constexpr Isa I = decltype(isa)::value;
        for (int y = 0; y < roi.height; ++y) {
            const Ipp8u* s = rowAt(src, srcStep, y);
            Ipp8u* d = rowAt(dst, dstStep, y);
            std::ptrdiff_t done = 0;
#ifdef __x86_64__
            if constexpr (I != Isa::Baseline) {
                if (I == Isa::Avx512 && hasAvx512vbmi()) {
                    yuv422ToRgbRowAvx512(s, d, pairs);
                    done = pairs;
                } else if (hasFma()) {
                    done = yuv422ToRgbAvx2(s, d, pairs);
                }
            }
#endif
#pragma omp simd
            for (std::ptrdiff_t i = done; i < pairs; ++i) {
                const float du = float(s[4 * i + 1]) - 128.0f, dv = float(s[4 * i + 3]) - 128.0f;
                yuvPixel(float(s[4 * i]), du, dv, d + 6 * i);
                yuvPixel(float(s[4 * i + 2]), du, dv, d + 6 * i + 3);
            }
            if (roi.width & 1)
                yuvPixel(float(s[4 * pairs]), float(s[4 * pairs + 1]) - 128.0f, 0.0f, d + 6 * pairs);
        }
    });
    return ippStsNoErr;
}

inline bool planeStepsHold(const int step[3], IppiSize roi)
{
    const IppiSize chroma = {roi.width / 2, roi.height};
    const auto chromaHolds = [&](int s) { return chroma.width == 0 ? s > 0 : stepHolds(s, chroma, 1); };
    return stepHolds(step[0], roi, 1) && chromaHolds(step[1]) && chromaHolds(step[2]);
}

// Whether a pack streams its output past the cache: when the planes and
// the frame together do not fit in half the last-level cache (the machine's
// other work holds the rest), the frame would only push the planes out and
// be read back from memory anyway.
inline bool packStreams(IppiSize roi)
{
    const std::size_t pixels = std::size_t(roi.width > 0 ? roi.width : 0) * std::size_t(roi.height > 0 ? roi.height : 0);
    return 4 * pixels > lastLevelCacheBytes() / 2;
}

// Pairs [from, to) of a row into the planes, one at a time.
inline void splitPairs(const Ipp8u* s, Ipp8u* py, Ipp8u* pu, Ipp8u* pv, std::ptrdiff_t from, std::ptrdiff_t to)
{
#pragma omp simd
    for (std::ptrdiff_t i = from; i < to; ++i) {
        py[2 * i] = s[4 * i];
        pu[i] = s[4 * i + 1];
        py[2 * i + 1] = s[4 * i + 2];
        pv[i] = s[4 * i + 3];
    }
}

#ifdef __x86_64__
// Sixteen pairs a step: each 128-bit lane's four pairs sorted into eight
// Y, four U and four V bytes; the two loads' Y quarters and chroma halves
// joined by unpacks, then put in order across the lanes.
// One vector at p, past the cache or not (a streamed one must be aligned
// to its size).
__attribute__((target("avx2"), always_inline)) inline void storeOrStream(Ipp8u* p, __m128i v, bool stream)
{
    if (stream)
        _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

__attribute__((target("avx2"), always_inline)) inline void storeOrStream(Ipp8u* p, __m256i v, bool stream)
{
    if (stream)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

__attribute__((target("avx512f"), always_inline)) inline void storeOrStream(Ipp8u* p, __m512i v, bool stream)
{
    if (stream)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(p), v);
    else
        _mm512_storeu_si512(p, v);
}

// Each plane's store bypasses the cache where its flag says.
__attribute__((target("avx2"), always_inline)) inline void splitStepAvx2(const Ipp8u* s, Ipp8u* py, Ipp8u* pu, Ipp8u* pv,
                                                                        bool streamY, bool streamU, bool streamV)
{
    const __m256i sort = _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 5, 9, 13, 3, 7, 11, 15));
    const __m256i a = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), sort);
    const __m256i b = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32)), sort);
    const __m256i y = _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(a, b), 0xD8);
    const __m256i uv = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(a, b), _mm256_setr_epi32(0, 4, 2, 6, 1, 5, 3, 7));
    storeOrStream(py, y, streamY);
    storeOrStream(pu, _mm256_castsi256_si128(uv), streamU);
    storeOrStream(pv, _mm256_extracti128_si256(uv, 1), streamV);
}

// Thirty-two pairs a step: two byte permutes over both 64-byte loads, one
// taking the Y bytes, one the U bytes into the low half and the V bytes
// into the high half. (Zero-masked extracts: GCC 12 warns of the plain
// forms' undefined lanes.)
struct SplitPicks
{
    alignas(64) Ipp8u y[64], uv[64];
    constexpr SplitPicks() : y(), uv()
    {
        for (int j = 0; j < 64; ++j) {
            y[j] = Ipp8u(2 * j);
            uv[j] = Ipp8u(j < 32 ? 4 * j + 1 : 4 * (j - 32) + 3);
        }
    }
};
inline constexpr SplitPicks kSplitPicks;

__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void splitStepAvx512(const Ipp8u* s, Ipp8u* py,
                                                                                                Ipp8u* pu, Ipp8u* pv,
                                                                                                bool streamY, bool streamU,
                                                                                                bool streamV)
{
    const __m512i a = _mm512_loadu_si512(s), b = _mm512_loadu_si512(s + 64);
    const __m512i y = _mm512_permutex2var_epi8(a, _mm512_load_si512(kSplitPicks.y), b);
    const __m512i uv = _mm512_permutex2var_epi8(a, _mm512_load_si512(kSplitPicks.uv), b);
    storeOrStream(py, y, streamY);
    storeOrStream(pu, _mm512_maskz_extracti64x4_epi64(0xF, uv, 0), streamU);
    storeOrStream(pv, _mm512_maskz_extracti64x4_epi64(0xF, uv, 1), streamV);
}

// One plane's whole 64-byte lines among a row's vector stores of
// storeBytes from `from` to `to`: a store bypasses the cache only inside
// them, so that no line is streamed in part, nor streamed in part and
// stored plainly in part (both slow). None where the stores are off their
// own alignment.
struct StreamLines
{
    std::uintptr_t lo = 0, hi = 0;
    bool holds(const Ipp8u* p, std::uintptr_t bytes) const
    {
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
        return at >= lo && at + bytes <= hi;
    }
    bool any() const { return hi > lo; }
};

inline StreamLines wholeLinesBetween(const Ipp8u* from, const Ipp8u* to, std::uintptr_t storeBytes)
{
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(from), b = reinterpret_cast<std::uintptr_t>(to);
    if (a % storeBytes != 0)
        return {};
    const std::uintptr_t lo = (a + 63) & ~std::uintptr_t(63), hi = b & ~std::uintptr_t(63);
    return lo < hi ? StreamLines{lo, hi} : StreamLines{};
}

// Where a row's vector steps of `step` pairs run, streamed: from the first
// pair whose Y store meets its own alignment (the pairs before it go one
// at a time) over as many whole steps as the row holds, and each plane's
// whole lines among them.
struct SplitStreams
{
    std::ptrdiff_t from = 0, to = 0;
    StreamLines y, u, v;
    bool any() const { return y.any() || u.any() || v.any(); }
};

inline SplitStreams splitStreams(const Ipp8u* py, const Ipp8u* pu, const Ipp8u* pv, std::ptrdiff_t pairs, std::ptrdiff_t step)
{
    const std::uintptr_t yBytes = std::uintptr_t(2 * step), chromaBytes = std::uintptr_t(step);
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(py);
    SplitStreams r;
    r.from = at % 2 ? 0 : std::ptrdiff_t((-at & (yBytes - 1)) / 2);
    if (r.from > pairs)
        return {};
    r.to = r.from + (pairs - r.from) / step * step;
    r.y = wholeLinesBetween(py + 2 * r.from, py + 2 * r.to, yBytes);
    r.u = wholeLinesBetween(pu + r.from, pu + r.to, chromaBytes);
    r.v = wholeLinesBetween(pv + r.from, pv + r.to, chromaBytes);
    return r;
}

// The vector steps of one row's pairs [from, to), i_vector pairs a step,
// plain; returns the pairs done.
template <typename Step>
__attribute__((always_inline)) inline std::ptrdiff_t splitSteps(const Ipp8u* s, Ipp8u* py, Ipp8u* pu, Ipp8u* pv,
                                                                std::ptrdiff_t from, std::ptrdiff_t to,
                                                                std::ptrdiff_t i_vector, Step step)
{
    std::ptrdiff_t i = from;
    for (; i + i_vector <= to; i += i_vector)
        step(s + 4 * i, py + 2 * i, pu + i, pv + i, false, false, false);
    return i;
}

// ... and the steps of `lines`, each plane's stores streamed inside its
// whole lines.
template <typename Step>
__attribute__((always_inline)) inline void splitStepsStreamed(const Ipp8u* s, Ipp8u* py, Ipp8u* pu, Ipp8u* pv,
                                                              const SplitStreams& lines, std::ptrdiff_t i_vector, Step step)
{
    const std::uintptr_t yBytes = std::uintptr_t(2 * i_vector), chromaBytes = std::uintptr_t(i_vector);
    for (std::ptrdiff_t i = lines.from; i < lines.to; i += i_vector)
        step(s + 4 * i, py + 2 * i, pu + i, pv + i, lines.y.holds(py + 2 * i, yBytes), lines.u.holds(pu + i, chromaBytes),
             lines.v.holds(pv + i, chromaBytes));
}

__attribute__((target("avx2"))) inline std::ptrdiff_t splitRowAvx2(const Ipp8u* s, Ipp8u* py, Ipp8u* pu, Ipp8u* pv,
                                                                   std::ptrdiff_t from, std::ptrdiff_t to)
{
    return splitSteps(s, py, pu, pv, from, to, 16, splitStepAvx2);
}

__attribute__((target("avx2"))) inline void splitRowStreamedAvx2(const Ipp8u* s, Ipp8u* py, Ipp8u* pu, Ipp8u* pv,
                                                                 const SplitStreams& lines)
{
    splitStepsStreamed(s, py, pu, pv, lines, 16, splitStepAvx2);
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline std::ptrdiff_t splitRowAvx512(const Ipp8u* s, Ipp8u* py,
                                                                                           Ipp8u* pu, Ipp8u* pv,
                                                                                           std::ptrdiff_t from,
                                                                                           std::ptrdiff_t to)
{
    return splitSteps(s, py, pu, pv, from, to, 32, splitStepAvx512);
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline void splitRowStreamedAvx512(const Ipp8u* s, Ipp8u* py,
                                                                                         Ipp8u* pu, Ipp8u* pv,
                                                                                         const SplitStreams& lines)
{
    splitStepsStreamed(s, py, pu, pv, lines, 32, splitStepAvx512);
}
#endif

// The pairs [from, to) of a row into the planes with plain stores: the
// byte permutes where the processor has them, the AVX2 steps after them or
// alone, the pairs left one at a time.
template <Isa I>
inline void splitPlain(const Ipp8u* s, Ipp8u* py, Ipp8u* pu, Ipp8u* pv, std::ptrdiff_t from, std::ptrdiff_t to)
{
    std::ptrdiff_t i = from;
#ifdef __x86_64__
    if constexpr (I != Isa::Baseline) {
        if (I == Isa::Avx512 && hasAvx512vbmi())
            i = splitRowAvx512(s, py, pu, pv, i, to);
        i = splitRowAvx2(s, py, pu, pv, i, to);
    }
#endif
    splitPairs(s, py, pu, pv, i, to);
}

// The widest vector step of the split in instruction set I, in pairs.
template <Isa I>
inline std::ptrdiff_t splitStepPairs()
{
    return I == Isa::Avx512 && hasAvx512vbmi() ? 32 : 16;
}

// One row of the split in instruction set I. With i_stream the widest
// steps store each plane's whole lines past the cache (splitStreams), the
// pairs before and after the steps going the plain way. Returns whether
// any store did.
template <Isa I>
inline bool splitRow(const Ipp8u* s, Ipp8u* py, Ipp8u* pu, Ipp8u* pv, std::ptrdiff_t pairs, bool i_stream)
{
#ifdef __x86_64__
    if constexpr (I != Isa::Baseline) {
        const std::ptrdiff_t step = splitStepPairs<I>();
        const SplitStreams lines = i_stream ? splitStreams(py, pu, pv, pairs, step) : SplitStreams();
        if (lines.any()) {
            splitPairs(s, py, pu, pv, 0, lines.from);
            if (step == 32)
                splitRowStreamedAvx512(s, py, pu, pv, lines);
            else
                splitRowStreamedAvx2(s, py, pu, pv, lines);
            splitPlain<I>(s, py, pu, pv, lines.to, pairs);
            return true;
        }
    }
#endif
    (void)i_stream;
    splitPlain<I>(s, py, pu, pv, 0, pairs);
    return false;
}

inline IppStatus yuv422ToPlanes(const Ipp8u* src, int srcStep, Ipp8u* const dst[3], const int dstStep[3], IppiSize roi)
{
    if (IppStatus st = checkImage(roi, src, dst, dstStep))
        return st;
    if (IppStatus st = checkImage(roi, dst[0], dst[1], dst[2]))
        return st;
    if (!stepHolds(srcStep, roi, 2) || !planeStepsHold(dstStep, roi))
        return ippStsStepErr;
    const std::ptrdiff_t pairs = roi.width / 2;
    // The split moves as many bytes as the pack, so it bypasses the cache
    // on the same terms.
    const bool stream = packStreams(roi);
    onWidestIsa([&](auto isa) {
        bool streamed = false;
        for (int y = 0; y < roi.height; ++y) {
            const Ipp8u* s = rowAt(src, srcStep, y);
            Ipp8u* py = rowAt(dst[0], dstStep[0], y);
            // A streamed row stores its planes' first and last lines
            // plainly where they are lines in part: ask for the next
            // row's now, so that those stores do not wait for memory.
            if (stream && y + 1 < roi.height)
                for (int k = 0; k < 3; ++k) {
                    const Ipp8u* next = rowAt(dst[k], dstStep[k], y + 1);
                    const std::ptrdiff_t bytes = k == 0 ? roi.width : pairs;
                    __builtin_prefetch(next, 1);
                    __builtin_prefetch(next + (bytes > 0 ? bytes - 1 : 0), 1);
                }
            streamed |= splitRow<decltype(isa)::value>(s, py, rowAt(dst[1], dstStep[1], y), rowAt(dst[2], dstStep[2], y),
                                                       pairs, stream);
            if (roi.width & 1)
                py[2 * pairs] = s[4 * pairs];
        }
#ifdef __x86_64__
        if (streamed)
            _mm_sfence();
#endif
    });
    return ippStsNoErr;
}

// Pairs [from, to) of a row, one at a time.
inline void packPairs(const Ipp8u* py, const Ipp8u* pu, const Ipp8u* pv, Ipp8u* d, std::ptrdiff_t from, std::ptrdiff_t to)
{
#pragma omp simd
    for (std::ptrdiff_t i = from; i < to; ++i) {
        d[4 * i] = py[2 * i];
        d[4 * i + 1] = pu[i];
        d[4 * i + 2] = py[2 * i + 1];
        d[4 * i + 3] = pv[i];
    }
}

#ifdef __x86_64__
// Sixteen pixel pairs a vector: the U and V bytes interleaved as 16-bit
// lanes (U low), unpacked with the Y bytes inside each 128-bit lane; the
// lane permutes put the four groups of four pairs in order for two whole
// stores. Every load lies inside the row's pixels.
template <bool Stream>
__attribute__((target("avx2"), always_inline)) inline void packStepAvx2(const Ipp8u* py, const Ipp8u* pu, const Ipp8u* pv,
                                                                       Ipp8u* d)
{
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(py));
    const __m256i u = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pu)));
    const __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pv)));
    const __m256i uv = _mm256_or_si256(u, _mm256_slli_epi16(v, 8));
    const __m256i lo = _mm256_unpacklo_epi8(y, uv), hi = _mm256_unpackhi_epi8(y, uv);
    __m256i* out = reinterpret_cast<__m256i*>(d);
    if constexpr (Stream) {
        _mm256_stream_si256(out, _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_stream_si256(out + 1, _mm256_permute2x128_si256(lo, hi, 0x31));
    } else {
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(lo, hi, 0x31));
    }
}

// Thirty-two pairs a vector with byte permutes: the U and V rows side by
// side in one vector, each 64 output bytes (pairs 0-15, then 16-31) one
// permute of it and the Y row. A processor without the permutes takes the
// AVX2 steps.
struct PackPicks
{
    alignas(64) Ipp8u lo[64], hi[64];
    constexpr PackPicks() : lo(), hi()
    {
        for (int k = 0; k < 64; ++k) {
            const int pair = k / 4, at[4] = {2 * pair, 64 + pair, 2 * pair + 1, 96 + pair};
            lo[k] = Ipp8u(at[k % 4]);
            hi[k] = Ipp8u(at[k % 4] + (k % 2 ? 16 : 32));
        }
    }
};
inline constexpr PackPicks kPackPicks;

template <bool Stream>
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void packStepVbmi(const Ipp8u* py, const Ipp8u* pu,
                                                                                             const Ipp8u* pv, Ipp8u* d)
{
    const __m512i y = _mm512_loadu_si512(py);
    // Masked forms, as GCC 12 warns of the plain ones' undefined lanes.
    const __m512i uv = _mm512_mask_broadcast_i64x4(_mm512_maskz_loadu_epi64(0x0F, pu), 0xF0,
                                                   _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pv)));
    const __m512i first = _mm512_permutex2var_epi8(y, _mm512_load_si512(kPackPicks.lo), uv);
    const __m512i second = _mm512_permutex2var_epi8(y, _mm512_load_si512(kPackPicks.hi), uv);
    if constexpr (Stream) {
        _mm512_stream_si512(reinterpret_cast<__m512i*>(d), first);
        _mm512_stream_si512(reinterpret_cast<__m512i*>(d + 64), second);
    } else {
        _mm512_storeu_si512(d, first);
        _mm512_storeu_si512(d + 64, second);
    }
}
#endif

// The vector steps of one row, two vectors of i_vector pairs a step;
// returns the pairs done. Streamed, the steps start at the output's first
// 64-byte boundary, the pairs before it going the plain way. Inlined into
// each instruction set's row, where its step is inlined in turn.
template <bool Stream, typename Step>
__attribute__((always_inline)) inline std::ptrdiff_t packSteps(const Ipp8u* py, const Ipp8u* pu, const Ipp8u* pv, Ipp8u* d, std::ptrdiff_t pairs,
                                std::ptrdiff_t i_vector, Step step)
{
    std::ptrdiff_t i = 0;
    if constexpr (Stream) {
        i = std::ptrdiff_t((-reinterpret_cast<std::uintptr_t>(d) & 63) / 4);
        packPairs(py, pu, pv, d, 0, i);
    }
    // No software prefetch: measured against cv::merge with each side
    // starting from memory, asking for the three rows 2-8 KB ahead made the
    // streamed pack 5-15 % slower.
    for (; i + 2 * i_vector <= pairs; i += 2 * i_vector) {
        step(py + 2 * i, pu + i, pv + i, d + 4 * i);
        step(py + 2 * i + 2 * i_vector, pu + i + i_vector, pv + i + i_vector, d + 4 * i + 4 * i_vector);
    }
    return i;
}

#ifdef __x86_64__
template <bool Stream>
__attribute__((target("avx2"))) inline std::ptrdiff_t packRowAvx2(const Ipp8u* py, const Ipp8u* pu, const Ipp8u* pv,
                                                                  Ipp8u* d, std::ptrdiff_t pairs)
{
    return packSteps<Stream>(py, pu, pv, d, pairs, 16, packStepAvx2<Stream>);
}

template <bool Stream>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline std::ptrdiff_t packRowVbmi(const Ipp8u* py, const Ipp8u* pu,
                                                                                        const Ipp8u* pv, Ipp8u* d,
                                                                                        std::ptrdiff_t pairs)
{
    return packSteps<Stream>(py, pu, pv, d, pairs, 32, packStepVbmi<Stream>);
}
#endif

// One row of the pack in instruction set I. With i_stream the vector
// steps' stores bypass the cache, where the output starts on a pair's
// four-byte boundary and the row holds a whole step past its first 64-byte
// boundary. Returns whether any store did.
template <Isa I>
inline bool packRow(const Ipp8u* py, const Ipp8u* pu, const Ipp8u* pv, Ipp8u* d, std::ptrdiff_t pairs, bool i_stream)
{
    std::ptrdiff_t i = 0;
    bool streamed = false;
#ifdef __x86_64__
    if constexpr (I != Isa::Baseline) {
        const bool permutes = I == Isa::Avx512 && hasAvx512vbmi();
        const std::ptrdiff_t step = permutes ? 64 : 32;
        streamed = i_stream && reinterpret_cast<std::uintptr_t>(d) % 4 == 0 && 16 + step <= pairs;
        if (permutes)
            i = streamed ? packRowVbmi<true>(py, pu, pv, d, pairs) : packRowVbmi<false>(py, pu, pv, d, pairs);
        else
            i = streamed ? packRowAvx2<true>(py, pu, pv, d, pairs) : packRowAvx2<false>(py, pu, pv, d, pairs);
    }
#else
    (void)i_stream;
#endif
    packPairs(py, pu, pv, d, i, pairs);
    return streamed;
}

// i_stream: whether the rows' vector stores may bypass the cache (the entry
// point asks packStreams; the tests force either way).
inline IppStatus planesToYuv422(const Ipp8u* const src[3], const int srcStep[3], Ipp8u* dst, int dstStep, IppiSize roi,
                                bool i_stream)
{
    if (IppStatus st = checkImage(roi, src, srcStep, dst))
        return st;
    if (IppStatus st = checkImage(roi, src[0], src[1], src[2]))
        return st;
    if (!planeStepsHold(srcStep, roi) || !stepHolds(dstStep, roi, 2))
        return ippStsStepErr;
    const std::ptrdiff_t pairs = roi.width / 2;
    onWidestIsa([&](auto isa) {
        bool streamed = false;
        for (int y = 0; y < roi.height; ++y) {
            const Ipp8u* py = rowAt(src[0], srcStep[0], y);
            Ipp8u* d = rowAt(dst, dstStep, y);
            streamed |= packRow<decltype(isa)::value>(py, rowAt(src[1], srcStep[1], y), rowAt(src[2], srcStep[2], y), d,
                                                     pairs, i_stream);
            if (roi.width & 1) {
                d[4 * pairs] = py[2 * pairs];
                d[4 * pairs + 1] = 128;
            }
        }
#ifdef __x86_64__
        // Streamed stores are weakly ordered: the caller may hand the
        // frame to another thread as soon as this returns.
        if (streamed)
            _mm_sfence();
#endif
    });
    return ippStsNoErr;
}

} // namespace ippkit

#endif

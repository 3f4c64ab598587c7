#ifndef IPP_SRC_YUV_H
#define IPP_SRC_YUV_H

// Planar YUV to packed RGB with the analogue coefficients
//   R = Y + 1.140 V',  G = Y - 0.394 U' - 0.581 V',  B = Y + 2.032 U'
// (U' = U - 128, V' = V - 128), rounded half up and saturated.
//
// Y is an integer, so round(Y + c) = Y + round(c): each chroma sample gives
// three exact integer offsets, floor((1000 c + 500) / 1000), and a pixel is
// Y plus its offset, saturated. The offsets are worked out once per chroma
// sample (for 4:2:0 once per pair of rows) in strips that stay in L1; the
// pixel pass is a 16-bit add and a saturating pack.
#include "cpu.h"
#include "image.h"

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

// floor(n / 1000) for |n| < 300000.
inline int floorDiv1000(int n) { return (n + 300000) / 1000 - 300; }

inline Ipp8u saturateByte(int v) { return static_cast<Ipp8u>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Chroma offsets of one strip: count samples.
struct ChromaStrip
{
    static constexpr int Samples = 256;
    alignas(32) Ipp16s r[Samples];
    alignas(32) Ipp16s g[Samples];
    alignas(32) Ipp16s b[Samples];
};

inline void chromaOffsets(const Ipp8u* u, const Ipp8u* v, ChromaStrip& s, int from, int count)
{
    for (int i = from; i < count; ++i) {
        const int du = u[i] - 128, dv = v[i] - 128;
        s.r[i] = static_cast<Ipp16s>(floorDiv1000(1140 * dv + 500));
        s.g[i] = static_cast<Ipp16s>(floorDiv1000(-394 * du - 581 * dv + 500));
        s.b[i] = static_cast<Ipp16s>(floorDiv1000(2032 * du + 500));
    }
}

// Pixel i takes chroma sample i / 2, so an odd last pixel takes its pair's.
inline void applyOffsets(const Ipp8u* y, const ChromaStrip& s, Ipp8u* rgb, int from, int pixels)
{
    for (int i = from; i < pixels; ++i) {
        rgb[3 * i] = saturateByte(y[i] + s.r[i >> 1]);
        rgb[3 * i + 1] = saturateByte(y[i] + s.g[i >> 1]);
        rgb[3 * i + 2] = saturateByte(y[i] + s.b[i >> 1]);
    }
}

#ifdef __x86_64__
// Sixteen chroma samples at a time. The sums are integers (plus one half)
// below 2^20, exact in float; floor((n + 300000.5) / 1000) lies at least
// 0.0005 from an integer, far more than the error of the float product, so
// the truncating conversion is exact.
__attribute__((target("avx2"), always_inline)) inline __m256i offsets16Avx2(__m256 lo, __m256 hi)
{
    const __m256 thousandth = _mm256_set1_ps(0.001f);
    const __m256i a = _mm256_cvttps_epi32(_mm256_mul_ps(lo, thousandth));
    const __m256i b = _mm256_cvttps_epi32(_mm256_mul_ps(hi, thousandth));
    // packs works per 128-bit half; the permute puts the halves in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
    return _mm256_sub_epi16(packed, _mm256_set1_epi16(300));
}

__attribute__((target("avx2"), always_inline)) inline __m256 bytes8Avx2(const Ipp8u* p)
{
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

__attribute__((target("avx2"))) inline int chromaOffsetsAvx2(const Ipp8u* u, const Ipp8u* v, ChromaStrip& s, int count)
{
    // The constants fold the 128 of U' and V', the 500 and the 300000.
    const __m256 kR = _mm256_set1_ps(1140.0f), cR = _mm256_set1_ps(154580.5f);
    const __m256 kGu = _mm256_set1_ps(-394.0f), kGv = _mm256_set1_ps(-581.0f), cG = _mm256_set1_ps(425300.5f);
    const __m256 kB = _mm256_set1_ps(2032.0f), cB = _mm256_set1_ps(40404.5f);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256 u0 = bytes8Avx2(u + i), u1 = bytes8Avx2(u + i + 8);
        const __m256 v0 = bytes8Avx2(v + i), v1 = bytes8Avx2(v + i + 8);
        const __m256i r = offsets16Avx2(_mm256_add_ps(_mm256_mul_ps(v0, kR), cR), _mm256_add_ps(_mm256_mul_ps(v1, kR), cR));
        const __m256i g = offsets16Avx2(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(u0, kGu), _mm256_mul_ps(v0, kGv)), cG),
                                        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(u1, kGu), _mm256_mul_ps(v1, kGv)), cG));
        const __m256i b = offsets16Avx2(_mm256_add_ps(_mm256_mul_ps(u0, kB), cB), _mm256_add_ps(_mm256_mul_ps(u1, kB), cB));
        _mm256_store_si256(reinterpret_cast<__m256i*>(s.r + i), r);
        _mm256_store_si256(reinterpret_cast<__m256i*>(s.g + i), g);
        _mm256_store_si256(reinterpret_cast<__m256i*>(s.b + i), b);
    }
    return i;
}

// The byte shuffles that interleave sixteen R, G and B bytes per 128-bit
// half into 48 bytes of RGB: output byte k of block t (k = 16 t + j) is
// channel k % 3 of pixel k / 3; a negative index clears the byte.
struct InterleaveMasks
{
    alignas(32) signed char m[3][3][32];
    constexpr InterleaveMasks() : m()
    {
        for (int t = 0; t < 3; ++t)
            for (int c = 0; c < 3; ++c)
                for (int j = 0; j < 32; ++j) {
                    const int k = 16 * t + j % 16;
                    m[t][c][j] = static_cast<signed char>(k % 3 == c ? k / 3 : -128);
                }
    }
};
inline constexpr InterleaveMasks kInterleave{};

__attribute__((target("avx2"), always_inline)) inline __m256i channel32Avx2(__m256i yLo, __m256i yHi, const Ipp16s* d)
{
    // yLo holds pixels 0-7 | 16-23 and yHi 8-15 | 24-31 as 16-bit lanes;
    // doubling each offset lines the 16 samples up with them in the same
    // order, and the pack gives pixels 0-15 | 16-31.
    const __m256i offsets = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    const __m256i lo = _mm256_adds_epi16(yLo, _mm256_unpacklo_epi16(offsets, offsets));
    const __m256i hi = _mm256_adds_epi16(yHi, _mm256_unpackhi_epi16(offsets, offsets));
    return _mm256_packus_epi16(lo, hi);
}

__attribute__((target("avx2"), always_inline)) inline __m256i interleaveBlockAvx2(__m256i r, __m256i g, __m256i b, int t)
{
    const __m256i* mask = reinterpret_cast<const __m256i*>(kInterleave.m[t]);
    return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(r, _mm256_load_si256(mask)),
                                           _mm256_shuffle_epi8(g, _mm256_load_si256(mask + 1))),
                           _mm256_shuffle_epi8(b, _mm256_load_si256(mask + 2)));
}

// A byte shuffle that puts bytes a, b, c and d of each 128-bit half into the
// low bytes of its four 32-bit lanes and clears the rest.
__attribute__((target("avx2"), always_inline)) inline __m256i spreadBytesAvx2(int a, int b, int c, int d)
{
    const auto w = [](int i) { return int(0x80808000u | unsigned(i)); };
    return _mm256_setr_epi32(w(a), w(b), w(c), w(d), w(a), w(b), w(c), w(d));
}

// Thirty-two pixels' R, G and B bytes (pixels 0-15 in the low halves, 16-31
// in the high ones) as 96 bytes of RGB.
__attribute__((target("avx2"), always_inline)) inline void storeRgb32Avx2(__m256i r, __m256i g, __m256i b, Ipp8u* rgb)
{
    // Each half gives 48 output bytes: the low halves bytes 0-47, the high
    // halves bytes 48-95.
    const __m256i o0 = interleaveBlockAvx2(r, g, b, 0);
    const __m256i o1 = interleaveBlockAvx2(r, g, b, 1);
    const __m256i o2 = interleaveBlockAvx2(r, g, b, 2);
    __m256i* out = reinterpret_cast<__m256i*>(rgb);
    _mm256_storeu_si256(out, _mm256_permute2x128_si256(o0, o1, 0x20));
    _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(o2, o0, 0x30));
    _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(o1, o2, 0x31));
}

// Thirty-two pixels at a time; returns the pixels done.
__attribute__((target("avx2"))) inline int applyOffsetsAvx2(const Ipp8u* y, const ChromaStrip& s, Ipp8u* rgb, int pixels)
{
    const __m256i zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + 32 <= pixels; x += 32) {
        const __m256i luma = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + x));
        const __m256i yLo = _mm256_unpacklo_epi8(luma, zero), yHi = _mm256_unpackhi_epi8(luma, zero);
        storeRgb32Avx2(channel32Avx2(yLo, yHi, s.r + x / 2), channel32Avx2(yLo, yHi, s.g + x / 2),
                       channel32Avx2(yLo, yHi, s.b + x / 2), rgb + 3 * x);
    }
    return x;
}
#endif

// One strip of pixels [x0, x0 + n) of one chroma row, for one or two rows
// of luma (rgb1 null: one).
inline void yuvStrip(bool avx2, const Ipp8u* u, const Ipp8u* v, const Ipp8u* y0, Ipp8u* rgb0, const Ipp8u* y1, Ipp8u* rgb1,
                     int n, ChromaStrip& s)
{
    const int samples = (n + 1) / 2;
    int c = 0, p0 = 0, p1 = 0;
#ifdef __x86_64__
    if (avx2) {
        c = chromaOffsetsAvx2(u, v, s, samples);
        p0 = applyOffsetsAvx2(y0, s, rgb0, n);
        if (rgb1)
            p1 = applyOffsetsAvx2(y1, s, rgb1, n);
    }
#endif
    chromaOffsets(u, v, s, c, samples);
    applyOffsets(y0, s, rgb0, p0, n);
    if (rgb1)
        applyOffsets(y1, s, rgb1, p1, n);
}

// ChromaRowShift 1: one chroma row serves two image rows (4:2:0); 0: every
// row has its own (4:2:2).
template <int ChromaRowShift>
IppStatus yuvToRgb(const Ipp8u* const src[3], const int srcStep[3], Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, src, srcStep, dst))
        return st;
    if (IppStatus st = checkImage(roi, src[0], src[1], src[2]))
        return st;
    const IppiSize chroma = {(roi.width + 1) / 2, roi.height};
    if (!stepHolds(srcStep[0], roi, 1) || !stepHolds(srcStep[1], chroma, 1) || !stepHolds(srcStep[2], chroma, 1)
        || !stepHolds(dstStep, roi, 3))
        return ippStsStepErr;
    const bool avx2 = widestIsa() != Isa::Baseline;
    ChromaStrip strip;
    constexpr int rowsPerChroma = 1 << ChromaRowShift;
    for (int row = 0; row < roi.height; row += rowsPerChroma) {
        const int c = row >> ChromaRowShift;
        const bool pair = rowsPerChroma == 2 && row + 1 < roi.height;
        for (int x0 = 0; x0 < roi.width; x0 += 2 * ChromaStrip::Samples) {
            const int n = roi.width - x0 < 2 * ChromaStrip::Samples ? roi.width - x0 : 2 * ChromaStrip::Samples;
            yuvStrip(avx2, rowAt(src[1], srcStep[1], c) + x0 / 2, rowAt(src[2], srcStep[2], c) + x0 / 2,
                     rowAt(src[0], srcStep[0], row) + x0, rowAt(dst, dstStep, row) + 3 * x0,
                     pair ? rowAt(src[0], srcStep[0], row + 1) + x0 : nullptr,
                     pair ? rowAt(dst, dstStep, row + 1) + 3 * x0 : nullptr, n, strip);
        }
    }
    return ippStsNoErr;
}

inline IppStatus swapChannels3(Ipp8u* data, int step, IppiSize roi, const int order[3])
{
    if (IppStatus st = checkImage(roi, data, order))
        return st;
    for (int i = 0; i < 3; ++i)
        if (order[i] < 0 || order[i] > 2)
            return ippStsChannelOrderErr;
    if (!stepHolds(step, roi, 3))
        return ippStsStepErr;
    const int o0 = order[0], o1 = order[1], o2 = order[2];
    for (int y = 0; y < roi.height; ++y) {
        Ipp8u* p = rowAt(data, step, y);
        for (int x = 0; x < roi.width; ++x) {
            Ipp8u* px = p + 3 * x;
            const Ipp8u old[3] = {px[0], px[1], px[2]};
            px[0] = old[o0];
            px[1] = old[o1];
            px[2] = old[o2];
        }
    }
    return ippStsNoErr;
}

} // namespace ippkit

#endif

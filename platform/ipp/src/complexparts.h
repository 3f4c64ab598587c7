#ifndef IPP_SRC_COMPLEXPARTS_H
#define IPP_SRC_COMPLEXPARTS_H

// Logarithm, modulus and phase of float images, and float to byte level
// reduction. Written by hand: cv::log and cv::phase approximate. Their
// loops are scalar calls or intrinsics, so the elements they take one at a
// time go through loadElement and storeElement on every row: rows off the
// element grid need it, and on the grid it compiles to the same moves.
#include "cpu.h"
#include "image.h"
#include "offgrid.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ippkit {

inline IppStatus lnInPlace(Ipp32f* data, int step, IppiSize roi)
{
    bool zero = false;
    bool negative = false;
    const int width = roi.width;
    const IppStatus st = forRowsInPlace(data, step, 4, roi, [&](Ipp32f* row) {
        for (int x = 0; x < width; ++x) {
            const float v = loadElement(row + x);
            zero |= v == 0.0f;
            negative |= v < 0.0f;
            storeElement(row + x, std::log(v));
        }
    });
    if (st != ippStsNoErr)
        return st;
    return negative ? ippStsLnNegArg : zero ? ippStsLnZeroArg : ippStsNoErr;
}

template <bool Phase>
IppStatus complexPart(const Ipp32fc* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    const int width = roi.width;
    return forRows(src, srcStep, 8, dst, dstStep, 4, roi, [width](const Ipp32fc* s, Ipp32f* d) {
        // The parts as floats, re before im (a row off the grid holds no
        // Ipp32fc to name a member of).
        const float* f = reinterpret_cast<const float*>(s);
        if (Phase) {
            for (int x = 0; x < width; ++x)
                storeElement(d + x, std::atan2(loadElement(f + 2 * x + 1), loadElement(f + 2 * x)));
        } else {
            int x = 0;
#ifdef __SSE2__
            // sqrtps is the correctly rounded square root, as sqrtf; the
            // scalar call keeps errno handling that stops the loop vectorising.
            for (; x + 4 <= width; x += 4) {
                const __m128 a = _mm_loadu_ps(f + 2 * x);
                const __m128 b = _mm_loadu_ps(f + 2 * x + 4);
                const __m128 re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
                const __m128 im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
                const __m128 sum = _mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im));
                _mm_storeu_ps(d + x, _mm_sqrt_ps(sum));
            }
#endif
            for (; x < width; ++x) {
                const float re = loadElement(f + 2 * x), im = loadElement(f + 2 * x + 1);
                storeElement(d + x, std::sqrt(re * re + im * im));
            }
        }
    });
}

// Sine and cosine of one float in single precision, written without
// branches so that the loops calling it vectorise: the argument is reduced
// by multiples of pi / 4 in three parts (exact for |v| up to kPolarReduced),
// then a polynomial of the octant's remainder.
constexpr float kPolarReduced = 8192.0f;

inline std::uint32_t bitsOf(float v)
{
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline float flipSign(float v, std::uint32_t sign)
{
    const std::uint32_t b = bitsOf(v) ^ sign;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

inline void sinCos(float v, float* sine, float* cosine)
{
    const float a = std::fabs(v);
    int j = static_cast<int>(a * 1.27323954473516f); // 4 / pi
    j = (j + 1) & ~1;
    const float q = static_cast<float>(j);
    const float r = ((a - q * 0.78515625f) - q * 2.4187564849853515625e-4f) - q * 3.77489497744594108e-8f;
    const float z = r * r;
    const float c = ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z - 0.5f * z + 1.0f;
    const float s = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
    const bool swap = (j & 2) != 0;
    const float sv = swap ? c : s;
    const float cv = swap ? s : c;
    // The octant's bit 2 (sine), and that of the octant a quarter turn on
    // (cosine), moved onto the sign bit; the sine's also takes v's sign.
    const std::uint32_t octant = static_cast<std::uint32_t>(j);
    *sine = flipSign(sv, ((octant << 29) ^ bitsOf(v)) & 0x80000000u);
    *cosine = flipSign(cv, ((octant + 2) << 29) & 0x80000000u);
}

// Polar to Cartesian of n pixels into d (2n floats).
inline void polarSpan(const Ipp32f* m, const Ipp32f* p, float* d, int n)
{
    int outside = 0;
#pragma omp simd reduction(| : outside)
    for (int x = 0; x < n; ++x) { // must vectorise
        const float angle = p[x];
        float sine, cosine;
        sinCos(angle, &sine, &cosine);
        d[2 * x] = m[x] * cosine;
        d[2 * x + 1] = m[x] * sine;
        outside |= !(std::fabs(angle) <= kPolarReduced);
    }
    if (!outside)
        return;
    // Angles beyond the reduction's exact range, and NaN, are rare: the
    // library's functions take them.
    for (int x = 0; x < n; ++x)
        if (!(std::fabs(p[x]) <= kPolarReduced)) {
            d[2 * x] = m[x] * std::cos(p[x]);
            d[2 * x + 1] = m[x] * std::sin(p[x]);
        }
}

// The same for rows off the element grid, one pixel at a time: each
// angle takes the branch-free sine and cosine or, beyond its range, the
// library's, as polarSpan's two passes do. Out of line, so that polarSpan's
// loop is compiled as it is alone.
__attribute__((noinline)) inline void polarSpanOffGrid(const Ipp32f* m, const Ipp32f* p, float* d, int n)
{
    for (int x = 0; x < n; ++x) {
        const float angle = loadElement(p + x);
        const float magnitude = loadElement(m + x);
        float sine, cosine;
        if (std::fabs(angle) <= kPolarReduced) {
            sinCos(angle, &sine, &cosine);
        } else {
            cosine = std::cos(angle);
            sine = std::sin(angle);
        }
        storeElement(d + 2 * x, magnitude * cosine);
        storeElement(d + 2 * x + 1, magnitude * sine);
    }
}

inline IppStatus polarToCart(const Ipp32f* magnitude, const Ipp32f* phase, int srcStep, IppiSize roi, Ipp32fc* dst, int dstStep)
{
    if (IppStatus st = checkImage(roi, magnitude, phase, dst))
        return st;
    if (!stepHolds(srcStep, roi, 4) || !stepHolds(dstStep, roi, 8))
        return ippStsStepErr;
    // The polynomial a pixel is arithmetic-bound even at eight lanes: the
    // loop is built for each instruction set the dispatch may pick
    // (ORV_IPP_TARGET caps it), the same operations in each.
    onWidestIsa([&](auto) {
        for (int y = 0; y < roi.height; ++y) {
            const Ipp32f* m = rowAt(magnitude, srcStep, y);
            const Ipp32f* p = rowAt(phase, srcStep, y);
            float* d = reinterpret_cast<float*>(rowAt(dst, dstStep, y));
            if (onGrid<float>(m) && onGrid<float>(p) && onGrid<float>(d))
                polarSpan(m, p, d, roi.width);
            else
                polarSpanOffGrid(m, p, d, roi.width);
        }
    });
    return ippStsNoErr;
}

// One float of [0, 1] onto 0..255 at the full 255 steps: v * 255 rounded
// halves up, clamped, NaN as 0.
inline Ipp8u fullLevel(float v)
{
    const float scaled = v * 255.0f + 0.5f;
    // The comparisons are false for NaN, which therefore lands on 0.
    if (!(scaled >= 1.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<Ipp8u>(static_cast<int>(scaled));
}

inline IppStatus reduceBits(const Ipp32f* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, int noise,
                            IppiDitherType dtype, int levels)
{
    if (noise != 0 || dtype != ippDitherNone || levels < 2 || levels > 256)
        return ippStsBadArgErr;
    const int width = roi.width;
    if (levels >= 255)
        return forRows(src, srcStep, 4, dst, dstStep, 1, roi, [width](const Ipp32f* s, Ipp8u* d) {
            int x = 0;
#ifdef __SSE2__
            // The same steps as fullLevel: maxps gives its second operand for
            // a NaN, so NaN lands on 0; the truncation then matches the cast.
            const __m128 scale = _mm_set1_ps(255.0f);
            const __m128 half = _mm_set1_ps(0.5f);
            const __m128 zero = _mm_setzero_ps();
            for (; x + 16 <= width; x += 16) {
                __m128i q[4];
                for (int k = 0; k < 4; ++k) {
                    __m128 v = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(s + x + 4 * k), scale), half);
                    v = _mm_min_ps(_mm_max_ps(v, zero), scale);
                    q[k] = _mm_cvttps_epi32(v);
                }
                const __m128i lo = _mm_packs_epi32(q[0], q[1]);
                const __m128i hi = _mm_packs_epi32(q[2], q[3]);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(lo, hi));
            }
#endif
            for (; x < width; ++x)
                d[x] = fullLevel(loadElement(s + x));
        });
    const float steps = static_cast<float>(levels - 1);
    const float spacing = 255.0f / steps;
    return forRows(src, srcStep, 4, dst, dstStep, 1, roi, [=](const Ipp32f* s, Ipp8u* d) {
        for (int x = 0; x < width; ++x) {
            const float v = loadElement(s + x);
            if (!(v > 0.0f)) {
                d[x] = 0;
                continue;
            }
            const float level = std::floor((v >= 1.0f ? 1.0f : v) * steps + 0.5f);
            d[x] = fullLevel(level * spacing / 255.0f);
        }
    });
}

} // namespace ippkit

#endif

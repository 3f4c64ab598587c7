#ifndef IPP_SRC_MINMAX_H
#define IPP_SRC_MINMAX_H

// Smallest and largest value of a region, per channel. Written by hand: the
// float form skips NaN, which cv::minMaxLoc does not promise.
#include "cpu.h"
#include "image.h"
#include "offgrid.h"

#include <cmath>
#include <cstddef>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

#ifdef __x86_64__
// Smallest and largest of 32-byte vectors of T.
template <typename T> struct MinMaxLanes;
template <> struct MinMaxLanes<Ipp8u>
{
    __attribute__((target("avx2"), always_inline)) static __m256i lower(__m256i a, __m256i b) { return _mm256_min_epu8(a, b); }
    __attribute__((target("avx2"), always_inline)) static __m256i upper(__m256i a, __m256i b) { return _mm256_max_epu8(a, b); }
};
template <> struct MinMaxLanes<Ipp16u>
{
    __attribute__((target("avx2"), always_inline)) static __m256i lower(__m256i a, __m256i b) { return _mm256_min_epu16(a, b); }
    __attribute__((target("avx2"), always_inline)) static __m256i upper(__m256i a, __m256i b) { return _mm256_max_epu16(a, b); }
};
template <> struct MinMaxLanes<Ipp16s>
{
    __attribute__((target("avx2"), always_inline)) static __m256i lower(__m256i a, __m256i b) { return _mm256_min_epi16(a, b); }
    __attribute__((target("avx2"), always_inline)) static __m256i upper(__m256i a, __m256i b) { return _mm256_max_epi16(a, b); }
};

// One row, 64 bytes a step into two pairs of running vectors; returns the
// pixels done and folds their extremes into a and b. The vectoriser's own
// loop takes 16 bytes a step, and its pace then hung on where the linker
// put it (one step a cycle when the loop's jump crossed a 64-byte line).
template <typename T>
__attribute__((target("avx2"))) inline int minMaxRowAvx2(const T* row, int width, T& a, T& b)
{
    using L = MinMaxLanes<T>;
    constexpr int kStep = 64 / int(sizeof(T));
    if (width < kStep)
        return 0;
    const auto* p = reinterpret_cast<const __m256i*>(row);
    __m256i lo0 = _mm256_loadu_si256(p), lo1 = _mm256_loadu_si256(p + 1);
    __m256i hi0 = lo0, hi1 = lo1;
    int x = kStep;
    for (; x + kStep <= width; x += kStep) {
        const auto* q = reinterpret_cast<const __m256i*>(row + x);
        const __m256i v0 = _mm256_loadu_si256(q), v1 = _mm256_loadu_si256(q + 1);
        lo0 = L::lower(lo0, v0);
        lo1 = L::lower(lo1, v1);
        hi0 = L::upper(hi0, v0);
        hi1 = L::upper(hi1, v1);
    }
    alignas(32) T lanes[2][kStep / 2];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[0]), L::lower(lo0, lo1));
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[1]), L::upper(hi0, hi1));
    for (int i = 0; i < kStep / 2; ++i) {
        a = lanes[0][i] < a ? lanes[0][i] : a;
        b = lanes[1][i] > b ? lanes[1][i] : b;
    }
    return x;
}
#endif

// The extremes of a region with rows off the element grid, element by
// element: integers have one extreme whatever the order they are seen in.
// Out of line, and with extremes of its own, so that the row loops below
// are compiled as they are alone (their running extremes stay in registers).
template <typename T, int Channels>
__attribute__((noinline, cold)) void minMaxIntOffGrid(const T* src, int step, IppiSize roi, T* pMin, T* pMax)
{
    T mn[Channels];
    T mx[Channels];
    for (int c = 0; c < Channels; ++c) {
        mn[c] = std::numeric_limits<T>::max();
        mx[c] = std::numeric_limits<T>::lowest();
    }
    for (int y = 0; y < roi.height; ++y) {
        const T* row = rowAt(src, step, y);
        for (int x = 0; x < roi.width; ++x)
            for (int c = 0; c < Channels; ++c) {
                const T v = loadElement(row + x * Channels + c);
                mn[c] = v < mn[c] ? v : mn[c];
                mx[c] = v > mx[c] ? v : mx[c];
            }
    }
    for (int c = 0; c < Channels; ++c) {
        pMin[c] = mn[c];
        pMax[c] = mx[c];
    }
}

template <typename T, int Channels>
IppStatus minMaxInt(const T* src, int step, IppiSize roi, T* pMin, T* pMax)
{
    if (IppStatus st = checkImage(roi, src, pMin, pMax))
        return st;
    if (!stepHolds(step, roi, Channels * int(sizeof(T))))
        return ippStsStepErr;
    if (!rowsOnGrid(src, step)) {
        minMaxIntOffGrid<T, Channels>(src, step, roi, pMin, pMax);
        return ippStsNoErr;
    }
    T mn[Channels];
    T mx[Channels];
    for (int c = 0; c < Channels; ++c) {
        mn[c] = std::numeric_limits<T>::max();
        mx[c] = std::numeric_limits<T>::lowest();
    }
    const int width = roi.width;
    for (int y = 0; y < roi.height; ++y) {
        const T* row = rowAt(src, step, y);
        if (Channels == 1) {
            T a = mn[0];
            T b = mx[0];
            int done = 0;
#ifdef __x86_64__
            if constexpr (sizeof(T) <= 2)
                if (widestIsa() != Isa::Baseline)
                    done = minMaxRowAvx2(row, width, a, b);
#endif
#pragma omp simd reduction(min : a) reduction(max : b)
            for (int x = done; x < width; ++x) {
                a = row[x] < a ? row[x] : a;
                b = row[x] > b ? row[x] : b;
            }
            mn[0] = a;
            mx[0] = b;
        } else {
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < Channels; ++c) {
                    const T v = row[x * Channels + c];
                    mn[c] = v < mn[c] ? v : mn[c];
                    mx[c] = v > mx[c] ? v : mx[c];
                }
        }
    }
    for (int c = 0; c < Channels; ++c) {
        pMin[c] = mn[c];
        pMax[c] = mx[c];
    }
    return ippStsNoErr;
}

// Folds n values' extremes from lo and hi into a and b: a NaN fails both
// comparisons and keeps the running values. The values are loaded as bytes,
// for the tail of a row off the element grid; written as one expression, so
// that it still compiles to minss/maxss (a value held in a local first went
// through integer moves and cmov, 5 instructions more a row).
template <typename T>
inline void foldExtremes(const T* lo, const T* hi, std::size_t n, T& a, T& b)
{
    for (std::size_t i = 0; i < n; ++i) {
        a = loadElement(lo + i) < a ? loadElement(lo + i) : a;
        b = loadElement(hi + i) > b ? loadElement(hi + i) : b;
    }
}

#ifdef __x86_64__
// 512-bit vectors of float or double for the extremes below. The
// zero-masked forms with every lane set are the plain instructions (GCC 12
// warns about the undefined source of the unmasked ones).
template <typename T> struct WideLanes;
template <> struct WideLanes<float>
{
    using V = __m512;
    static constexpr int kLanes = 16;
    static constexpr __mmask16 kAll = 0xFFFF;
    __attribute__((target("avx512f"), always_inline)) static V fill(float v) { return _mm512_set1_ps(v); }
    __attribute__((target("avx512f"), always_inline)) static V load(const float* p) { return _mm512_loadu_ps(p); }
    __attribute__((target("avx512f"), always_inline)) static V lower(V v, V acc) { return _mm512_maskz_min_ps(kAll, v, acc); }
    __attribute__((target("avx512f"), always_inline)) static V upper(V v, V acc) { return _mm512_maskz_max_ps(kAll, v, acc); }
    __attribute__((target("avx512f"), always_inline)) static void store(float* p, V v) { _mm512_store_ps(p, v); }
};
template <> struct WideLanes<double>
{
    using V = __m512d;
    static constexpr int kLanes = 8;
    static constexpr __mmask8 kAll = 0xFF;
    __attribute__((target("avx512f"), always_inline)) static V fill(double v) { return _mm512_set1_pd(v); }
    __attribute__((target("avx512f"), always_inline)) static V load(const double* p) { return _mm512_loadu_pd(p); }
    __attribute__((target("avx512f"), always_inline)) static V lower(V v, V acc) { return _mm512_maskz_min_pd(kAll, v, acc); }
    __attribute__((target("avx512f"), always_inline)) static V upper(V v, V acc) { return _mm512_maskz_max_pd(kAll, v, acc); }
    __attribute__((target("avx512f"), always_inline)) static void store(double* p, V v) { _mm512_store_pd(p, v); }
};

// The extremes with AVX-512: four vectors a step into four pairs of
// running vectors (on a frame past the cache a little ahead of one or two
// pairs, and well ahead of the 128-bit row, which reached about two thirds
// of memcpy's pace there), an image without padding (or of one row) as one
// run; the values after the last whole vector fold into a and b one by one.
// min(v, acc) keeps acc for a NaN v, so NaN never enters the vectors.
template <typename T>
__attribute__((target("avx512f"))) inline void minMaxAvx512(const T* src, int step, IppiSize roi, T& a, T& b)
{
    using L = WideLanes<T>;
    constexpr int n = L::kLanes;
    const T inf = std::numeric_limits<T>::infinity();
    typename L::V lo0 = L::fill(inf), lo1 = lo0, lo2 = lo0, lo3 = lo0;
    typename L::V hi0 = L::fill(-inf), hi1 = hi0, hi2 = hi0, hi3 = hi0;
    const bool oneRun = roi.height == 1 || static_cast<long long>(step) == (long long)sizeof(T) * roi.width;
    const std::size_t runLength = oneRun ? std::size_t(roi.width) * std::size_t(roi.height) : std::size_t(roi.width);
    const int runs = oneRun ? 1 : roi.height;
    for (int y = 0; y < runs; ++y) {
        const T* p = rowAt(src, step, y);
        std::size_t x = 0;
        for (; x + 4 * n <= runLength; x += 4 * n) {
            const typename L::V v0 = L::load(p + x), v1 = L::load(p + x + n);
            const typename L::V v2 = L::load(p + x + 2 * n), v3 = L::load(p + x + 3 * n);
            lo0 = L::lower(v0, lo0);
            hi0 = L::upper(v0, hi0);
            lo1 = L::lower(v1, lo1);
            hi1 = L::upper(v1, hi1);
            lo2 = L::lower(v2, lo2);
            hi2 = L::upper(v2, hi2);
            lo3 = L::lower(v3, lo3);
            hi3 = L::upper(v3, hi3);
        }
        for (; x + n <= runLength; x += n) {
            const typename L::V v = L::load(p + x);
            lo0 = L::lower(v, lo0);
            hi0 = L::upper(v, hi0);
        }
        foldExtremes(p + x, p + x, runLength - x, a, b);
    }
    lo0 = L::lower(L::lower(lo2, lo0), L::lower(lo3, lo1));
    hi0 = L::upper(L::upper(hi2, hi0), L::upper(hi3, hi1));
    alignas(64) T la[n], lb[n];
    L::store(la, lo0);
    L::store(lb, hi0);
    foldExtremes(la, lb, n, a, b);
}
#endif

// The same in 128-bit vectors, row by row.
inline void minMax32fRows(const float* src, int step, IppiSize roi, float& a, float& b)
{
    const int width = roi.width;
#ifdef __SSE2__
    // minps(v, acc) is v < acc ? v : acc: a NaN in v keeps acc. Accumulators
    // start at the infinities so that an image of infinities keeps them.
    __m128 va = _mm_set1_ps(a);
    __m128 vb = _mm_set1_ps(b);
#endif
    for (int y = 0; y < roi.height; ++y) {
        const float* row = rowAt(src, step, y);
        int x = 0;
#ifdef __SSE2__
        for (; x + 4 <= width; x += 4) {
            const __m128 v = _mm_loadu_ps(row + x);
            va = _mm_min_ps(v, va);
            vb = _mm_max_ps(v, vb);
        }
#endif
        foldExtremes(row + x, row + x, std::size_t(width - x), a, b);
    }
#ifdef __SSE2__
    float la[4];
    float lb[4];
    _mm_storeu_ps(la, va);
    _mm_storeu_ps(lb, vb);
    foldExtremes(la, lb, 4, a, b);
#endif
}

inline IppStatus minMax32f(const float* src, int step, IppiSize roi, float* pMin, float* pMax)
{
    if (IppStatus st = checkImage(roi, src, pMin, pMax))
        return st;
    if (!stepHolds(step, roi, 4))
        return ippStsStepErr;
    float a = std::numeric_limits<float>::infinity();
    float b = -a;
#ifdef __x86_64__
    if (widestIsa() == Isa::Avx512)
        minMaxAvx512(src, step, roi, a, b);
    else
#endif
        minMax32fRows(src, step, roi, a, b);
    // Every value seen lies between the two, so a > b means none was seen.
    if (a > b) {
        a = std::numeric_limits<float>::quiet_NaN();
        b = a;
    }
    *pMin = a;
    *pMax = b;
    return ippStsNoErr;
}

} // namespace ippkit

#endif

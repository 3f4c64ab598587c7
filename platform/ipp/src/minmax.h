#ifndef IPP_SRC_MINMAX_H
#define IPP_SRC_MINMAX_H

// Smallest and largest value of a region, per channel. Written by hand: the
// float form skips NaN, which cv::minMaxLoc does not promise.
#include "cpu.h"
#include "image.h"

#include <cmath>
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

template <typename T, int Channels>
IppStatus minMaxInt(const T* src, int step, IppiSize roi, T* pMin, T* pMax)
{
    if (IppStatus st = checkImage(roi, src, pMin, pMax))
        return st;
    if (!stepHolds(step, roi, Channels * int(sizeof(T))))
        return ippStsStepErr;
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

inline IppStatus minMax32f(const float* src, int step, IppiSize roi, float* pMin, float* pMax)
{
    if (IppStatus st = checkImage(roi, src, pMin, pMax))
        return st;
    if (!stepHolds(step, roi, 4))
        return ippStsStepErr;
    const float inf = std::numeric_limits<float>::infinity();
    float a = inf;
    float b = -inf;
    const int width = roi.width;
#ifdef __SSE2__
    // minps(v, acc) is v < acc ? v : acc: a NaN in v keeps acc. Accumulators
    // start at the infinities so that an image of infinities keeps them.
    __m128 va = _mm_set1_ps(inf);
    __m128 vb = _mm_set1_ps(-inf);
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
        // A NaN fails both comparisons and keeps the running values.
        for (; x < width; ++x) {
            a = row[x] < a ? row[x] : a;
            b = row[x] > b ? row[x] : b;
        }
    }
#ifdef __SSE2__
    float la[4];
    float lb[4];
    _mm_storeu_ps(la, va);
    _mm_storeu_ps(lb, vb);
    for (int i = 0; i < 4; ++i) {
        a = la[i] < a ? la[i] : a;
        b = lb[i] > b ? lb[i] : b;
    }
#endif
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

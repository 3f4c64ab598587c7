#ifndef IPP_SRC_MINMAX_H
#define IPP_SRC_MINMAX_H

// Smallest and largest value of a region, per channel. Written by hand: the
// float form skips NaN, which cv::minMaxLoc does not promise.
#include "image.h"

#include <cmath>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ippkit {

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
#pragma omp simd reduction(min : a) reduction(max : b)
            for (int x = 0; x < width; ++x) {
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

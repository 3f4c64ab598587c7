#ifndef IPP_SRC_EVERY_H
#define IPP_SRC_EVERY_H

// Pixel-wise maximum and minimum of two images into the second. Integers
// go to cv::max / cv::min, whose rule is exact; float keeps its own loop,
// srcDst = src > srcDst ? src : srcDst, which decides what a NaN does (a
// NaN in src keeps srcDst), where OpenCV promises nothing. Steps that are
// no whole number of samples take the loop too.
//
// Loops that must vectorise: everyRow.
#include "arithtwo.h"

#include <opencv2/core.hpp>

namespace ippkit {

template <typename T, bool Max>
inline void everyRow(const T* i_src, T* io_dst, int i_count)
{
#pragma omp simd
    for (int i = 0; i < i_count; ++i) { // must vectorise
        const T s = i_src[i];
        const T d = io_dst[i];
        io_dst[i] = (Max ? s > d : s < d) ? s : d;
    }
}

template <typename T, int Channels, bool Max>
IppStatus every(const T* src, int srcStep, T* srcDst, int srcDstStep, IppiSize roi)
{
    constexpr int pixel = Channels * int(sizeof(T));
    if (IppStatus st = checkPair(src, srcStep, pixel, srcDst, srcDstStep, pixel, roi))
        return st;
    if (!std::is_floating_point<T>::value && cvTakes<T>(srcStep, srcDstStep, srcDstStep)) {
        const cv::Mat a = matOf<T, Channels>(src, srcStep, roi);
        cv::Mat d = matOf<T, Channels>(srcDst, srcDstStep, roi);
        if (Max)
            cv::max(a, d, d);
        else
            cv::min(a, d, d);
        return ippStsNoErr;
    }
    return forRuns(src, srcStep, pixel, srcDst, srcDstStep, pixel, roi,
                   [](const T* s, T* d, int pixels) { everyRow<T, Max>(s, d, pixels * Channels); });
}

} // namespace ippkit

#endif

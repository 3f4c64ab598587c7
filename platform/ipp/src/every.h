#ifndef IPP_SRC_EVERY_H
#define IPP_SRC_EVERY_H

// Pixel-wise maximum and minimum of two images into the second. Integers
// go to cv::max / cv::min, whose rule is exact; float keeps its own loop,
// srcDst = src > srcDst ? src : srcDst, which decides what a NaN does (a
// NaN in src keeps srcDst), where OpenCV promises nothing. Steps that are
// no whole number of samples take the loop too; rows they put off the
// element grid are read and written byte-wise.
//
// Loops that must vectorise: everyRow.
#include "arithtwo.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <cstring>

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

// The same rule for rows off the element grid: a T may not be loaded from
// there directly.
template <typename T, bool Max>
inline void everyRowBytes(const unsigned char* i_src, unsigned char* io_dst, int i_count)
{
    for (int i = 0; i < i_count; ++i) {
        T s, d;
        std::memcpy(&s, i_src + std::size_t(i) * sizeof(T), sizeof(T));
        std::memcpy(&d, io_dst + std::size_t(i) * sizeof(T), sizeof(T));
        const T r = (Max ? s > d : s < d) ? s : d;
        std::memcpy(io_dst + std::size_t(i) * sizeof(T), &r, sizeof(T));
    }
}

template <typename T>
inline bool onGrid(const void* i_row)
{
    return reinterpret_cast<std::uintptr_t>(i_row) % alignof(T) == 0;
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
                   [](const T* s, T* d, int pixels) {
                       if (onGrid<T>(s) && onGrid<T>(d))
                           everyRow<T, Max>(s, d, pixels * Channels);
                       else
                           everyRowBytes<T, Max>(reinterpret_cast<const unsigned char*>(s),
                                                 reinterpret_cast<unsigned char*>(d), pixels * Channels);
                   });
}

} // namespace ippkit

#endif

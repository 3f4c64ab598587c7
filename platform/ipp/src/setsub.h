#ifndef IPP_SRC_SETSUB_H
#define IPP_SRC_SETSUB_H

// Constant sets and subtractions of a constant into a destination. Sets
// write the value's own bits, a continuous image as one block and a view
// row by row: cv::Mat::setTo would take a heap block on every call, and a
// warm frame allocates nothing. The subtractions
// share the rule of the in-place arithmetic family. The float row loop must
// vectorise (marked; checked by the ipp_vectorised test).
#include "arithimage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ippkit {

template <typename T>
IppStatus setConst(T value, T* dst, int step, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, dst))
        return st;
    if (!stepHolds(step, roi, sizeof(T)))
        return ippStsStepErr;
    std::size_t width = static_cast<std::size_t>(roi.width);
    int rows = roi.height;
    // An image without padding is one block: one call to fill it.
    if (static_cast<std::size_t>(step) == width * sizeof(T)) {
        width *= static_cast<std::size_t>(rows);
        rows = 1;
    }
    for (int y = 0; y < rows; ++y) {
        unsigned char* row = reinterpret_cast<unsigned char*>(dst) + static_cast<std::ptrdiff_t>(step) * y;
        if (sizeof(T) == 1) {
            std::memset(row, static_cast<unsigned char>(value), width);
        } else if (reinterpret_cast<std::uintptr_t>(row) % alignof(T) == 0) {
            std::fill_n(reinterpret_cast<T*>(row), width, value);
        } else {
            // A row off the element grid goes byte by byte.
            for (std::size_t x = 0; x < width; ++x)
                std::memcpy(row + x * sizeof(T), &value, sizeof(T));
        }
    }
    return ippStsNoErr;
}

inline IppStatus subConstTo32f(const float* src, int srcStep, float value, float* dst, int dstStep, IppiSize roi)
{
    return forRuns(src, srcStep, 4, dst, dstStep, 4, roi, [value](const float* s, float* d, int pixels) {
#pragma omp simd
        for (int x = 0; x < pixels; ++x) // must vectorise
            d[x] = s[x] - value;
    });
}

} // namespace ippkit

#endif

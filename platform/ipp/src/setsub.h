#ifndef IPP_SRC_SETSUB_H
#define IPP_SRC_SETSUB_H

// Constant sets and subtractions of a constant into a destination. Sets go
// through cv::Mat::setTo (exact for every depth); the subtractions share the
// rule of the in-place arithmetic family. The float row loop must vectorise
// (marked; checked by the ipp_vectorised test).
#include "arithimage.h"

#include <opencv2/core.hpp>

#include <cstring>

namespace ippkit {

template <typename T> struct SetDepth;
template <> struct SetDepth<Ipp8u> { static constexpr int value = CV_8U; };
template <> struct SetDepth<Ipp16u> { static constexpr int value = CV_16U; };
template <> struct SetDepth<Ipp16s> { static constexpr int value = CV_16S; };
template <> struct SetDepth<Ipp32f> { static constexpr int value = CV_32F; };

template <typename T>
IppStatus setConst(T value, T* dst, int step, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, dst))
        return st;
    if (!stepHolds(step, roi, sizeof(T)))
        return ippStsStepErr;
    if (step % int(sizeof(T)) != 0) {
        // cv::Mat wants whole elements per row step; such rows go by hand.
        for (int y = 0; y < roi.height; ++y) {
            unsigned char* row = reinterpret_cast<unsigned char*>(dst) + static_cast<std::ptrdiff_t>(step) * y;
            for (int x = 0; x < roi.width; ++x)
                std::memcpy(row + static_cast<std::size_t>(x) * sizeof(T), &value, sizeof(T));
        }
        return ippStsNoErr;
    }
    cv::Mat d(roi.height, roi.width, SetDepth<T>::value, dst, static_cast<std::size_t>(step));
    d.setTo(cv::Scalar(static_cast<double>(value)));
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

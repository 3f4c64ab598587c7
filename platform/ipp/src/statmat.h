#ifndef IPP_SRC_STATMAT_H
#define IPP_SRC_STATMAT_H

// The region of a reduction as an OpenCV matrix. OpenCV takes only steps of
// whole samples; a region with another step is copied into a compact
// matrix first, which only changes the cost.
#include "arithtwo.h"

#include <opencv2/core.hpp>

#include <cstring>

namespace ippkit {

template <typename T, int Channels>
cv::Mat regionOf(const T* data, int step, IppiSize roi)
{
    if (step % int(sizeof(T)) == 0)
        return matOf<T, Channels>(data, step, roi);
    cv::Mat compact(roi.height, roi.width, CV_MAKETYPE(CvDepth<T>::value, Channels));
    const std::size_t bytes = std::size_t(roi.width) * Channels * sizeof(T);
    for (int y = 0; y < roi.height; ++y)
        std::memcpy(compact.ptr(y), rowAt(data, step, y), bytes);
    return compact;
}

inline cv::Mat maskOf(const Ipp8u* mask, int step, IppiSize roi)
{
    return cv::Mat(roi.height, roi.width, CV_8UC1, const_cast<Ipp8u*>(mask), std::size_t(step));
}

// Pointers, the region, the image's step and the mask's.
template <typename T, int Channels, typename... P>
IppStatus checkMasked(const T* src, int srcStep, const Ipp8u* mask, int maskStep, IppiSize roi, const P*... outputs)
{
    if (IppStatus st = checkImage(roi, src, mask, outputs...))
        return st;
    if (!stepHolds(srcStep, roi, Channels * int(sizeof(T))) || !stepHolds(maskStep, roi, 1))
        return ippStsStepErr;
    return ippStsNoErr;
}

} // namespace ippkit

#endif

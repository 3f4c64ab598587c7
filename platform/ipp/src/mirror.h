#ifndef IPP_SRC_MIRROR_H
#define IPP_SRC_MIRROR_H

// Mirror family through cv::flip, whose codes are 0 for top and bottom, 1
// for left and right and -1 for both. cv::flip reads both pixels of a pair
// before it writes either, so the source may be the destination. A pixel
// goes as its bytes (one element of as many 8-bit channels), so any row
// step in bytes is taken, as cv::Mat takes for 8-bit elements only.
#include "image.h"

#include <opencv2/core.hpp>

namespace ippkit {

inline bool flipCode(IppiAxis axis, int& code)
{
    switch (axis) {
    case ippAxsHorizontal:
        code = 0;
        return true;
    case ippAxsVertical:
        code = 1;
        return true;
    case ippAxsBoth:
        code = -1;
        return true;
    }
    return false;
}

template <typename T, int Channels>
IppStatus mirror(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiAxis axis)
{
    constexpr int pixel = Channels * int(sizeof(T));
    if (IppStatus st = checkPair(src, srcStep, pixel, dst, dstStep, pixel, roi))
        return st;
    int code = 0;
    if (!flipCode(axis, code))
        return ippStsMirrorFlipErr;
    const int type = CV_8UC(pixel);
    const cv::Mat s(roi.height, roi.width, type, const_cast<T*>(src), static_cast<std::size_t>(srcStep));
    cv::Mat d(roi.height, roi.width, type, dst, static_cast<std::size_t>(dstStep));
    cv::flip(s, d, code);
    return ippStsNoErr;
}

} // namespace ippkit

#endif

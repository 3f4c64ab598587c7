// Entry points of the colour conversion family. OpenCV's 8-bit RGB to grey
// is the kit's rule exactly: (4899 R + 9617 G + 1868 B + 8192) >> 14.
#include "image.h"

#include <ipp/ippcc.h>

#include <opencv2/imgproc.hpp>

using namespace ippkit;

namespace {

template <int Channels>
IppStatus rgbToGray(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, src, dst))
        return st;
    if (!stepHolds(srcStep, roi, Channels) || !stepHolds(dstStep, roi, 1))
        return ippStsStepErr;
    const cv::Mat s(roi.height, roi.width, CV_8UC(Channels), const_cast<Ipp8u*>(src), static_cast<std::size_t>(srcStep));
    cv::Mat d(roi.height, roi.width, CV_8UC1, dst, static_cast<std::size_t>(dstStep));
    cv::cvtColor(s, d, Channels == 3 ? cv::COLOR_RGB2GRAY : cv::COLOR_RGBA2GRAY);
    return ippStsNoErr;
}

} // namespace

IppStatus ippiRGBToGray_8u_C3C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return rgbToGray<3>(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiRGBToGray_8u_AC4C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return rgbToGray<4>(pSrc, srcStep, pDst, dstStep, roiSize); }

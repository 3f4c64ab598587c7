// Entry points of the Bayer family: the bilinear conversion over
// cv::cvtColor and the adaptive demosaicing of demosaic.h.
#include "bayer.h"
#include "demosaic.h"
#include "wide.h"

#include <ipp/ippi.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

using namespace ippkit;

namespace {

// OpenCV names a mosaic by the second and third pixels of its second row.
int cvBayerCode(int grid)
{
    switch (grid) {
    case ippiBayerBGGR: return cv::COLOR_BayerRG2RGB;
    case ippiBayerRGGB: return cv::COLOR_BayerBG2RGB;
    case ippiBayerGBRG: return cv::COLOR_BayerGR2RGB;
    default: return cv::COLOR_BayerGB2RGB;
    }
}

template <typename T>
IppStatus cfaToRgb(const T* src, IppiRect roi, IppiSize size, int srcStep, T* dst, int dstStep, int grid, int interpolation)
{
    if (IppStatus st = bayer::checkMosaic(src, roi, size, srcStep, dst, dstStep, grid))
        return st;
    if (interpolation != 0)
        return ippStsBadArgErr;
    const int depth = sizeof(T) == 1 ? CV_8U : CV_16U;
    const cv::Mat whole(size.height, size.width, CV_MAKETYPE(depth, 1), const_cast<T*>(src), std::size_t(srcStep));
    const cv::Mat mosaic = whole(cv::Rect(roi.x, roi.y, roi.width, roi.height));
    cv::Mat out(roi.height, roi.width, CV_MAKETYPE(depth, 3), dst, std::size_t(dstStep));
    cv::cvtColor(mosaic, out, cvBayerCode(bayer::shiftedGrid(grid, roi.x, roi.y)));
    return ippStsNoErr;
}

} // namespace

IppStatus ippiCFAToRGB_8u_C1C3R(const Ipp8u* pSrc, IppiRect srcRoi, IppiSize srcSize, int srcStep, Ipp8u* pDst, int dstStep, IppiBayerGrid grid, int interpolation) { return cfaToRgb(pSrc, srcRoi, srcSize, srcStep, pDst, dstStep, int(grid), interpolation); }
IppStatus ippiCFAToRGB_16u_C1C3R(const Ipp16u* pSrc, IppiRect srcRoi, IppiSize srcSize, int srcStep, Ipp16u* pDst, int dstStep, IppiBayerGrid grid, int interpolation) { return cfaToRgb(pSrc, srcRoi, srcSize, srcStep, pDst, dstStep, int(grid), interpolation); }
IPP_WIDE IppStatus ippiDemosaicAHD_8u_C1C3R(const Ipp8u* pSrc, IppiRect srcRoi, IppiSize srcSize, int srcStep, Ipp8u* pDst, int dstStep, IppiBayerGrid grid, Ipp8u* pTmp, int tmpStep) { return ahd::demosaic(pSrc, srcRoi, srcSize, srcStep, pDst, dstStep, int(grid), pTmp, tmpStep); }
IPP_WIDE IppStatus ippiDemosaicAHD_16u_C1C3R(const Ipp16u* pSrc, IppiRect srcRoi, IppiSize srcSize, int srcStep, Ipp16u* pDst, int dstStep, IppiBayerGrid grid, Ipp16u* pTmp, int tmpStep) { return ahd::demosaic(pSrc, srcRoi, srcSize, srcStep, pDst, dstStep, int(grid), pTmp, tmpStep); }

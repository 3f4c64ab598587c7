// Entry points of RGB <-> HSV: hue, saturation and value in channels 0, 1, 2.
#include "hsv.h"

#include <ipp/ippcc.h>

using namespace ippkit;

// Thin entries over hsvConvert: the template argument gives the channels per pixel and the OpenCV
// code gives the direction. The _FULL codes spread hue over the whole 8-bit range, so 120 degrees
// is stored as 85 and not as 60. Both directions have to use them, or a round trip would shift the
// hue.
IppStatus ippiRGBToHSV_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return hsvConvert<3>(pSrc, srcStep, pDst, dstStep, roiSize, cv::COLOR_RGB2HSV_FULL); }
IppStatus ippiRGBToHSV_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return hsvConvert<4>(pSrc, srcStep, pDst, dstStep, roiSize, cv::COLOR_RGB2HSV_FULL); }
IppStatus ippiHSVToRGB_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return hsvConvert<3>(pSrc, srcStep, pDst, dstStep, roiSize, cv::COLOR_HSV2RGB_FULL); }
IppStatus ippiHSVToRGB_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return hsvConvert<4>(pSrc, srcStep, pDst, dstStep, roiSize, cv::COLOR_HSV2RGB_FULL); }

// Entry points of planar YUV to RGB, and the three-channel swap the decoded
// BGR pictures need.
#include "yuv.h"

#include <ipp/ippcc.h>

using namespace ippkit;

IppStatus ippiYUV420ToRGB_8u_P3C3R(const Ipp8u* const pSrc[3], int srcStep[3], Ipp8u* pDst, int dstStep, IppiSize roiSize) { return yuvToRgb<1>(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiYUV422ToRGB_8u_P3C3R(const Ipp8u* const pSrc[3], int srcStep[3], Ipp8u* pDst, int dstStep, IppiSize roiSize) { return yuvToRgb<0>(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiSwapChannels_8u_C3IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, const int dstOrder[3]) { return swapChannels3(pSrcDst, srcDstStep, roiSize, dstOrder); }

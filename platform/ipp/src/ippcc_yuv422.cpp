// Entry points of packed YUV 4:2:2: to RGB, and to and from three planes.
#include "yuv422.h"
#include "wide.h"

#include <ipp/ippcc.h>

using namespace ippkit;

IPP_WIDE IppStatus ippiYUV422ToRGB_8u_C2C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return yuv422ToRgb(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiYCbCr422_8u_C2P3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst[3], int dstStep[3], IppiSize roiSize) { return yuv422ToPlanes(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiYCbCr422_8u_P3C2R(const Ipp8u* pSrc[3], int srcStep[3], Ipp8u* pDst, int dstStep, IppiSize roiSize) { return planesToYuv422(pSrc, srcStep, pDst, dstStep, roiSize, packStreams(roiSize)); }

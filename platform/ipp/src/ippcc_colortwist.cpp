// Entry points of the colour twist.
#include "colortwist.h"
#include "wide.h"

#include <ipp/ippcc.h>

using namespace ippkit;

// Both entries give the caller's matrix of three rows by four to one template, whose argument is 3
// or 4 for the layout; the four-channel entry has no fourth row.
IPP_WIDE IppStatus ippiColorTwist32f_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp32f twist[3][4]) { return colorTwist<3>(pSrc, srcStep, pDst, dstStep, roiSize, twist); }
IPP_WIDE IppStatus ippiColorTwist32f_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp32f twist[3][4]) { return colorTwist<4>(pSrc, srcStep, pDst, dstStep, roiSize, twist); }

// Entry points of the bitwise complement.
#include "logic.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Forwards the bitwise complement to notImage, giving the channel count (1, 3 or 4) as the
// template argument and returning its status unchanged; the in-place forms take the same path as
// those with a separate destination.
IppStatus ippiNot_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return notImage<1>(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiNot_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return notImage<3>(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiNot_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return notImage<4>(pSrc, srcStep, pDst, dstStep, roiSize); }
// Source and destination are the same pointer and step here, so notImage has to stay correct when
// both images overlap completely.
IppStatus ippiNot_8u_C1IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return notImage<1>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize); }
IppStatus ippiNot_8u_C3IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return notImage<3>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize); }
IppStatus ippiNot_8u_C4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return notImage<4>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize); }

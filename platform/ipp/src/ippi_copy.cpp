// Entry points of the copy family.
#include "copy.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Copies, channel duplication, single-channel fills and channel reordering, each forwarded with
// its status returned as it is. Plain copies share one template on pixel type and channel count,
// while the forms that change the pixel layout have functions of their own.
IppStatus ippiCopy_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return copy<Ipp8u, 1>(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiCopy_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return copy<Ipp8u, 3>(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiCopy_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return copy<Ipp8u, 4>(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiCopy_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize) { return copy<Ipp16u, 1>(pSrc, srcStep, pDst, dstStep, roiSize); }
// Source and destination pixels differ in size: a row of 10 pixels spans 30 bytes in pSrc and 40
// in pDst, so one step cannot be assumed to suit both images. The AC4C3 form has the sizes the
// other way round.
IppStatus ippiCopy_8u_C3AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return copyC3AC4(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiCopy_8u_AC4C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return copyAC4C3(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiDup_8u_C1C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return dup3(pSrc, srcStep, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiDup_8u_C1C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return dup4(pSrc, srcStep, pDst, dstStep, roiSize); }
// No channel index is passed, so the channel is chosen by where pDst points: the image start plus
// 2 sets the third byte of each pixel.
IppStatus ippiSet_8u_C4CR(Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return setChannel<4>(value, pDst, dstStep, roiSize); }
// Works in place, and dstOrder must point to four readable ints, since the bound in the signature
// is not enforced.
IppStatus ippiSwapChannels_8u_C4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, const int dstOrder[4]) { return swapChannels4(pSrcDst, srcDstStep, roiSize, dstOrder); }
IppStatus ippiCopy_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize) { return copy<Ipp16s, 1>(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiCopy_32s_C1R(const Ipp32s* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize) { return copy<Ipp32s, 1>(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiCopy_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize) { return copy<Ipp32f, 1>(pSrc, srcStep, pDst, dstStep, roiSize); }

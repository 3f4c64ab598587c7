// Entry points of the masked copies.
#include "exchange.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Masked copies, all forwarded to copyMasked with the pixel type and channel count fixed at
// compile time. The mask is Ipp8u whatever the pixel type and has its own step, so source,
// destination and mask may each have a different row pitch.
IppStatus ippiCopy_8u_C1MR(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, const Ipp8u* pMask, int maskStep) { return copyMasked<Ipp8u, 1>(pSrc, srcStep, pDst, dstStep, roi, pMask, maskStep); }
// Steps count bytes, not pixels: a region 10 wide needs at least 20 bytes a row in each 16-bit
// image.
IppStatus ippiCopy_16u_C1MR(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roi, const Ipp8u* pMask, int maskStep) { return copyMasked<Ipp16u, 1>(pSrc, srcStep, pDst, dstStep, roi, pMask, maskStep); }
IppStatus ippiCopy_16s_C1MR(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roi, const Ipp8u* pMask, int maskStep) { return copyMasked<Ipp16s, 1>(pSrc, srcStep, pDst, dstStep, roi, pMask, maskStep); }
IppStatus ippiCopy_32s_C1MR(const Ipp32s* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roi, const Ipp8u* pMask, int maskStep) { return copyMasked<Ipp32s, 1>(pSrc, srcStep, pDst, dstStep, roi, pMask, maskStep); }
IppStatus ippiCopy_32f_C1MR(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi, const Ipp8u* pMask, int maskStep) { return copyMasked<Ipp32f, 1>(pSrc, srcStep, pDst, dstStep, roi, pMask, maskStep); }
IppStatus ippiCopy_8u_C3MR(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, const Ipp8u* pMask, int maskStep) { return copyMasked<Ipp8u, 3>(pSrc, srcStep, pDst, dstStep, roi, pMask, maskStep); }
// At four channels of one byte, a region 10 wide spans 40 bytes a row in each image, while
// roi.width stays 10.
IppStatus ippiCopy_8u_C4MR(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, const Ipp8u* pMask, int maskStep) { return copyMasked<Ipp8u, 4>(pSrc, srcStep, pDst, dstStep, roi, pMask, maskStep); }

#ifndef IPP_IPPCC_H
#define IPP_IPPCC_H

#include <ipp/ippi.h>

/* Colour conversions; the ROI and step rules of ippi.h apply.
   Grey is (4899 R + 9617 G + 1868 B + 8192) >> 14, the weights 0.299,
   0.587 and 0.114 in 14-bit fixed point; byte 0 of a pixel is red. */
IPPAPI(IppStatus, ippiRGBToGray_8u_C3C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiRGBToGray_8u_AC4C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))

#endif

// Entry points of the palette family.
#include "palette.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Forwards 8-bit and 16-bit index images alike to lutPalette, where only the type of pSrc differs;
// destination and table are bytes in both, and its status is returned unchanged.
IppStatus ippiLUTPalette_8u24u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u* pTable, int nBitSize) { return lutPalette(pSrc, srcStep, pDst, dstStep, roiSize, pTable, nBitSize); }
IppStatus ippiLUTPalette_16u24u_C1R(const Ipp16u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u* pTable, int nBitSize) { return lutPalette(pSrc, srcStep, pDst, dstStep, roiSize, pTable, nBitSize); }

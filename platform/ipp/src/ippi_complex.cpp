// Entry points of the logarithm, complex modulus and phase, polar to
// Cartesian, and level reduction of float images.
#include "complexparts.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Float and complex image operations forwarded to their templates, together with the buffer query
// for the bit reduction, which is the one function here that decides anything itself.
IppStatus ippiLn_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize) { return lnInPlace(pSrcDst, srcDstStep, roiSize); }
IppStatus ippiMagnitude_32fc32f_C1R(const Ipp32fc* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize) { return complexPart<false>(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiPhase_32fc32f_C1R(const Ipp32fc* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize) { return complexPart<true>(pSrc, srcStep, pDst, dstStep, roiSize); }
// Magnitude and phase share a single srcStep, so both planes must have the same row pitch.
IppStatus ippiPolarToCart_32fc_C1R(const Ipp32f* pSrcMagn, const Ipp32f* pSrcPhase, int srcStep, IppiSize roiSize, Ipp32fc* pDst, int dstStep) { return polarToCart(pSrcMagn, pSrcPhase, srcStep, roiSize, pDst, dstStep); }

// The answer is written only on success; after an error the caller's variable keeps its old value.
IppStatus ippiReduceBitsGetBufferSize(IppChannels ippChan, IppiSize roiSize, int noise, IppiDitherType dtype, int* pBufferSize)
{
    if (pBufferSize == nullptr)
        return ippStsNullPtrErr;
    if (roiSize.width <= 0 || roiSize.height <= 0)
        return ippStsSizeErr;
    // One channel without noise or dither is accepted; ippC3 with a valid region ends here.
    if (ippChan != ippC1 || noise != 0 || dtype != ippDitherNone)
        return ippStsBadArgErr;
    *pBufferSize = 0;
    return ippStsNoErr;
}

// The last parameter, the work buffer, is unnamed and never read, which agrees with the query's
// answer of 0 bytes.
IppStatus ippiReduceBits_32f8u_C1R(const Ipp32f* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, int noise,
                                   IppiDitherType dtype, int levels, Ipp8u*)
{
    return reduceBits(pSrc, srcStep, pDst, dstStep, roiSize, noise, dtype, levels);
}

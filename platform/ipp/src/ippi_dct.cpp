// Entry points of the orthonormal cosine transforms.
#include "cosine.h"

#include <ipp/ippi.h>

using namespace ippkit;
using namespace ippkit::cosine;

// Forwards both transform directions to shared templates and helpers. A caller asks for the sizes,
// initialises a spec for the same roiSize, then passes that spec and a work buffer to the
// transform.
IppStatus ippiDCTFwdGetSize_32f(IppiSize roiSize, int* pSizeSpec, int* pSizeInit, int* pSizeBuf) { return getSize(roiSize, pSizeSpec, pSizeInit, pSizeBuf); }
IppStatus ippiDCTInvGetSize_32f(IppiSize roiSize, int* pSizeSpec, int* pSizeInit, int* pSizeBuf) { return getSize(roiSize, pSizeSpec, pSizeInit, pSizeBuf); }
// The init buffer is unnamed and ignored, so its contents never matter; the magic constant is what
// sets a forward spec apart from an inverse one.
IppStatus ippiDCTFwdInit_32f(IppiDCTFwdSpec_32f* pDCTSpec, IppiSize roiSize, Ipp8u*) { return init(kFwdMagic, pDCTSpec, roiSize); }
IppStatus ippiDCTInvInit_32f(IppiDCTInvSpec_32f* pDCTSpec, IppiSize roiSize, Ipp8u*) { return init(kInvMagic, pDCTSpec, roiSize); }

IppStatus ippiDCTFwd_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const IppiDCTFwdSpec_32f* pDCTSpec,
                             Ipp8u* pBuffer)
{
    return transform<true>(pSrc, srcStep, pDst, dstStep, pDCTSpec, pBuffer);
}

IppStatus ippiDCTInv_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const IppiDCTInvSpec_32f* pDCTSpec,
                             Ipp8u* pBuffer)
{
    // The template flag selects the direction: false here, true for forward.
    return transform<false>(pSrc, srcStep, pDst, dstStep, pDCTSpec, pBuffer);
}

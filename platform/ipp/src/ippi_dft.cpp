// Entry points of the real Fourier transforms and the packed spectrum's
// conversions.
#include "fourier.h"

#include <ipp/ippi.h>

using namespace ippkit;
using namespace ippkit::fourier;

// Gives the public transform and conversion functions their bodies by handing each call to a
// shared routine of the fourier namespace. The DFT and FFT families run the same init, forward and
// inverse, told apart by kDftMagic or kFftMagic, so a spec must be used with the family that
// initialised it. A caller asks for the sizes, initialises the spec, then transforms. The FFT
// functions first turn their two orders into an image size.
IppStatus ippiDFTGetSize_R_32f(IppiSize roiSize, int flag, IppHintAlgorithm, int* pSizeSpec, int* pSizeInit, int* pSizeBuf)
{
    return getSize(roiSize, flag, pSizeSpec, pSizeInit, pSizeBuf);
}

// The hint and the init buffer are unnamed parameters: neither is read, so neither affects the
// spec.
IppStatus ippiDFTInit_R_32f(IppiSize roiSize, int flag, IppHintAlgorithm, IppiDFTSpec_R_32f* pDFTSpec, Ipp8u*)
{
    return init(kDftMagic, roiSize, flag, pDFTSpec);
}

IppStatus ippiDFTFwd_RToPack_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const IppiDFTSpec_R_32f* pDFTSpec,
                                     Ipp8u* pBuffer)
{
    return forward(kDftMagic, pSrc, srcStep, pDst, dstStep, pDFTSpec, pBuffer);
}

IppStatus ippiDFTInv_PackToR_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const IppiDFTSpec_R_32f* pDFTSpec,
                                     Ipp8u* pBuffer)
{
    return inverse(kDftMagic, pSrc, srcStep, pDst, dstStep, pDFTSpec, pBuffer);
}

IppStatus ippiFFTGetSize_R_32f(int orderX, int orderY, int flag, IppHintAlgorithm, int* pSizeSpec, int* pSizeInit, int* pSizeBuf)
{
    IppiSize size;
    // Tested before the orders, so a null pointer is reported even when the orders are wrong too.
    if (!pSizeSpec || !pSizeInit || !pSizeBuf)
        return ippStsNullPtrErr;
    if (IppStatus st = sizeOfOrders(orderX, orderY, &size))
        return st;
    return getSize(size, flag, pSizeSpec, pSizeInit, pSizeBuf);
}

IppStatus ippiFFTInit_R_32f(int orderX, int orderY, int flag, IppHintAlgorithm, IppiFFTSpec_R_32f* pFFTSpec, Ipp8u*)
{
    IppiSize size;
    if (!pFFTSpec)
        return ippStsNullPtrErr;
    // Any nonzero status ends the call here, before the spec is touched.
    if (IppStatus st = sizeOfOrders(orderX, orderY, &size))
        return st;
    return init(kFftMagic, size, flag, pFFTSpec);
}

IppStatus ippiFFTFwd_RToPack_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const IppiFFTSpec_R_32f* pFFTSpec,
                                     Ipp8u* pBuffer)
{
    return forward(kFftMagic, pSrc, srcStep, pDst, dstStep, pFFTSpec, pBuffer);
}

IppStatus ippiFFTInv_PackToR_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const IppiFFTSpec_R_32f* pFFTSpec,
                                     Ipp8u* pBuffer)
{
    return inverse(kFftMagic, pSrc, srcStep, pDst, dstStep, pFFTSpec, pBuffer);
}

IppStatus ippiPackToCplxExtend_32f32fc_C1R(const Ipp32f* pSrc, IppiSize srcSize, int srcStep, Ipp32fc* pDst, int dstStep)
{
    return packToComplex(pSrc, srcSize, srcStep, pDst, dstStep);
}

// Step and size come in the opposite order to ippiPackToCplxExtend_32f32fc_C1R.
IppStatus ippiCplxExtendToPack_32fc32f_C1R(const Ipp32fc* pSrc, int srcStep, IppiSize srcSize, Ipp32f* pDst, int dstStep)
{
    return complexToPack(pSrc, srcStep, srcSize, pDst, dstStep);
}

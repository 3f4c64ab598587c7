// Entry points of the one-level wavelet transforms.
#include "wavelet.h"

#include <ipp/ippi.h>

using namespace ippkit::wavelet;

// Forwards the public one-level wavelet calls to shared templates, so forward and inverse share
// one size query and one init routine. A caller sizes the spec and work buffer, initialises the
// spec with the low and high filter taps, then passes that spec to the transform. The transforms
// gather their four bands into parallel arrays before handing over.
IppStatus ippiWTFwdGetSize_32f(int numChannels, int lenLow, int anchorLow, int lenHigh, int anchorHigh, int* pSpecSize, int* pBufSize)
{
    return getSize(numChannels, lenLow, anchorLow, lenHigh, anchorHigh, pSpecSize, pBufSize);
}

// Same computation as the forward query, so equal filter lengths and anchors give equal sizes for
// both directions.
IppStatus ippiWTInvGetSize_32f(int numChannels, int lenLow, int anchorLow, int lenHigh, int anchorHigh, int* pSpecSize, int* pBufSize)
{
    return getSize(numChannels, lenLow, anchorLow, lenHigh, anchorHigh, pSpecSize, pBufSize);
}

IppStatus ippiWTFwdInit_32f_C1R(IppiWTFwdSpec_32f_C1R* pSpec, const Ipp32f* pTapsLow, int lenLow, int anchorLow, const Ipp32f* pTapsHigh,
                                int lenHigh, int anchorHigh)
{
    // The tag and the spec's type are all that set this call apart from the inverse init.
    return init(kFwdMagic, pSpec, pTapsLow, lenLow, anchorLow, pTapsHigh, lenHigh, anchorHigh);
}

IppStatus ippiWTInvInit_32f_C1R(IppiWTInvSpec_32f_C1R* pSpec, const Ipp32f* pTapsLow, int lenLow, int anchorLow, const Ipp32f* pTapsHigh,
                                int lenHigh, int anchorHigh)
{
    return init(kInvMagic, pSpec, pTapsLow, lenLow, anchorLow, pTapsHigh, lenHigh, anchorHigh);
}

// dstRoiSize measures one output band, not the source. The work buffer parameter is unnamed
// because nothing here reads it.
IppStatus ippiWTFwd_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pApproxDst, int approxStep, Ipp32f* pDetailXDst, int detailXStep,
                            Ipp32f* pDetailYDst, int detailYStep, Ipp32f* pDetailXYDst, int detailXYStep, IppiSize dstRoiSize,
                            const IppiWTFwdSpec_32f_C1R* pSpec, Ipp8u*)
{
    // Index order is approximation, X detail, Y detail, XY detail; the steps below must match it
    // entry by entry.
    Ipp32f* const dst[4] = {pApproxDst, pDetailXDst, pDetailYDst, pDetailXYDst};
    const int steps[4] = {approxStep, detailXStep, detailYStep, detailXYStep};
    return forward(pSrc, srcStep, dst, steps, dstRoiSize, pSpec);
}

IppStatus ippiWTInv_32f_C1R(const Ipp32f* pApproxSrc, int approxStep, const Ipp32f* pDetailXSrc, int detailXStep, const Ipp32f* pDetailYSrc,
                            int detailYStep, const Ipp32f* pDetailXYSrc, int detailXYStep, IppiSize srcRoiSize, Ipp32f* pDst, int dstStep,
                            const IppiWTInvSpec_32f_C1R* pSpec, Ipp8u*)
{
    // Same band order as in the forward transform, so index 2 is the Y detail on both sides.
    const Ipp32f* const src[4] = {pApproxSrc, pDetailXSrc, pDetailYSrc, pDetailXYSrc};
    const int steps[4] = {approxStep, detailXStep, detailYStep, detailXYStep};
    return inverse(src, steps, srcRoiSize, pDst, dstStep, pSpec);
}

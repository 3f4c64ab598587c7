// Entry points of colour keying.
#include "colorkey.h"
#include "wide.h"

#include <ipp/ippcc.h>

using namespace ippkit;

// Binds the colour-key entry points to one template, compColorKey, by sample type and channel
// count, and returns its status as it stands. The single-channel entries receive the key by value
// and pass the address of that parameter, so the template gets a pointer to its key in every case.
// That address is good only until the entry returns, so it must not be kept.
IPP_WIDE IppStatus ippiCompColorKey_8u_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, Ipp8u colorKey) { return compColorKey<Ipp8u, 1>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, &colorKey); }
IPP_WIDE IppStatus ippiCompColorKey_8u_C3R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u colorKey[3]) { return compColorKey<Ipp8u, 3>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, colorKey); }
IPP_WIDE IppStatus ippiCompColorKey_8u_C4R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u colorKey[4]) { return compColorKey<Ipp8u, 4>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, colorKey); }
IPP_WIDE IppStatus ippiCompColorKey_16u_C1R(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize, Ipp16u colorKey) { return compColorKey<Ipp16u, 1>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, &colorKey); }

// Entry points of the clamp family.
#include "threshold.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

IPP_WIDE IppStatus ippiThreshold_LTValGTVal_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                          Ipp8u thresholdLT, Ipp8u valueLT, Ipp8u thresholdGT, Ipp8u valueGT)
{
    return thresholdLTGT<Ipp8u, 1, 1>(pSrc, srcStep, pDst, dstStep, roiSize, &thresholdLT, &valueLT, &thresholdGT, &valueGT);
}

IPP_WIDE IppStatus ippiThreshold_LTValGTVal_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                          const Ipp8u thresholdLT[3], const Ipp8u valueLT[3],
                                          const Ipp8u thresholdGT[3], const Ipp8u valueGT[3])
{
    return thresholdLTGT<Ipp8u, 3, 3>(pSrc, srcStep, pDst, dstStep, roiSize, thresholdLT, valueLT, thresholdGT, valueGT);
}

IPP_WIDE IppStatus ippiThreshold_LTValGTVal_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                           const Ipp8u thresholdLT[3], const Ipp8u valueLT[3],
                                           const Ipp8u thresholdGT[3], const Ipp8u valueGT[3])
{
    return thresholdLTGT<Ipp8u, 4, 3>(pSrc, srcStep, pDst, dstStep, roiSize, thresholdLT, valueLT, thresholdGT, valueGT);
}

IPP_WIDE IppStatus ippiThreshold_LTValGTVal_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                                           Ipp16u thresholdLT, Ipp16u valueLT, Ipp16u thresholdGT, Ipp16u valueGT)
{
    return thresholdLTGT<Ipp16u, 1, 1>(pSrc, srcStep, pDst, dstStep, roiSize, &thresholdLT, &valueLT, &thresholdGT, &valueGT);
}

IPP_WIDE IppStatus ippiThreshold_LTValGTVal_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize,
                                           Ipp32f thresholdLT, Ipp32f valueLT, Ipp32f thresholdGT, Ipp32f valueGT)
{
    return thresholdLTGT<Ipp32f, 1, 1>(pSrc, srcStep, pDst, dstStep, roiSize, &thresholdLT, &valueLT, &thresholdGT, &valueGT);
}

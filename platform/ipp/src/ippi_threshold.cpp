// Entry points of the clamp, threshold and Otsu family.
#include "threshold.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Replaces pixels that lie beyond one or two thresholds, and computes an Otsu threshold from an
// image. The work is split between three templates: one for the two-sided form, one for a single
// comparison chosen at run time, and one for Otsu. The entry points fix the pixel type and channel
// counts, turn scalar constants into pointers and return the template's status unchanged. They
// keep no state and need no call order, though an Otsu result can serve as the threshold of a
// later call.
IPP_WIDE IppStatus ippiThreshold_LTValGTVal_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                          Ipp8u thresholdLT, Ipp8u valueLT, Ipp8u thresholdGT, Ipp8u valueGT)
{
    // The template takes its constants by pointer, so the by-value parameters are passed by
    // address and are valid only until this call returns. With limits 50 and 200 and values 0 and
    // 255, pixel 30 becomes 0, 120 stays and 230 becomes 255.
    return thresholdLTGT<Ipp8u, 1, 1>(pSrc, srcStep, pDst, dstStep, roiSize, &thresholdLT, &valueLT, &thresholdGT, &valueGT);
}

IPP_WIDE IppStatus ippiThreshold_LTValGTVal_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                          const Ipp8u thresholdLT[3], const Ipp8u valueLT[3],
                                          const Ipp8u thresholdGT[3], const Ipp8u valueGT[3])
{
    // The four arrays share one type, so swapping two of them would still compile; keep the order
    // of lower limit, its value, upper limit, its value.
    return thresholdLTGT<Ipp8u, 3, 3>(pSrc, srcStep, pDst, dstStep, roiSize, thresholdLT, valueLT, thresholdGT, valueGT);
}

// The [3] in the parameters is not enforced by the compiler, since they are plain pointers; the
// caller must supply three readable entries in each.
IPP_WIDE IppStatus ippiThreshold_LTValGTVal_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                           const Ipp8u thresholdLT[3], const Ipp8u valueLT[3],
                                           const Ipp8u thresholdGT[3], const Ipp8u valueGT[3])
{
    // Pixels are four channels apart but only three are thresholded, hence 4 and then 3. Using 4
    // for both would touch alpha and index a fourth constant that the arrays do not have.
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

// The threshold's address is passed twice, as limit and as replacement, so a pixel that meets the
// comparison becomes the threshold itself. With threshold 100 and a less-than comparison, 40
// becomes 100 and 180 stays. The false argument marks this form without a value of its own.
IPP_WIDE IppStatus ippiThreshold_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, Ipp8u threshold, IppCmpOp ippCmpOp) { return thresholdCmp<Ipp8u, 1, 1, false>(pSrc, srcStep, pDst, dstStep, roiSize, &threshold, &threshold, ippCmpOp); }
IPP_WIDE IppStatus ippiThreshold_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, Ipp16u threshold, IppCmpOp ippCmpOp) { return thresholdCmp<Ipp16u, 1, 1, false>(pSrc, srcStep, pDst, dstStep, roiSize, &threshold, &threshold, ippCmpOp); }
IPP_WIDE IppStatus ippiThreshold_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, Ipp16s threshold, IppCmpOp ippCmpOp) { return thresholdCmp<Ipp16s, 1, 1, false>(pSrc, srcStep, pDst, dstStep, roiSize, &threshold, &threshold, ippCmpOp); }
IPP_WIDE IppStatus ippiThreshold_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize, Ipp32f threshold, IppCmpOp ippCmpOp) { return thresholdCmp<Ipp32f, 1, 1, false>(pSrc, srcStep, pDst, dstStep, roiSize, &threshold, &threshold, ippCmpOp); }
IPP_WIDE IppStatus ippiThreshold_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u threshold[3], IppCmpOp ippCmpOp) { return thresholdCmp<Ipp8u, 3, 3, false>(pSrc, srcStep, pDst, dstStep, roiSize, threshold, threshold, ippCmpOp); }
IPP_WIDE IppStatus ippiThreshold_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u threshold[3], IppCmpOp ippCmpOp) { return thresholdCmp<Ipp8u, 4, 3, false>(pSrc, srcStep, pDst, dstStep, roiSize, threshold, threshold, ippCmpOp); }
// Here limit and replacement are separate and the last template argument is true. With threshold
// 100, value 7 and a less-than comparison, 40 becomes 7 rather than 100.
IPP_WIDE IppStatus ippiThreshold_Val_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, Ipp8u threshold, Ipp8u value, IppCmpOp ippCmpOp) { return thresholdCmp<Ipp8u, 1, 1, true>(pSrc, srcStep, pDst, dstStep, roiSize, &threshold, &value, ippCmpOp); }
IPP_WIDE IppStatus ippiThreshold_Val_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, Ipp16u threshold, Ipp16u value, IppCmpOp ippCmpOp) { return thresholdCmp<Ipp16u, 1, 1, true>(pSrc, srcStep, pDst, dstStep, roiSize, &threshold, &value, ippCmpOp); }
IPP_WIDE IppStatus ippiThreshold_Val_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, Ipp16s threshold, Ipp16s value, IppCmpOp ippCmpOp) { return thresholdCmp<Ipp16s, 1, 1, true>(pSrc, srcStep, pDst, dstStep, roiSize, &threshold, &value, ippCmpOp); }
IPP_WIDE IppStatus ippiThreshold_Val_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize, Ipp32f threshold, Ipp32f value, IppCmpOp ippCmpOp) { return thresholdCmp<Ipp32f, 1, 1, true>(pSrc, srcStep, pDst, dstStep, roiSize, &threshold, &value, ippCmpOp); }
IPP_WIDE IppStatus ippiThreshold_Val_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u threshold[3], const Ipp8u value[3], IppCmpOp ippCmpOp) { return thresholdCmp<Ipp8u, 3, 3, true>(pSrc, srcStep, pDst, dstStep, roiSize, threshold, value, ippCmpOp); }
// Threshold and value entries pair up by channel index, for the three colour channels only.
IPP_WIDE IppStatus ippiThreshold_Val_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u threshold[3], const Ipp8u value[3], IppCmpOp ippCmpOp) { return thresholdCmp<Ipp8u, 4, 3, true>(pSrc, srcStep, pDst, dstStep, roiSize, threshold, value, ippCmpOp); }
IPP_WIDE IppStatus ippiThreshold_LTValGTVal_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize,
                                                    Ipp16s thresholdLT, Ipp16s valueLT, Ipp16s thresholdGT, Ipp16s valueGT)
{
    return thresholdLTGT<Ipp16s, 1, 1>(pSrc, srcStep, pDst, dstStep, roiSize, &thresholdLT, &valueLT, &thresholdGT, &valueGT);
}
// Reads the image and delivers a single 8-bit level through pThreshold, so there is no destination
// image or step. Check the returned status before using that level.
IppStatus ippiComputeThreshold_Otsu_8u_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp8u* pThreshold) { return otsuThreshold(pSrc, srcStep, roiSize, pThreshold); }

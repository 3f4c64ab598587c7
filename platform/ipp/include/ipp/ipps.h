#ifndef IPP_IPPS_H
#define IPP_IPPS_H

#include <ipp/ippbase.h>

/* Signal (one-dimensional) primitives. Every function checks its pointers
   (ippStsNullPtrErr) and its length (ippStsSizeErr for len <= 0) before it
   touches memory; on an error nothing is written. Integer results carrying a
   scale factor are value * 2^-scaleFactor, rounded to nearest with ties to
   even and saturated to the result type. */

/* ---- random generators ----
   A generator state lives in caller memory of the size that GetSize reports
   (ippsMalloc_8u gives suitable memory). Equal seeds and arguments give equal
   sequences. Uniform integers lie in [low, high] with both ends reachable,
   uniform floats in [low, high]. Gaussian values are rounded to nearest and
   saturated for the integer forms. */
typedef struct IppsRandUniState_8u IppsRandUniState_8u;
typedef struct IppsRandUniState_16s IppsRandUniState_16s;
typedef struct IppsRandUniState_32f IppsRandUniState_32f;
typedef struct IppsRandGaussState_8u IppsRandGaussState_8u;
typedef struct IppsRandGaussState_16s IppsRandGaussState_16s;
typedef struct IppsRandGaussState_32f IppsRandGaussState_32f;

IPPAPI(IppStatus, ippsRandUniformGetSize_8u, (int* pRandUniStateSize))
IPPAPI(IppStatus, ippsRandUniformGetSize_16s, (int* pRandUniStateSize))
IPPAPI(IppStatus, ippsRandUniformGetSize_32f, (int* pRandUniStateSize))
IPPAPI(IppStatus, ippsRandUniformInit_8u, (IppsRandUniState_8u* pRandUniState, Ipp8u low, Ipp8u high, unsigned int seed))
IPPAPI(IppStatus, ippsRandUniformInit_16s, (IppsRandUniState_16s* pRandUniState, Ipp16s low, Ipp16s high, unsigned int seed))
IPPAPI(IppStatus, ippsRandUniformInit_32f, (IppsRandUniState_32f* pRandUniState, Ipp32f low, Ipp32f high, unsigned int seed))
IPPAPI(IppStatus, ippsRandUniform_8u, (Ipp8u* pDst, int len, IppsRandUniState_8u* pRandUniState))
IPPAPI(IppStatus, ippsRandUniform_16s, (Ipp16s* pDst, int len, IppsRandUniState_16s* pRandUniState))
IPPAPI(IppStatus, ippsRandUniform_32f, (Ipp32f* pDst, int len, IppsRandUniState_32f* pRandUniState))

IPPAPI(IppStatus, ippsRandGaussGetSize_8u, (int* pRandGaussStateSize))
IPPAPI(IppStatus, ippsRandGaussGetSize_16s, (int* pRandGaussStateSize))
IPPAPI(IppStatus, ippsRandGaussGetSize_32f, (int* pRandGaussStateSize))
IPPAPI(IppStatus, ippsRandGaussInit_8u, (IppsRandGaussState_8u* pRandGaussState, Ipp8u mean, Ipp8u stdDev, unsigned int seed))
IPPAPI(IppStatus, ippsRandGaussInit_16s, (IppsRandGaussState_16s* pRandGaussState, Ipp16s mean, Ipp16s stdDev, unsigned int seed))
IPPAPI(IppStatus, ippsRandGaussInit_32f, (IppsRandGaussState_32f* pRandGaussState, Ipp32f mean, Ipp32f stdDev, unsigned int seed))
IPPAPI(IppStatus, ippsRandGauss_8u, (Ipp8u* pDst, int len, IppsRandGaussState_8u* pRandGaussState))
IPPAPI(IppStatus, ippsRandGauss_16s, (Ipp16s* pDst, int len, IppsRandGaussState_16s* pRandGaussState))
IPPAPI(IppStatus, ippsRandGauss_32f, (Ipp32f* pDst, int len, IppsRandGaussState_32f* pRandGaussState))

/* ---- reversal: pDst[i] = pSrc[len - 1 - i]; pSrc == pDst reverses in place ---- */
IPPAPI(IppStatus, ippsFlip_32f, (const Ipp32f* pSrc, Ipp32f* pDst, int len))
IPPAPI(IppStatus, ippsFlip_64f, (const Ipp64f* pSrc, Ipp64f* pDst, int len))
IPPAPI(IppStatus, ippsFlip_32f_I, (Ipp32f* pSrcDst, int len))
IPPAPI(IppStatus, ippsFlip_64f_I, (Ipp64f* pSrcDst, int len))

/* ---- statistics ----
   Float sums and means accumulate in double whatever the hint. The standard
   deviation is the sample one (divisor len - 1) and needs len >= 2.
   Min and max take the first extreme element; an index is that element's. */
IPPAPI(IppStatus, ippsSum_32s_Sfs, (const Ipp32s* pSrc, int len, Ipp32s* pSum, int scaleFactor))
IPPAPI(IppStatus, ippsSum_32f, (const Ipp32f* pSrc, int len, Ipp32f* pSum, IppHintAlgorithm hint))
IPPAPI(IppStatus, ippsSum_64f, (const Ipp64f* pSrc, int len, Ipp64f* pSum))
IPPAPI(IppStatus, ippsMean_32s_Sfs, (const Ipp32s* pSrc, int len, Ipp32s* pMean, int scaleFactor))
IPPAPI(IppStatus, ippsMean_32f, (const Ipp32f* pSrc, int len, Ipp32f* pMean, IppHintAlgorithm hint))
IPPAPI(IppStatus, ippsMean_64f, (const Ipp64f* pSrc, int len, Ipp64f* pMean))
IPPAPI(IppStatus, ippsStdDev_32f, (const Ipp32f* pSrc, int len, Ipp32f* pStdDev, IppHintAlgorithm hint))
IPPAPI(IppStatus, ippsStdDev_64f, (const Ipp64f* pSrc, int len, Ipp64f* pStdDev))

IPPAPI(IppStatus, ippsMin_32s, (const Ipp32s* pSrc, int len, Ipp32s* pMin))
IPPAPI(IppStatus, ippsMin_32f, (const Ipp32f* pSrc, int len, Ipp32f* pMin))
IPPAPI(IppStatus, ippsMin_64f, (const Ipp64f* pSrc, int len, Ipp64f* pMin))
IPPAPI(IppStatus, ippsMax_32s, (const Ipp32s* pSrc, int len, Ipp32s* pMax))
IPPAPI(IppStatus, ippsMax_32f, (const Ipp32f* pSrc, int len, Ipp32f* pMax))
IPPAPI(IppStatus, ippsMax_64f, (const Ipp64f* pSrc, int len, Ipp64f* pMax))
IPPAPI(IppStatus, ippsMinIndx_32s, (const Ipp32s* pSrc, int len, Ipp32s* pMin, int* pIndx))
IPPAPI(IppStatus, ippsMinIndx_32f, (const Ipp32f* pSrc, int len, Ipp32f* pMin, int* pIndx))
IPPAPI(IppStatus, ippsMinIndx_64f, (const Ipp64f* pSrc, int len, Ipp64f* pMin, int* pIndx))
IPPAPI(IppStatus, ippsMaxIndx_32s, (const Ipp32s* pSrc, int len, Ipp32s* pMax, int* pIndx))
IPPAPI(IppStatus, ippsMaxIndx_32f, (const Ipp32f* pSrc, int len, Ipp32f* pMax, int* pIndx))
IPPAPI(IppStatus, ippsMaxIndx_64f, (const Ipp64f* pSrc, int len, Ipp64f* pMax, int* pIndx))
IPPAPI(IppStatus, ippsMinMax_32s, (const Ipp32s* pSrc, int len, Ipp32s* pMin, Ipp32s* pMax))
IPPAPI(IppStatus, ippsMinMax_32f, (const Ipp32f* pSrc, int len, Ipp32f* pMin, Ipp32f* pMax))
IPPAPI(IppStatus, ippsMinMax_64f, (const Ipp64f* pSrc, int len, Ipp64f* pMin, Ipp64f* pMax))
IPPAPI(IppStatus, ippsMinMaxIndx_32s, (const Ipp32s* pSrc, int len, Ipp32s* pMin, int* pMinIndx, Ipp32s* pMax, int* pMaxIndx))
IPPAPI(IppStatus, ippsMinMaxIndx_32f, (const Ipp32f* pSrc, int len, Ipp32f* pMin, int* pMinIndx, Ipp32f* pMax, int* pMaxIndx))
IPPAPI(IppStatus, ippsMinMaxIndx_64f, (const Ipp64f* pSrc, int len, Ipp64f* pMin, int* pMinIndx, Ipp64f* pMax, int* pMaxIndx))
/* Magnitudes; |-2^31| saturates to 2^31 - 1. */
IPPAPI(IppStatus, ippsMinAbs_32s, (const Ipp32s* pSrc, int len, Ipp32s* pMinAbs))
IPPAPI(IppStatus, ippsMaxAbs_32s, (const Ipp32s* pSrc, int len, Ipp32s* pMaxAbs))
IPPAPI(IppStatus, ippsMinAbsIndx_32s, (const Ipp32s* pSrc, int len, Ipp32s* pMinAbs, int* pIndx))
IPPAPI(IppStatus, ippsMaxAbsIndx_32s, (const Ipp32s* pSrc, int len, Ipp32s* pMaxAbs, int* pIndx))
/* Number of elements v with lowerBound <= v <= upperBound. */
IPPAPI(IppStatus, ippsCountInRange_32s, (const Ipp32s* pSrc, int len, int* pCounts, Ipp32s lowerBound, Ipp32s upperBound))

/* ---- element-wise arithmetic ----
   Sub takes the first operand from the second: pDst = pSrc2 - pSrc1, and the
   in-place form pSrcDst -= pSrc. DivC by 0 divides as IEEE arithmetic does
   and reports the warning ippStsDivByZero. */
IPPAPI(IppStatus, ippsAddC_64f_I, (Ipp64f val, Ipp64f* pSrcDst, int len))
IPPAPI(IppStatus, ippsSubC_64f_I, (Ipp64f val, Ipp64f* pSrcDst, int len))
IPPAPI(IppStatus, ippsMulC_64f_I, (Ipp64f val, Ipp64f* pSrcDst, int len))
IPPAPI(IppStatus, ippsMulC_64f, (const Ipp64f* pSrc, Ipp64f val, Ipp64f* pDst, int len))
IPPAPI(IppStatus, ippsDivC_64f, (const Ipp64f* pSrc, Ipp64f val, Ipp64f* pDst, int len))
IPPAPI(IppStatus, ippsAdd_64f, (const Ipp64f* pSrc1, const Ipp64f* pSrc2, Ipp64f* pDst, int len))
IPPAPI(IppStatus, ippsSub_64f, (const Ipp64f* pSrc1, const Ipp64f* pSrc2, Ipp64f* pDst, int len))
IPPAPI(IppStatus, ippsAdd_64f_I, (const Ipp64f* pSrc, Ipp64f* pSrcDst, int len))
IPPAPI(IppStatus, ippsSub_64f_I, (const Ipp64f* pSrc, Ipp64f* pSrcDst, int len))

/* len elements from pSrc to pDst (the two may overlap) */
IPPAPI(IppStatus, ippsCopy_32f, (const Ipp32f* pSrc, Ipp32f* pDst, int len))

/* ---- conversion ----
   pDst[i] = pSrc[i] * 2^-scaleFactor, rounded by rndMode (ippRndZero,
   ippRndNear, ippRndFinancial; ippRndHintAccurate as ippRndNear) and
   saturated to 32 bits; NaN gives 0. Another mode gives ippStsBadArgErr. */
IPPAPI(IppStatus, ippsConvert_32f32s_Sfs, (const Ipp32f* pSrc, Ipp32s* pDst, int len, IppRoundMode rndMode, int scaleFactor))

/* ---- signal generators ----
   Values are computed in double; integer samples are rounded to nearest with
   ties away from zero and saturated.
   Jaehne:   pDst[n] = magn * sin(0.5 * pi * n^2 / len).
   Slope:    pDst[n] = offset + slope * n.
   Tone:     pDst[n] = magn * cos(2 pi rFreq n + phase), complex forms add
             j * magn * sin(...); rFreq in [0, 0.5) ([0, 1) complex),
             *pPhase in [0, 2 pi), magn > 0; *pPhase becomes the phase of
             sample len modulo 2 pi. The hint is not looked at.
   Triangle: the same phase rule; at phase a the wave is 1 - 2a / (pi + h)
             for a < pi + h and -1 + 2(a - pi - h) / (pi - h) after it,
             h = asym in [-pi, pi); the imaginary part of the complex forms
             is the same wave a quarter period behind. */
IPPAPI(IppStatus, ippsVectorJaehne_8u, (Ipp8u* pDst, int len, Ipp8u magn))
IPPAPI(IppStatus, ippsVectorJaehne_16u, (Ipp16u* pDst, int len, Ipp16u magn))
IPPAPI(IppStatus, ippsVectorJaehne_16s, (Ipp16s* pDst, int len, Ipp16s magn))
IPPAPI(IppStatus, ippsVectorJaehne_32s, (Ipp32s* pDst, int len, Ipp32s magn))
IPPAPI(IppStatus, ippsVectorJaehne_32f, (Ipp32f* pDst, int len, Ipp32f magn))
IPPAPI(IppStatus, ippsVectorJaehne_64f, (Ipp64f* pDst, int len, Ipp64f magn))

IPPAPI(IppStatus, ippsTone_16s, (Ipp16s* pDst, int len, Ipp16s magn, Ipp32f rFreq, Ipp32f* pPhase, IppHintAlgorithm hint))
IPPAPI(IppStatus, ippsTone_32f, (Ipp32f* pDst, int len, Ipp32f magn, Ipp32f rFreq, Ipp32f* pPhase, IppHintAlgorithm hint))
IPPAPI(IppStatus, ippsTone_64f, (Ipp64f* pDst, int len, Ipp64f magn, Ipp64f rFreq, Ipp64f* pPhase, IppHintAlgorithm hint))
IPPAPI(IppStatus, ippsTone_32fc, (Ipp32fc* pDst, int len, Ipp32f magn, Ipp32f rFreq, Ipp32f* pPhase, IppHintAlgorithm hint))
IPPAPI(IppStatus, ippsTone_64fc, (Ipp64fc* pDst, int len, Ipp64f magn, Ipp64f rFreq, Ipp64f* pPhase, IppHintAlgorithm hint))

IPPAPI(IppStatus, ippsTriangle_16s, (Ipp16s* pDst, int len, Ipp16s magn, Ipp32f rFreq, Ipp32f asym, Ipp32f* pPhase))
IPPAPI(IppStatus, ippsTriangle_32f, (Ipp32f* pDst, int len, Ipp32f magn, Ipp32f rFreq, Ipp32f asym, Ipp32f* pPhase))
IPPAPI(IppStatus, ippsTriangle_64f, (Ipp64f* pDst, int len, Ipp64f magn, Ipp64f rFreq, Ipp64f asym, Ipp64f* pPhase))
IPPAPI(IppStatus, ippsTriangle_32fc, (Ipp32fc* pDst, int len, Ipp32f magn, Ipp32f rFreq, Ipp32f asym, Ipp32f* pPhase))
IPPAPI(IppStatus, ippsTriangle_64fc, (Ipp64fc* pDst, int len, Ipp64f magn, Ipp64f rFreq, Ipp64f asym, Ipp64f* pPhase))

IPPAPI(IppStatus, ippsVectorSlope_16u, (Ipp16u* pDst, int len, Ipp32f offset, Ipp32f slope))
IPPAPI(IppStatus, ippsVectorSlope_16s, (Ipp16s* pDst, int len, Ipp32f offset, Ipp32f slope))
IPPAPI(IppStatus, ippsVectorSlope_32s, (Ipp32s* pDst, int len, Ipp64f offset, Ipp64f slope))
IPPAPI(IppStatus, ippsVectorSlope_32u, (Ipp32u* pDst, int len, Ipp64f offset, Ipp64f slope))
IPPAPI(IppStatus, ippsVectorSlope_32f, (Ipp32f* pDst, int len, Ipp32f offset, Ipp32f slope))
IPPAPI(IppStatus, ippsVectorSlope_64f, (Ipp64f* pDst, int len, Ipp64f offset, Ipp64f slope))

#endif

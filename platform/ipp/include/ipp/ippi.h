#ifndef IPP_IPPI_H
#define IPP_IPPI_H

#include <ipp/ippbase.h>

/* Image primitives over a region of interest (ROI). Rows are addressed
   through byte steps; each function checks its pointers (ippStsNullPtrErr),
   the ROI (ippStsSizeErr for a width or height <= 0) and that every step
   holds a row of the ROI (ippStsStepErr) before it touches memory; on an
   error nothing is written.
   Channel forms: C1/C3/C4 one, three or four interleaved channels; AC4 four
   channels of which the fourth (alpha) is neither read nor written; C4C
   one channel of a four-channel pixel, selected by the pointer.
   Integer results with a scale factor (Sfs) are value * 2^-scaleFactor,
   rounded to nearest with ties to even and saturated to the data type. */

typedef struct {
    int width;
    int height;
} IppiSize;

typedef enum {
    ippRndZero = 0,  /* toward zero */
    ippRndNear = 1,  /* to nearest, ties to even */
    ippRndFinancial = 2 /* to nearest, ties away from zero */
} IppRoundMode;

/* ---- copies ---- */
IPPAPI(IppStatus, ippiCopy_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiCopy_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiCopy_8u_C4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiCopy_16u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize))
/* three channels into the colour channels of four; the destination alpha stays */
IPPAPI(IppStatus, ippiCopy_8u_C3AC4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
/* the colour channels of four into three */
IPPAPI(IppStatus, ippiCopy_8u_AC4C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
/* one channel repeated into every channel of the destination */
IPPAPI(IppStatus, ippiDup_8u_C1C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiDup_8u_C1C4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
/* value into the channel pDst points at, of every four-channel pixel */
IPPAPI(IppStatus, ippiSet_8u_C4CR, (Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize))
/* pixel channel i becomes old channel dstOrder[i]; an order entry outside
   0..3 gives ippStsChannelOrderErr */
IPPAPI(IppStatus, ippiSwapChannels_8u_C4IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, const int dstOrder[4]))

/* ---- clamps: v < thresholdLT gives valueLT, v > thresholdGT gives valueGT,
   else v; a NaN passes unchanged. pSrc may equal pDst. ---- */
IPPAPI(IppStatus, ippiThreshold_LTValGTVal_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                                    Ipp8u thresholdLT, Ipp8u valueLT, Ipp8u thresholdGT, Ipp8u valueGT))
IPPAPI(IppStatus, ippiThreshold_LTValGTVal_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                                    const Ipp8u thresholdLT[3], const Ipp8u valueLT[3],
                                                    const Ipp8u thresholdGT[3], const Ipp8u valueGT[3]))
IPPAPI(IppStatus, ippiThreshold_LTValGTVal_8u_AC4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                                     const Ipp8u thresholdLT[3], const Ipp8u valueLT[3],
                                                     const Ipp8u thresholdGT[3], const Ipp8u valueGT[3]))
IPPAPI(IppStatus, ippiThreshold_LTValGTVal_16u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                                                     Ipp16u thresholdLT, Ipp16u valueLT, Ipp16u thresholdGT, Ipp16u valueGT))
IPPAPI(IppStatus, ippiThreshold_LTValGTVal_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize,
                                                     Ipp32f thresholdLT, Ipp32f valueLT, Ipp32f thresholdGT, Ipp32f valueGT))

/* ---- conversions between data types ----
   Integer widening and integer to float are exact; 16u to 8u saturates.
   Float to integer rounds by roundMode, gives 0 for NaN and saturates
   everything else (infinities included). */
IPPAPI(IppStatus, ippiConvert_8u16u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiConvert_8u32f_C1R, (const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiConvert_16u32f_C1R, (const Ipp16u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiConvert_16u8u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiConvert_32f8u_C1R, (const Ipp32f* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppRoundMode roundMode))
IPPAPI(IppStatus, ippiConvert_32f8s_C1R, (const Ipp32f* pSrc, int srcStep, Ipp8s* pDst, int dstStep, IppiSize roiSize, IppRoundMode roundMode))
IPPAPI(IppStatus, ippiConvert_32f16s_C1R, (const Ipp32f* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, IppRoundMode roundMode))
IPPAPI(IppStatus, ippiConvert_32f16u_C1R, (const Ipp32f* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, IppRoundMode roundMode))

/* ---- arithmetic with a constant, in place ----
   Integer forms: v op value, then the scale factor, rounding and saturation.
   AC4 forms leave alpha alone; C3/AC4 take one constant per colour channel.
   Float forms compute in single precision, one operation per value; DivC
   by 0 gives ippStsDivByZeroErr and writes nothing. */
IPPAPI(IppStatus, ippiAddC_8u_C1IRSfs, (Ipp8u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSubC_8u_C1IRSfs, (Ipp8u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMulC_8u_C1IRSfs, (Ipp8u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAddC_8u_C3IRSfs, (const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSubC_8u_C3IRSfs, (const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMulC_8u_C3IRSfs, (const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAddC_8u_AC4IRSfs, (const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSubC_8u_AC4IRSfs, (const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMulC_8u_AC4IRSfs, (const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAddC_8u_C4IRSfs, (const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSubC_8u_C4IRSfs, (const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMulC_8u_C4IRSfs, (const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAddC_16u_C1IRSfs, (Ipp16u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSubC_16u_C1IRSfs, (Ipp16u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMulC_16u_C1IRSfs, (Ipp16u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAddC_32f_C1IR, (Ipp32f value, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiSubC_32f_C1IR, (Ipp32f value, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiMulC_32f_C1IR, (Ipp32f value, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiDivC_32f_C1IR, (Ipp32f value, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))

#endif

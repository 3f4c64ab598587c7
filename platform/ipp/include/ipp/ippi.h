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

/* ---- mirrors about an axis: ippAxsHorizontal exchanges top and bottom rows,
   ippAxsVertical left and right columns, ippAxsBoth both (a half turn).
   Another axis gives ippStsMirrorFlipErr. The in-place forms (IR) mirror
   the ROI within itself; the copying forms must not overlap. ---- */
typedef enum {
    ippAxsHorizontal = 0,
    ippAxsVertical = 1,
    ippAxsBoth = 2
} IppiAxis;

IPPAPI(IppStatus, ippiMirror_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip))
IPPAPI(IppStatus, ippiMirror_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip))
IPPAPI(IppStatus, ippiMirror_8u_C4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip))
IPPAPI(IppStatus, ippiMirror_16u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip))
IPPAPI(IppStatus, ippiMirror_16s_C1R, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, IppiAxis flip))
IPPAPI(IppStatus, ippiMirror_32s_C1R, (const Ipp32s* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize, IppiAxis flip))
IPPAPI(IppStatus, ippiMirror_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize, IppiAxis flip))
IPPAPI(IppStatus, ippiMirror_8u_C1IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiAxis flip))
IPPAPI(IppStatus, ippiMirror_8u_C3IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiAxis flip))
IPPAPI(IppStatus, ippiMirror_8u_C4IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiAxis flip))
IPPAPI(IppStatus, ippiMirror_16u_C1IR, (Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiAxis flip))
IPPAPI(IppStatus, ippiMirror_16s_C1IR, (Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, IppiAxis flip))
IPPAPI(IppStatus, ippiMirror_32s_C1IR, (Ipp32s* pSrcDst, int srcDstStep, IppiSize roiSize, IppiAxis flip))
IPPAPI(IppStatus, ippiMirror_32f_C1IR, (Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, IppiAxis flip))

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
/* Signed 16-bit sums and differences, and integer division: v / value,
   then the scale factor, nearest with ties to even, saturated; a divisor 0
   in any channel gives ippStsDivByZeroErr and writes nothing. */
IPPAPI(IppStatus, ippiAddC_16s_C1IRSfs, (Ipp16s value, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSubC_16s_C1IRSfs, (Ipp16s value, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDivC_8u_C1IRSfs, (Ipp8u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDivC_16u_C1IRSfs, (Ipp16u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDivC_16s_C1IRSfs, (Ipp16s value, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDivC_8u_C3IRSfs, (const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDivC_8u_C4IRSfs, (const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))

/* ---- arithmetic with a constant, from a source into a destination ----
   The rules of the in-place forms; C3/C4 take one constant per channel. */
IPPAPI(IppStatus, ippiAddC_8u_C1RSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAddC_16u_C1RSfs, (const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAddC_16s_C1RSfs, (const Ipp16s* pSrc, int srcStep, Ipp16s value, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAddC_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp32f* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAddC_8u_C3RSfs, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAddC_8u_C4RSfs, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSubC_16s_C1RSfs, (const Ipp16s* pSrc, int srcStep, Ipp16s value, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSubC_8u_C3RSfs, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSubC_8u_C4RSfs, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMulC_16u_C1RSfs, (const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMulC_16s_C1RSfs, (const Ipp16s* pSrc, int srcStep, Ipp16s value, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMulC_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp32f* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiDivC_8u_C1RSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDivC_16u_C1RSfs, (const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDivC_16s_C1RSfs, (const Ipp16s* pSrc, int srcStep, Ipp16s value, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDivC_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp32f* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiDivC_8u_C3RSfs, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDivC_8u_C4RSfs, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))

/* ---- one function of every value ----
   Integer forms: f(v) in double, then the scale factor, nearest with ties
   to even, saturated. ln 0 gives the type's minimum and ippStsLnZeroArg, a
   negative argument of ln 0 and ippStsLnNegArg (which wins), of the square
   root 0 and ippStsSqrtNegArg; the whole ROI is written either way. Float
   forms compute in single precision (a negative square root is NaN). Abs of
   -32768 saturates to 32767. AC4 forms leave the destination's alpha alone. */
IPPAPI(IppStatus, ippiAbs_16s_C1R, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAbs_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiExp_8u_C1RSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiExp_16u_C1RSfs, (const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiExp_16s_C1RSfs, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiExp_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiExp_8u_C3RSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiLn_8u_C1RSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiLn_16u_C1RSfs, (const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiLn_16s_C1RSfs, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiLn_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiLn_8u_C3RSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSqr_8u_C1RSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSqr_16u_C1RSfs, (const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSqr_16s_C1RSfs, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSqr_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiSqr_8u_C3RSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSqr_8u_AC4RSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSqrt_8u_C1RSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSqrt_16u_C1RSfs, (const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSqrt_16s_C1RSfs, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSqrt_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiSqrt_8u_C3RSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSqrt_8u_AC4RSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
/* pDst = pSrc ^ value, per channel */
IPPAPI(IppStatus, ippiXorC_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXorC_16u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp16u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXorC_8u_C3R, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXorC_8u_C4R, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize))

/* ---- colour views: channel copies, colour set, complex parts, bit reduction ----
   C3C1/C4C1: pSrc points at the channel of interest of a three- or
   four-channel pixel, copied into a one-channel image; C1C3/C1C4: pDst
   points at the channel of interest, the other channels stay. */
IPPAPI(IppStatus, ippiCopy_8u_C3C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiCopy_8u_C4C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiCopy_8u_C1C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiCopy_8u_C1C4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiSet_8u_C3R, (const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiSet_8u_C4R, (const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize))
/* SInt16 multiply by a constant with a scale factor, in place */
IPPAPI(IppStatus, ippiMulC_16s_C1IRSfs, (Ipp16s value, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
/* UInt8 multiply by a constant from a source into a destination, the rule of
   ippiMulC_8u_C1IRSfs */
IPPAPI(IppStatus, ippiMulC_8u_C1RSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
/* natural logarithm in place (std::log): a zero gives -inf and the warning
   ippStsLnZeroArg, a negative value NaN and ippStsLnNegArg (which wins when
   both occur); the whole ROI is written either way */
IPPAPI(IppStatus, ippiLn_32f_C1IR, (Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
/* sqrtf(re * re + im * im) and atan2f(im, re), in single precision */
IPPAPI(IppStatus, ippiMagnitude_32fc32f_C1R, (const Ipp32fc* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiPhase_32fc32f_C1R, (const Ipp32fc* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize))

typedef enum {
    ippDitherNone = 0,
    ippDitherFS = 1,
    ippDitherJJN = 2,
    ippDitherStucki = 3,
    ippDitherBayer = 4
} IppiDitherType;

typedef enum {
    ippC0 = 0,
    ippC1 = 1,
    ippC2 = 2,
    ippC3 = 3,
    ippC4 = 4
} IppChannels;

/* Float values of [0, 1] onto levels evenly spaced bytes of 0..255: with 255
   or more levels v * 255, else round(v * (levels - 1)) * 255 / (levels - 1),
   each rounded halves up and clamped; NaN gives 0. Only noise 0 and
   ippDitherNone are made (else ippStsBadArgErr); levels must lie in 2..256.
   The work buffer may be null: this form needs none (its size is 0). */
IPPAPI(IppStatus, ippiReduceBitsGetBufferSize, (IppChannels ippChan, IppiSize roiSize, int noise, IppiDitherType dtype, int* pBufferSize))
IPPAPI(IppStatus, ippiReduceBits_32f8u_C1R, (const Ipp32f* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                             int noise, IppiDitherType dtype, int levels, Ipp8u* pBuffer))

/* ---- display support: sets, subtractions into a destination, minimum and
   maximum, look-up tables and uniform histograms ---- */

typedef enum {
    ipp8u = 1,
    ipp16u = 5,
    ipp16s = 7,
    ipp32f = 13
} IppDataType;

/* value into every pixel of the ROI */
IPPAPI(IppStatus, ippiSet_8u_C1R, (Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiSet_16u_C1R, (Ipp16u value, Ipp16u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiSet_16s_C1R, (Ipp16s value, Ipp16s* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiSet_32f_C1R, (Ipp32f value, Ipp32f* pDst, int dstStep, IppiSize roiSize))

/* pDst = pSrc - value; integer forms scale, round and saturate as above */
IPPAPI(IppStatus, ippiSubC_8u_C1RSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep,
                                       IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSubC_16u_C1RSfs, (const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp16u* pDst, int dstStep,
                                        IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSubC_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp32f* pDst, int dstStep,
                                     IppiSize roiSize))

/* Smallest and largest value of the ROI; NaN values are skipped, an ROI of
   NaN only gives NaN for both. */
IPPAPI(IppStatus, ippiMinMax_32f_C1R, (const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp32f* pMin, Ipp32f* pMax))
IPPAPI(IppStatus, ippiMinMax_8u_C1R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp8u* pMin, Ipp8u* pMax))
IPPAPI(IppStatus, ippiMinMax_16u_C1R, (const Ipp16u* pSrc, int srcStep, IppiSize roiSize, Ipp16u* pMin, Ipp16u* pMax))
IPPAPI(IppStatus, ippiMinMax_16s_C1R, (const Ipp16s* pSrc, int srcStep, IppiSize roiSize, Ipp16s* pMin, Ipp16s* pMax))
/* per channel: pMin[c] and pMax[c] for every channel c */
IPPAPI(IppStatus, ippiMinMax_8u_C3R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp8u pMin[3], Ipp8u pMax[3]))
IPPAPI(IppStatus, ippiMinMax_8u_C4R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp8u pMin[4], Ipp8u pMax[4]))

/* Look-up tables, nearest level: a value v with pLevels[k] <= v < pLevels[k+1]
   becomes pValues[k] (saturated to 8 bits); a value below the first level or
   at or above the last one is left as it is. Levels must rise; nLevels lies
   in 2..256; only ippNearest and 8-bit data are made (else ippStsBadArgErr).
   The specification is opaque: ippiLUT_GetSize gives its size, ippiLUT_Init_8u
   fills it (one value and level array per channel), every channel of the C3
   and C4 forms goes through its own table. */
typedef enum {
    ippNearest = 1,
    ippLinear = 2,
    ippCubic = 6
} IppiInterpolationType;

typedef struct IppiLUT_SpecTag IppiLUT_Spec;

IPPAPI(IppStatus, ippiLUT_GetSize, (IppiInterpolationType interpolation, IppDataType dataType, IppChannels channels,
                                    IppiSize roiSize, const int nLevels[], int* pSpecSize))
IPPAPI(IppStatus, ippiLUT_Init_8u, (IppiInterpolationType interpolation, IppChannels channels, IppiSize roiSize,
                                    const Ipp32s* pValues[], const Ipp32s* pLevels[], int nLevels[], IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_8u_C1IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_8u_C3IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_8u_C4IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiLUT_Spec* pSpec))

/* Uniform histograms of one channel. nLevels levels run evenly from the lower
   to the upper level: level k = lower + k * (upper - lower) / (nLevels - 1),
   computed in double and stored as single (integer data: truncated). Bin k
   counts the values v with level k <= v < level k+1, k = 0 .. nLevels - 2:
   the upper level itself is not counted, nor are values outside the levels
   or NaN. nLevels >= 2 and lower < upper, else ippStsBadArgErr (32f: both
   finite). The specification is opaque; its size and the size of the work
   buffer come from ippiHistogramGetBufferSize (uniform must be 1, one
   channel). pHist receives nLevels - 1 counts. */
typedef struct IppiHistogramSpecTag IppiHistogramSpec;

IPPAPI(IppStatus, ippiHistogramGetBufferSize, (IppDataType dataType, IppiSize roiSize, const int nLevels[], int numChannels,
                                               int uniform, int* pSpecSize, int* pBufferSize))
IPPAPI(IppStatus, ippiHistogramUniformInit, (IppDataType dataType, Ipp32f lowerLevel[], Ipp32f upperLevel[], int nLevels[],
                                             int numChannels, IppiHistogramSpec* pSpec))
/* writes the nLevels levels of each channel into pLevels[channel] */
IPPAPI(IppStatus, ippiHistogramGetLevels, (const IppiHistogramSpec* pSpec, Ipp32f* pLevels[]))
IPPAPI(IppStatus, ippiHistogram_8u_C1R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp32u* pHist,
                                         const IppiHistogramSpec* pSpec, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiHistogram_16u_C1R, (const Ipp16u* pSrc, int srcStep, IppiSize roiSize, Ipp32u* pHist,
                                          const IppiHistogramSpec* pSpec, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiHistogram_16s_C1R, (const Ipp16s* pSrc, int srcStep, IppiSize roiSize, Ipp32u* pHist,
                                          const IppiHistogramSpec* pSpec, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiHistogram_32f_C1R, (const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp32u* pHist,
                                          const IppiHistogramSpec* pSpec, Ipp8u* pBuffer))

#endif

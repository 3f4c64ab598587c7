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

/* Look-up tables between rising levels L_0 < .. < L_n-1 with values V_k: a
   value v with L_k <= v < L_k+1 becomes, by the interpolation,
     ippNearest  V_k,
     ippLinear   V_k + (v - L_k) (V_k+1 - V_k) / (L_k+1 - L_k),
     ippCubic    the polynomial through the four levels k-1 .. k+2, the window
                 moved inside the table at its ends (through all levels when
                 there are fewer than four);
   a value below L_0 or at or above L_n-1 keeps its value, and so does NaN.
   Arithmetic is in double; integer results are rounded to nearest with ties
   to even and saturated. nLevels lies in 2..256 (8u) or 2..65536 (16u, 16s,
   32f), else ippStsBadArgErr, as for a level that does not rise. 8u takes
   one, three or four channels (each through its own table), the other types
   one. The specification is opaque: ippiLUT_GetSize gives its size,
   ippiLUT_Init_<type> fills it, and it is used at the address it was filled
   at (elsewhere it gives ippStsContextMatchErr, as does one made for another
   type or channel count). */
typedef enum {
    ippNearest = 1,
    ippLinear = 2,
    ippCubic = 6,
    ippSuper = 8,
    ippLanczos = 16
} IppiInterpolationType;

typedef struct IppiLUT_SpecTag IppiLUT_Spec;

IPPAPI(IppStatus, ippiLUT_GetSize, (IppiInterpolationType interpolation, IppDataType dataType, IppChannels channels,
                                    IppiSize roiSize, const int nLevels[], int* pSpecSize))
IPPAPI(IppStatus, ippiLUT_Init_8u, (IppiInterpolationType interpolation, IppChannels channels, IppiSize roiSize,
                                    const Ipp32s* pValues[], const Ipp32s* pLevels[], int nLevels[], IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_Init_16u, (IppiInterpolationType interpolation, IppChannels channels, IppiSize roiSize,
                                     const Ipp32s* pValues[], const Ipp32s* pLevels[], int nLevels[], IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_Init_16s, (IppiInterpolationType interpolation, IppChannels channels, IppiSize roiSize,
                                     const Ipp32s* pValues[], const Ipp32s* pLevels[], int nLevels[], IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_Init_32f, (IppiInterpolationType interpolation, IppChannels channels, IppiSize roiSize,
                                     const Ipp32f* pValues[], const Ipp32f* pLevels[], int nLevels[], IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_8u_C4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_8u_C1IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_8u_C3IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_8u_C4IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_16u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_16u_C1IR, (Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_16s_C1R, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_16s_C1IR, (Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize, IppiLUT_Spec* pSpec))
IPPAPI(IppStatus, ippiLUT_32f_C1IR, (Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, IppiLUT_Spec* pSpec))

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


/* ---- arithmetic of two images ----
   Add and Mul are symmetric; Sub writes pSrc2 - pSrc1 and Div pSrc2 / pSrc1
   (the in-place forms pSrcDst - pSrc and pSrcDst / pSrc). Integer forms:
   the exact result, then the scale factor, nearest with ties to even,
   saturated. A zero divisor gives the warning ippStsDivByZero with the whole
   ROI written: the type's maximum for a positive dividend, its minimum for
   a negative one, 0 for 0 / 0; the float form writes IEEE's result.
   AbsDiff writes |pSrc1 - pSrc2|. */
IPPAPI(IppStatus, ippiAdd_8u_C1RSfs, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAdd_8u_C3RSfs, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAdd_8u_C4RSfs, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAdd_16u_C1RSfs, (const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAdd_16s_C1RSfs, (const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAdd_32f_C1R, (const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAdd_8u_C1IRSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAdd_8u_C3IRSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAdd_8u_C4IRSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAdd_16u_C1IRSfs, (const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAdd_16s_C1IRSfs, (const Ipp16s* pSrc, int srcStep, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiAdd_32f_C1IR, (const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiSub_8u_C1RSfs, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSub_8u_C3RSfs, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSub_8u_C4RSfs, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSub_16u_C1RSfs, (const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSub_16s_C1RSfs, (const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSub_32f_C1R, (const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiSub_8u_C1IRSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSub_8u_C3IRSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSub_8u_C4IRSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSub_16u_C1IRSfs, (const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSub_16s_C1IRSfs, (const Ipp16s* pSrc, int srcStep, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiSub_32f_C1IR, (const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiMul_8u_C1RSfs, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMul_8u_C3RSfs, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMul_8u_C4RSfs, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMul_16u_C1RSfs, (const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMul_16s_C1RSfs, (const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMul_32f_C1R, (const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiMul_8u_C1IRSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMul_8u_C3IRSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMul_8u_C4IRSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMul_16u_C1IRSfs, (const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMul_16s_C1IRSfs, (const Ipp16s* pSrc, int srcStep, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMul_32f_C1IR, (const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiDiv_8u_C1RSfs, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDiv_8u_C3RSfs, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDiv_8u_C4RSfs, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDiv_16u_C1RSfs, (const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDiv_16s_C1RSfs, (const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDiv_32f_C1R, (const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiDiv_8u_C1IRSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDiv_8u_C3IRSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDiv_8u_C4IRSfs, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDiv_16u_C1IRSfs, (const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDiv_16s_C1IRSfs, (const Ipp16s* pSrc, int srcStep, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiDiv_32f_C1IR, (const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAbsDiff_8u_C1R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAbsDiff_8u_C3R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAbsDiff_16u_C1R, (const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAbsDiff_32f_C1R, (const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize))
/* pSrcDst + pSrc1 * pSrc2 (AddSquare: + pSrc * pSrc) in single precision:
   the product is rounded, then the sum, never fused */
IPPAPI(IppStatus, ippiAddProduct_8u32f_C1IR, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAddProduct_16u32f_C1IR, (const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAddProduct_32f_C1IR, (const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAddSquare_8u32f_C1IR, (const Ipp8u* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAddSquare_16u32f_C1IR, (const Ipp16u* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAddSquare_32f_C1IR, (const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
/* UInt8 multiply by one constant per channel, from a source into a destination */
IPPAPI(IppStatus, ippiMulC_8u_C3RSfs, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
IPPAPI(IppStatus, ippiMulC_8u_C4RSfs, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor))
/* ---- logic, shifts, thresholds and comparisons ---- */

/* Comparison codes of the threshold and comparison primitives. */
typedef enum {
    ippCmpLess = 0,
    ippCmpLessEq = 1,
    ippCmpEq = 2,
    ippCmpGreaterEq = 3,
    ippCmpGreater = 4
} IppCmpOp;

/* pDst = pSrc1 op pSrc2 bit by bit, every channel (the fourth of C4 too);
   IR: pSrcDst = pSrcDst op pSrc. */
IPPAPI(IppStatus, ippiAnd_8u_C1R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAnd_8u_C3R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAnd_8u_C4R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAnd_16u_C1R, (const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAnd_8u_C1IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAnd_8u_C3IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAnd_8u_C4IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAnd_16u_C1IR, (const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOr_8u_C1R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOr_8u_C3R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOr_8u_C4R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOr_16u_C1R, (const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOr_8u_C1IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOr_8u_C3IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOr_8u_C4IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOr_16u_C1IR, (const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXor_8u_C1R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXor_8u_C3R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXor_8u_C4R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXor_16u_C1R, (const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXor_8u_C1IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXor_8u_C3IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXor_8u_C4IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXor_16u_C1IR, (const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize))
/* pDst = ~pSrc, every channel (the fourth of C4 too) */
IPPAPI(IppStatus, ippiNot_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiNot_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiNot_8u_C4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiNot_8u_C1IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiNot_8u_C3IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiNot_8u_C4IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
/* pDst = pSrc op value bit by bit, one value per channel for C3/C4 (the
   fourth of C4 too). The copying XorC of 8u C1/C3/C4 and 16u C1 are above. */
IPPAPI(IppStatus, ippiAndC_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAndC_16u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp16u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAndC_32s_C1R, (const Ipp32s* pSrc, int srcStep, Ipp32s value, Ipp32s* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAndC_8u_C3R, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAndC_8u_C4R, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAndC_8u_C1IR, (Ipp8u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAndC_16u_C1IR, (Ipp16u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAndC_32s_C1IR, (Ipp32s value, Ipp32s* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAndC_8u_C3IR, (const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiAndC_8u_C4IR, (const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOrC_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOrC_16u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp16u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOrC_32s_C1R, (const Ipp32s* pSrc, int srcStep, Ipp32s value, Ipp32s* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOrC_8u_C3R, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOrC_8u_C4R, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOrC_8u_C1IR, (Ipp8u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOrC_16u_C1IR, (Ipp16u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOrC_32s_C1IR, (Ipp32s value, Ipp32s* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOrC_8u_C3IR, (const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiOrC_8u_C4IR, (const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXorC_32s_C1R, (const Ipp32s* pSrc, int srcStep, Ipp32s value, Ipp32s* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXorC_8u_C1IR, (Ipp8u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXorC_16u_C1IR, (Ipp16u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXorC_32s_C1IR, (Ipp32s value, Ipp32s* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXorC_8u_C3IR, (const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiXorC_8u_C4IR, (const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
/* pDst = pSrc shifted by value bits, one count per channel for C3/C4. A
   count at or beyond the type's width gives 0, except RShiftC_32s, which
   shifts arithmetically (the sign fills in: 0 or -1). */
IPPAPI(IppStatus, ippiLShiftC_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp32u value, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiLShiftC_16u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp32u value, Ipp16u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiLShiftC_32s_C1R, (const Ipp32s* pSrc, int srcStep, Ipp32u value, Ipp32s* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiLShiftC_8u_C3R, (const Ipp8u* pSrc, int srcStep, const Ipp32u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiLShiftC_8u_C4R, (const Ipp8u* pSrc, int srcStep, const Ipp32u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiLShiftC_8u_C1IR, (Ipp32u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiLShiftC_16u_C1IR, (Ipp32u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiLShiftC_32s_C1IR, (Ipp32u value, Ipp32s* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiLShiftC_8u_C3IR, (const Ipp32u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiLShiftC_8u_C4IR, (const Ipp32u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiRShiftC_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp32u value, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiRShiftC_16u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp32u value, Ipp16u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiRShiftC_32s_C1R, (const Ipp32s* pSrc, int srcStep, Ipp32u value, Ipp32s* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiRShiftC_8u_C3R, (const Ipp8u* pSrc, int srcStep, const Ipp32u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiRShiftC_8u_C4R, (const Ipp8u* pSrc, int srcStep, const Ipp32u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiRShiftC_8u_C1IR, (Ipp32u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiRShiftC_16u_C1IR, (Ipp32u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiRShiftC_32s_C1IR, (Ipp32u value, Ipp32s* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiRShiftC_8u_C3IR, (const Ipp32u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiRShiftC_8u_C4IR, (const Ipp32u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
/* One-sided thresholds: where v < threshold (ippCmpLess) or v > threshold
   (ippCmpGreater) the threshold, or for _Val the value; every other value,
   NaN included, is copied. Other modes give ippStsNotSupportedModeErr.
   AC4: alpha neither read nor written. pSrc may equal pDst. */
IPPAPI(IppStatus, ippiThreshold_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, Ipp8u threshold, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiThreshold_16u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, Ipp16u threshold, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiThreshold_16s_C1R, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, Ipp16s threshold, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiThreshold_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize, Ipp32f threshold, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiThreshold_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u threshold[3], IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiThreshold_8u_AC4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u threshold[3], IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiThreshold_Val_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, Ipp8u threshold, Ipp8u value, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiThreshold_Val_16u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, Ipp16u threshold, Ipp16u value, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiThreshold_Val_16s_C1R, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, Ipp16s threshold, Ipp16s value, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiThreshold_Val_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize, Ipp32f threshold, Ipp32f value, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiThreshold_Val_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u threshold[3], const Ipp8u value[3], IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiThreshold_Val_8u_AC4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u threshold[3], const Ipp8u value[3], IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiThreshold_LTValGTVal_16s_C1R, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize,
                                                     Ipp16s thresholdLT, Ipp16s valueLT, Ipp16s thresholdGT, Ipp16s valueGT))
/* Otsu's level: the t maximising the between-class variance of {v <= t}
   and {v > t}, the smallest on ties; a region of one value gives it. */
IPPAPI(IppStatus, ippiComputeThreshold_Otsu_8u_C1R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp8u* pThreshold))
/* Masks: pDst 255 where the relation holds (in every channel for C3/C4),
   else 0; a NaN compares false in every mode. A mode outside IppCmpOp gives
   ippStsNotSupportedModeErr. EqualEps: 255 where |a - b| <= eps. */
IPPAPI(IppStatus, ippiCompare_8u_C1R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiCompare_16u_C1R, (const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiCompare_16s_C1R, (const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiCompare_32f_C1R, (const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiCompare_8u_C3R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiCompare_8u_C4R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiCompareC_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiCompareC_16u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiCompareC_16s_C1R, (const Ipp16s* pSrc, int srcStep, Ipp16s value, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiCompareC_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiCompareC_8u_C3R, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiCompareC_8u_C4R, (const Ipp8u* pSrc, int srcStep, const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp))
IPPAPI(IppStatus, ippiCompareEqualEps_32f_C1R, (const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, Ipp32f eps))
IPPAPI(IppStatus, ippiCompareEqualEpsC_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp8u* pDst, int dstStep, IppiSize roiSize, Ipp32f eps))
/* ---- neighbourhood filters ----
   A mask of w x h has its anchor at ((w - 1) / 2, (h - 1) / 2); kernels
   apply as correlation: dst(x, y) = sum k(i, j) * src(x + i - ax, y + j - ay).
   Outside the image the border type supplies the pixels: ippBorderConst the
   border value given (per channel), ippBorderRepl the outermost pixel,
   ippBorderMirror a reflection without, ippBorderMirrorR one with the edge
   pixel repeated; any other code gives ippStsBorderErr. Or-ed to the type,
   ippBorderInMemTop and ippBorderInMemBottom read the rows above or below
   the ROI from memory instead (those rows must exist), so that strips of
   one image filter like the whole; the rules of the other sides still
   reflect within the ROI. Integer means and sums round to nearest with ties to even from the
   exact value and saturate. Every size query answers a positive size, or 0
   with ippStsSizeErr (ROI, or a size past the int range) or
   ippStsMaskSizeErr (mask); the buffer it sizes must be passed to the
   filter of the same ROI, mask, data type and channels. */
typedef enum {
    ippBorderConst = 0,
    ippBorderRepl = 1,
    ippBorderMirror = 3,
    ippBorderMirrorR = 4,
    ippBorderInMemTop = 0x10,
    ippBorderInMemBottom = 0x20
} IppiBorderType;

typedef enum {
    ippMskSize3x3 = 33,
    ippMskSize5x5 = 55
} IppiMaskSize;

typedef struct {
    int x;
    int y;
} IppiPoint;

/* rank and box filters: the maximum, minimum or mean under the mask */
IPPAPI(IppStatus, ippiFilterMaxBorderGetBufferSize, (IppiSize roiSize, IppiSize maskSize, IppDataType dataType, int numChannels, int* pBufferSize))
IPPAPI(IppStatus, ippiFilterMinBorderGetBufferSize, (IppiSize roiSize, IppiSize maskSize, IppDataType dataType, int numChannels, int* pBufferSize))
IPPAPI(IppStatus, ippiFilterBoxBorderGetBufferSize, (IppiSize roiSize, IppiSize maskSize, IppDataType dataType, int numChannels, int* pBufferSize))
#define IPP_RANK_FILTER(name)                                                                                          \
    IPPAPI(IppStatus, ippiFilter##name##Border_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,      \
        IppiSize dstRoiSize, IppiSize maskSize, IppiBorderType borderType, Ipp8u borderValue, Ipp8u* pBuffer))         \
    IPPAPI(IppStatus, ippiFilter##name##Border_16u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,   \
        IppiSize dstRoiSize, IppiSize maskSize, IppiBorderType borderType, Ipp16u borderValue, Ipp8u* pBuffer))        \
    IPPAPI(IppStatus, ippiFilter##name##Border_16s_C1R, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,   \
        IppiSize dstRoiSize, IppiSize maskSize, IppiBorderType borderType, Ipp16s borderValue, Ipp8u* pBuffer))        \
    IPPAPI(IppStatus, ippiFilter##name##Border_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,   \
        IppiSize dstRoiSize, IppiSize maskSize, IppiBorderType borderType, Ipp32f borderValue, Ipp8u* pBuffer))        \
    IPPAPI(IppStatus, ippiFilter##name##Border_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,      \
        IppiSize dstRoiSize, IppiSize maskSize, IppiBorderType borderType, const Ipp8u borderValue[3], Ipp8u* pBuffer)) \
    IPPAPI(IppStatus, ippiFilter##name##Border_8u_C4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,      \
        IppiSize dstRoiSize, IppiSize maskSize, IppiBorderType borderType, const Ipp8u borderValue[4], Ipp8u* pBuffer))
IPP_RANK_FILTER(Max)
IPP_RANK_FILTER(Min)
#undef IPP_RANK_FILTER
IPPAPI(IppStatus, ippiFilterBoxBorder_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                               IppiSize maskSize, IppiBorderType border, const Ipp8u* borderValue, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterBoxBorder_16u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize dstRoiSize,
                                                IppiSize maskSize, IppiBorderType border, const Ipp16u* borderValue, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterBoxBorder_16s_C1R, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize dstRoiSize,
                                                IppiSize maskSize, IppiBorderType border, const Ipp16s* borderValue, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterBoxBorder_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize dstRoiSize,
                                                IppiSize maskSize, IppiBorderType border, const Ipp32f* borderValue, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterBoxBorder_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                               IppiSize maskSize, IppiBorderType border, const Ipp8u borderValue[3], Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterBoxBorder_8u_C4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                               IppiSize maskSize, IppiBorderType border, const Ipp8u borderValue[4], Ipp8u* pBuffer))

/* general kernel filter: the specification holds a copy of the kernel (row
   by row, its sum the gain) and the rounding of integer results; a kernel
   wider or higher than the ROI is refused by the size query */
typedef struct IppiFilterBorderSpecTag IppiFilterBorderSpec;
IPPAPI(IppStatus, ippiFilterBorderGetSize, (IppiSize kernelSize, IppiSize dstRoiSize, IppDataType dataType, IppDataType kernelType,
                                            int numChannels, int* pSpecSize, int* pBufferSize))
IPPAPI(IppStatus, ippiFilterBorderInit_32f, (const Ipp32f* pKernel, IppiSize kernelSize, IppDataType dataType, int numChannels,
                                             IppRoundMode roundMode, IppiFilterBorderSpec* pSpec))
#define IPP_KERNEL_FILTER(suffix, T, n)                                                                                 \
    IPPAPI(IppStatus, ippiFilterBorder_##suffix, (const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize dstRoiSize, \
        IppiBorderType border, const T borderValue[n], const IppiFilterBorderSpec* pSpec, Ipp8u* pBuffer))
IPP_KERNEL_FILTER(8u_C1R, Ipp8u, 1)
IPP_KERNEL_FILTER(16u_C1R, Ipp16u, 1)
IPP_KERNEL_FILTER(16s_C1R, Ipp16s, 1)
IPP_KERNEL_FILTER(32f_C1R, Ipp32f, 1)
IPP_KERNEL_FILTER(8u_C3R, Ipp8u, 3)
IPP_KERNEL_FILTER(8u_C4R, Ipp8u, 4)
#undef IPP_KERNEL_FILTER

/* first-derivative edge filters, one channel. Horiz = the weights of row
   y + 1 minus those of row y - 1; Vert = column x - 1 minus column x + 1;
   weights [1 1 1] (Prewitt), [1 2 1] (Sobel), [3 10 3] (Scharr); 5 x 5
   Sobel (Prewitt) is the smoothing [1 4 6 4 1] ([1 1 1 1 1]) by the
   derivative [-1 -2 0 2 1] with the same signs; SobelCross is the product of two central differences;
   RobertsDown = src(x, y) - src(x - 1, y - 1), RobertsUp = src(x, y) -
   src(x + 1, y - 1) for either mask. Scharr takes 3 x 3 only, the others 3 x 3 or 5 x 5.
   16s results saturate. */
#define IPP_EDGE_FILTER(name)                                                                                          \
    IPPAPI(IppStatus, ippiFilter##name##BorderGetBufferSize, (IppiSize roiSize, IppiMaskSize mask, IppDataType srcDataType, \
        IppDataType dstDataType, int numChannels, int* pBufferSize))                                                    \
    IPPAPI(IppStatus, ippiFilter##name##Border_8u16s_C1R, (const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep,  \
        IppiSize dstRoiSize, IppiMaskSize maskSize, IppiBorderType borderType, Ipp8u borderValue, Ipp8u* pBuffer))     \
    IPPAPI(IppStatus, ippiFilter##name##Border_16s_C1R, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,   \
        IppiSize dstRoiSize, IppiMaskSize maskSize, IppiBorderType borderType, Ipp16s borderValue, Ipp8u* pBuffer))    \
    IPPAPI(IppStatus, ippiFilter##name##Border_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,   \
        IppiSize dstRoiSize, IppiMaskSize maskSize, IppiBorderType borderType, Ipp32f borderValue, Ipp8u* pBuffer))
IPP_EDGE_FILTER(PrewittHoriz)
IPP_EDGE_FILTER(PrewittVert)
IPP_EDGE_FILTER(RobertsDown)
IPP_EDGE_FILTER(RobertsUp)
IPP_EDGE_FILTER(ScharrHorizMask)
IPP_EDGE_FILTER(ScharrVertMask)
IPP_EDGE_FILTER(SobelHoriz)
IPP_EDGE_FILTER(SobelVert)
#undef IPP_EDGE_FILTER
IPPAPI(IppStatus, ippiFilterSobelCrossGetBufferSize_8u16s_C1R, (IppiSize roiSize, IppiMaskSize mask, int* pBufferSize))
IPPAPI(IppStatus, ippiFilterSobelCrossGetBufferSize_32f_C1R, (IppiSize roiSize, IppiMaskSize mask, int* pBufferSize))
IPPAPI(IppStatus, ippiFilterSobelCrossBorder_8u16s_C1R, (const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize dstRoiSize,
                                                         IppiMaskSize maskSize, IppiBorderType borderType, Ipp8u borderValue, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterSobelCrossBorder_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize dstRoiSize,
                                                       IppiMaskSize maskSize, IppiBorderType borderType, Ipp32f borderValue, Ipp8u* pBuffer))

/* Wiener filter without border rule: the mask placed by the anchor reads
   the source's memory around the ROI. Per channel, mu and sigma^2 are the
   local mean and variance, nu^2 = noise x the mean of sigma^2 over the ROI,
   dst = mu + max(sigma^2 - nu^2, 0) / sigma^2 x (v - mu), mu where sigma^2
   is 0. A noise outside [0, 1] gives ippStsNoiseRangeErr, an anchor outside
   the mask ippStsAnchorErr. */
IPPAPI(IppStatus, ippiFilterWienerGetBufferSize, (IppiSize dstRoiSize, IppiSize maskSize, int channels, int* pBufferSize))
IPPAPI(IppStatus, ippiFilterWiener_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                            IppiSize maskSize, IppiPoint anchor, Ipp32f noise[1], Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterWiener_16s_C1R, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize dstRoiSize,
                                             IppiSize maskSize, IppiPoint anchor, Ipp32f noise[1], Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterWiener_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize dstRoiSize,
                                             IppiSize maskSize, IppiPoint anchor, Ipp32f noise[1], Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterWiener_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                            IppiSize maskSize, IppiPoint anchor, Ipp32f noise[3], Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterWiener_8u_C4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                            IppiSize maskSize, IppiPoint anchor, Ipp32f noise[4], Ipp8u* pBuffer))
/* the source into the destination at (leftBorderWidth, topBorderHeight),
   the margin around it replicated from the outermost pixels */
#define IPP_COPY_REPLICATE(suffix, T)                                                                                   \
    IPPAPI(IppStatus, ippiCopyReplicateBorder_##suffix, (const T* pSrc, int srcStep, IppiSize srcRoiSize, T* pDst,      \
        int dstStep, IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth))
IPP_COPY_REPLICATE(8u_C1R, Ipp8u)
IPP_COPY_REPLICATE(16s_C1R, Ipp16s)
IPP_COPY_REPLICATE(32f_C1R, Ipp32f)
IPP_COPY_REPLICATE(8u_C3R, Ipp8u)
IPP_COPY_REPLICATE(8u_C4R, Ipp8u)
#undef IPP_COPY_REPLICATE

/* fixed filters: the low-pass mean of 3 x 3 or 5 x 5; the high-pass mask of
   -1 everywhere with 8 or 24 at the centre */
IPPAPI(IppStatus, ippiFilterLowpassGetBufferSize_8u_C1R, (IppiSize dstRoiSize, IppiMaskSize mask, int* pBufferSize))
IPPAPI(IppStatus, ippiFilterLowpassGetBufferSize_32f_C1R, (IppiSize dstRoiSize, IppiMaskSize mask, int* pBufferSize))
IPPAPI(IppStatus, ippiFilterLowpassBorder_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                                   IppiMaskSize mask, IppiBorderType borderType, Ipp8u borderValue, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterLowpassBorder_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize dstRoiSize,
                                                    IppiMaskSize mask, IppiBorderType borderType, Ipp32f borderValue, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterHipassBorderGetBufferSize, (IppiSize dstRoiSize, IppiMaskSize mask, IppDataType srcDataType,
                                                        IppDataType dstDataType, int numChannels, int* pBufferSize))
IPPAPI(IppStatus, ippiFilterHipassBorder_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                                  IppiMaskSize mask, IppiBorderType borderType, Ipp8u borderValue, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterHipassBorder_16s_C1R, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize dstRoiSize,
                                                   IppiMaskSize mask, IppiBorderType borderType, Ipp16s borderValue, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterHipassBorder_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize dstRoiSize,
                                                   IppiMaskSize mask, IppiBorderType borderType, Ipp32f borderValue, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterHipassBorder_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                                  IppiMaskSize mask, IppiBorderType borderType, const Ipp8u borderValue[3], Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFilterHipassBorder_8u_C4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                                  IppiMaskSize mask, IppiBorderType borderType, const Ipp8u borderValue[4], Ipp8u* pBuffer))

/* adaptive thresholds: valGT where v > mean - delta (the exact mean of the
   mask around the pixel; Gaussian weights normalised to 1), else valLE. A
   sigma <= 0 is taken per axis from the mask size k:
   0.3 x ((k - 1) x 0.5 - 1) + 0.8. Borders: ippBorderConst and ippBorderRepl. */
typedef struct IppiThresholdAdaptiveSpecTag IppiThresholdAdaptiveSpec;
IPPAPI(IppStatus, ippiThresholdAdaptiveBoxGetBufferSize, (IppiSize roiSize, IppiSize maskSize, IppDataType dataType, int numChannels,
                                                          int* pBufferSize))
IPPAPI(IppStatus, ippiThresholdAdaptiveBox_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                                    IppiSize maskSize, Ipp32f delta, Ipp8u valGT, Ipp8u valLE,
                                                    IppiBorderType borderType, Ipp8u borderValue, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiThresholdAdaptiveGaussGetBufferSize, (IppiSize roiSize, IppiSize maskSize, IppDataType dataType, int numChannels,
                                                            int* pSpecSize, int* pBufferSize))
IPPAPI(IppStatus, ippiThresholdAdaptiveGaussInit, (IppiSize roiSize, IppiSize maskSize, IppDataType dataType, int numChannels,
                                                   Ipp32f sigma, IppiThresholdAdaptiveSpec* pSpec))
IPPAPI(IppStatus, ippiThresholdAdaptiveGauss_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                                      Ipp32f delta, Ipp8u valGT, Ipp8u valLE, IppiBorderType borderType,
                                                      Ipp8u borderValue, IppiThresholdAdaptiveSpec* pSpec, Ipp8u* pBuffer))

/* ---- morphology: dilation, erosion and the operations built on them with
   a structuring element of bytes (non-zero members), anchored at
   ((w - 1) / 2, (h - 1) / 2) and not reflected: dilate(x, y) is the maximum
   of src(x + i - ax, y + j - ay) over the members (i, j), erode the
   minimum. Open = dilate(erode), close = erode(dilate), gradient = dilate -
   erode, tophat = src - open, blackhat = close - src (bytes saturate at 0).
   Borders: ippBorderRepl, and ippBorderConst with its value; others give
   ippStsBorderErr. The size queries refuse a mask below 1 x 1
   (ippStsMaskSizeErr), the initialisations one without a member
   (ippStsZeroMaskValuesErr); a state of another kind or layout, or
   uninitialised, gives ippStsContextMatchErr. ---- */
typedef struct IppiMorphStateTag IppiMorphState;
typedef struct IppiMorphAdvStateTag IppiMorphAdvState;
#define IPP_MORPH_VARIANTS(sfx, T, V)                                                                                          \
    IPPAPI(IppStatus, ippiMorphologyBorderGetSize_##sfx, (IppiSize roiSize, IppiSize maskSize, int* pSpecSize, int* pBufferSize)) \
    IPPAPI(IppStatus, ippiMorphologyBorderInit_##sfx, (IppiSize roiSize, const Ipp8u* pMask, IppiSize maskSize,                \
                                                      IppiMorphState* pMorphSpec, Ipp8u* pBuffer))                             \
    IPPAPI(IppStatus, ippiDilateBorder_##sfx, (const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roiSize,            \
                                              IppiBorderType borderType, V borderValue, const IppiMorphState* pMorphSpec,      \
                                              Ipp8u* pBuffer))                                                                  \
    IPPAPI(IppStatus, ippiErodeBorder_##sfx, (const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roiSize,             \
                                             IppiBorderType borderType, V borderValue, const IppiMorphState* pMorphSpec,       \
                                             Ipp8u* pBuffer))                                                                   \
    IPPAPI(IppStatus, ippiMorphAdvGetSize_##sfx, (IppiSize roiSize, IppiSize maskSize, int* pSpecSize, int* pBufferSize))     \
    IPPAPI(IppStatus, ippiMorphAdvInit_##sfx, (IppiSize roiSize, const Ipp8u* pMask, IppiSize maskSize,                        \
                                              IppiMorphAdvState* pMorphSpec, Ipp8u* pBuffer))                                  \
    IPPAPI(IppStatus, ippiMorphOpenBorder_##sfx, (const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roiSize,         \
                                                 IppiBorderType borderType, V borderValue, const IppiMorphAdvState* pMorphSpec, \
                                                 Ipp8u* pBuffer))                                                               \
    IPPAPI(IppStatus, ippiMorphCloseBorder_##sfx, (const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roiSize,        \
                                                  IppiBorderType borderType, V borderValue, const IppiMorphAdvState* pMorphSpec, \
                                                  Ipp8u* pBuffer))                                                              \
    IPPAPI(IppStatus, ippiMorphGradientBorder_##sfx, (const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roiSize,     \
                                                     IppiBorderType borderType, V borderValue,                                 \
                                                     const IppiMorphAdvState* pMorphSpec, Ipp8u* pBuffer))                     \
    IPPAPI(IppStatus, ippiMorphTophatBorder_##sfx, (const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roiSize,       \
                                                   IppiBorderType borderType, V borderValue,                                   \
                                                   const IppiMorphAdvState* pMorphSpec, Ipp8u* pBuffer))                       \
    IPPAPI(IppStatus, ippiMorphBlackhatBorder_##sfx, (const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roiSize,     \
                                                     IppiBorderType borderType, V borderValue,                                 \
                                                     const IppiMorphAdvState* pMorphSpec, Ipp8u* pBuffer))
IPP_MORPH_VARIANTS(8u_C1R, Ipp8u, Ipp8u)
IPP_MORPH_VARIANTS(32f_C1R, Ipp32f, Ipp32f)
IPP_MORPH_VARIANTS(8u_C3R, Ipp8u, const Ipp8u*)
IPP_MORPH_VARIANTS(8u_C4R, Ipp8u, const Ipp8u*)
#undef IPP_MORPH_VARIANTS

/* grey-scale reconstruction of the marker (in place) under the mask source
   by dilation, or over it by erosion, with the 8 neighbours (ippiNormInf)
   or the 4 (ippiNormL1), until stable. The marker is first clipped to the
   mask (min for dilation, max for erosion). The buffer holds the queue of
   the pixels that may still propagate. */
typedef enum {
    ippiNormInf = 0,
    ippiNormL1 = 1,
    ippiNormL2 = 2,
    ippiNormFM = 3
} IppiNorm;
IPPAPI(IppStatus, ippiMorphReconstructGetBufferSize, (IppiSize roiSize, IppDataType dataType, int numChannels, int* pBufSize))
IPPAPI(IppStatus, ippiMorphReconstructDilate_8u_C1IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep,
                                                       IppiSize roiSize, Ipp8u* pBuf, IppiNorm norm))
IPPAPI(IppStatus, ippiMorphReconstructDilate_16u_C1IR, (const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep,
                                                        IppiSize roiSize, Ipp8u* pBuf, IppiNorm norm))
IPPAPI(IppStatus, ippiMorphReconstructDilate_32f_C1IR, (const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep,
                                                        IppiSize roiSize, Ipp32f* pBuf, IppiNorm norm))
IPPAPI(IppStatus, ippiMorphReconstructErode_8u_C1IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep,
                                                      IppiSize roiSize, Ipp8u* pBuf, IppiNorm norm))
IPPAPI(IppStatus, ippiMorphReconstructErode_16u_C1IR, (const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep,
                                                       IppiSize roiSize, Ipp8u* pBuf, IppiNorm norm))
IPPAPI(IppStatus, ippiMorphReconstructErode_32f_C1IR, (const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep,
                                                       IppiSize roiSize, Ipp32f* pBuf, IppiNorm norm))

/* 32-bit signed to bytes, saturated */
IPPAPI(IppStatus, ippiConvert_32s8u_C1R, (const Ipp32s* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))

/* ---- geometry: resize, affine warp, remap ----
   Resize maps pixel centres: destination x samples the source at
   (x + 0.5) * srcW / dstW - 0.5, likewise in y; source taps outside the
   image repeat the edge pixel. Nearest takes floor((x + 0.5) * srcW / dstW)
   clamped to srcW - 1; Linear and Super (area averaging, reduction only)
   are OpenCV's resize; Cubic is the (B, C) cubic family, Lanczos
   sinc(t) * sinc(t / lobes) with its weights normalised; the antialiasing
   forms stretch the kernel by the reduction factor of each shrinking side.
   Integer results of Cubic, Lanczos and antialiasing round to nearest with
   ties to even and saturate. The specification holds everything the resize
   needs; the size query takes the source and target sizes, the method and
   antialiasing 0 or 1 (with Nearest or Super: ippStsInterpolationErr). A
   side <= 0, a Super target larger than its source, or a size past the int
   range gives ippStsSizeErr. The resizes write the whole target: the
   offset must be (0, 0) and the size the specification's target. Border
   type: ippBorderRepl only (else ippStsBorderErr); the border value is not
   read. The 8u size query also serves 16u. */
typedef struct IppiResizeSpec_32f IppiResizeSpec_32f;
typedef IppiResizeSpec_32f IppiResizeSpec;

IPPAPI(IppStatus, ippiResizeGetSize_8u, (IppiSize srcSize, IppiSize dstSize, IppiInterpolationType interpolation, Ipp32u antialiasing, int* pSpecSize, int* pInitBufSize))
IPPAPI(IppStatus, ippiResizeGetSize_16s, (IppiSize srcSize, IppiSize dstSize, IppiInterpolationType interpolation, Ipp32u antialiasing, int* pSpecSize, int* pInitBufSize))
IPPAPI(IppStatus, ippiResizeGetSize_32f, (IppiSize srcSize, IppiSize dstSize, IppiInterpolationType interpolation, Ipp32u antialiasing, int* pSpecSize, int* pInitBufSize))
#define IPP_RESIZE_TYPE(t)                                                                                                  \
    IPPAPI(IppStatus, ippiResizeGetBufferSize_##t, (const IppiResizeSpec_32f* pSpec, IppiSize dstSize, Ipp32u numChannels, int* pBufSize)) \
    IPPAPI(IppStatus, ippiResizeNearestInit_##t, (IppiSize srcSize, IppiSize dstSize, IppiResizeSpec_32f* pSpec))             \
    IPPAPI(IppStatus, ippiResizeLinearInit_##t, (IppiSize srcSize, IppiSize dstSize, IppiResizeSpec_32f* pSpec))              \
    IPPAPI(IppStatus, ippiResizeSuperInit_##t, (IppiSize srcSize, IppiSize dstSize, IppiResizeSpec_32f* pSpec))               \
    IPPAPI(IppStatus, ippiResizeCubicInit_##t, (IppiSize srcSize, IppiSize dstSize, Ipp32f valueB, Ipp32f valueC, IppiResizeSpec_32f* pSpec, Ipp8u* pInitBuf)) \
    IPPAPI(IppStatus, ippiResizeLanczosInit_##t, (IppiSize srcSize, IppiSize dstSize, Ipp32u numLobes, IppiResizeSpec_32f* pSpec, Ipp8u* pInitBuf))
IPP_RESIZE_TYPE(8u)
IPP_RESIZE_TYPE(16u)
IPP_RESIZE_TYPE(16s)
IPP_RESIZE_TYPE(32f)
#undef IPP_RESIZE_TYPE
IPPAPI(IppStatus, ippiResizeAntialiasingLinearInit, (IppiSize srcSize, IppiSize dstSize, IppiResizeSpec_32f* pSpec, Ipp8u* pInitBuf))
IPPAPI(IppStatus, ippiResizeAntialiasingCubicInit, (IppiSize srcSize, IppiSize dstSize, Ipp32f valueB, Ipp32f valueC, IppiResizeSpec_32f* pSpec, Ipp8u* pInitBuf))
IPPAPI(IppStatus, ippiResizeAntialiasingLanczosInit, (IppiSize srcSize, IppiSize dstSize, Ipp32u numLobes, IppiResizeSpec_32f* pSpec, Ipp8u* pInitBuf))
#define IPP_RESIZE_PLAIN(m, v, T)                                                                                        \
    IPPAPI(IppStatus, ippiResize##m##_##v, (const T* pSrc, Ipp32s srcStep, T* pDst, Ipp32s dstStep, IppiPoint dstOffset,  \
                                            IppiSize dstSize, const IppiResizeSpec_32f* pSpec, Ipp8u* pBuffer))
#define IPP_RESIZE_BORDER(m, v, T)                                                                                       \
    IPPAPI(IppStatus, ippiResize##m##_##v, (const T* pSrc, Ipp32s srcStep, T* pDst, Ipp32s dstStep, IppiPoint dstOffset,  \
                                            IppiSize dstSize, IppiBorderType border, const T* pBorderValue,              \
                                            const IppiResizeSpec_32f* pSpec, Ipp8u* pBuffer))
#define IPP_RESIZE_VARIANTS(v, T)     \
    IPP_RESIZE_PLAIN(Nearest, v, T)   \
    IPP_RESIZE_PLAIN(Super, v, T)     \
    IPP_RESIZE_BORDER(Linear, v, T)   \
    IPP_RESIZE_BORDER(Cubic, v, T)    \
    IPP_RESIZE_BORDER(Lanczos, v, T)  \
    IPP_RESIZE_BORDER(Antialiasing, v, T)
IPP_RESIZE_VARIANTS(8u_C1R, Ipp8u)
IPP_RESIZE_VARIANTS(8u_C3R, Ipp8u)
IPP_RESIZE_VARIANTS(8u_C4R, Ipp8u)
IPP_RESIZE_VARIANTS(16u_C1R, Ipp16u)
IPP_RESIZE_VARIANTS(16s_C1R, Ipp16s)
IPP_RESIZE_VARIANTS(32f_C1R, Ipp32f)
#undef IPP_RESIZE_VARIANTS
#undef IPP_RESIZE_BORDER
#undef IPP_RESIZE_PLAIN

/* Affine warp: x' = c[0][0] x + c[0][1] y + c[0][2], y' = c[1][0] x +
   c[1][1] y + c[1][2]; a destination pixel takes the source at the inverse
   transform, and outside the source the border value (per channel). Nearest
   and Linear are OpenCV's warpAffine (with its 1/1024 coordinate and 1/32
   weight steps); Cubic is the (B, C) cubic family over exact double
   coordinates, taps outside the source taking the border value. Only the
   forward direction, ippBorderConst and no smooth edge are made (else
   ippStsBadArgErr); a non-finite or singular transform gives ippStsCoeffErr,
   another interpolation ippStsInterpolationErr. The rotation is
   x' = x cos a + y sin a + xShift, y' = -x sin a + y cos a + yShift, a in
   degrees. */
/* ---- palettes and Bayer mosaics ---- */
/* Palette look-up into packed RGB: source value v, masked to its low nBitSize
   bits, selects the 3 bytes at pTable + 3 * index (the table holds
   2^nBitSize entries). nBitSize outside 1..8 (8u) or 1..16 (16u) gives
   ippStsBadArgErr. */
IPPAPI(IppStatus, ippiLUTPalette_8u24u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                             const Ipp8u* pTable, int nBitSize))
IPPAPI(IppStatus, ippiLUTPalette_16u24u_C1R, (const Ipp16u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                              const Ipp8u* pTable, int nBitSize))

/* ---- data exchange: copies of the remaining one-channel types, masked
   copies (a pixel is copied where its mask byte is non-zero; the other
   destination pixels are not written), borders and transposes ---- */
IPPAPI(IppStatus, ippiCopy_16s_C1R, (const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiCopy_32s_C1R, (const Ipp32s* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiCopy_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize))
#define IPP_COPY_MASKED(suffix, T)                                                                                      \
    IPPAPI(IppStatus, ippiCopy_##suffix, (const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roiSize,          \
        const Ipp8u* pMask, int maskStep))
IPP_COPY_MASKED(8u_C1MR, Ipp8u)
IPP_COPY_MASKED(16u_C1MR, Ipp16u)
IPP_COPY_MASKED(16s_C1MR, Ipp16s)
IPP_COPY_MASKED(32s_C1MR, Ipp32s)
IPP_COPY_MASKED(32f_C1MR, Ipp32f)
IPP_COPY_MASKED(8u_C3MR, Ipp8u)
IPP_COPY_MASKED(8u_C4MR, Ipp8u)
#undef IPP_COPY_MASKED
/* the source into the destination at (leftBorderWidth, topBorderHeight); the
   right and bottom margins are what the destination size leaves. A negative
   width or a destination smaller than the source plus top and left gives
   ippStsSizeErr. The constant form fills the margin with value (one per
   channel). */
#define IPP_COPY_CONST(suffix, T, V)                                                                                    \
    IPPAPI(IppStatus, ippiCopyConstBorder_##suffix, (const T* pSrc, int srcStep, IppiSize srcRoiSize, T* pDst,         \
        int dstStep, IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth, V value))
IPP_COPY_CONST(8u_C1R, Ipp8u, Ipp8u)
IPP_COPY_CONST(16u_C1R, Ipp16u, Ipp16u)
IPP_COPY_CONST(16s_C1R, Ipp16s, Ipp16s)
IPP_COPY_CONST(32s_C1R, Ipp32s, Ipp32s)
IPP_COPY_CONST(32f_C1R, Ipp32f, Ipp32f)
IPP_COPY_CONST(8u_C3R, Ipp8u, const Ipp8u*)
IPP_COPY_CONST(8u_C4R, Ipp8u, const Ipp8u*)
#undef IPP_COPY_CONST
IPPAPI(IppStatus, ippiCopyReplicateBorder_16u_C1R, (const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp16u* pDst,
                                                    int dstStep, IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth))
IPPAPI(IppStatus, ippiCopyReplicateBorder_32s_C1R, (const Ipp32s* pSrc, int srcStep, IppiSize srcRoiSize, Ipp32s* pDst,
                                                    int dstStep, IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth))
/* rows into columns: dst(y, x) = src(x, y); roiSize is the source's */
#define IPP_TRANSPOSE(suffix, T)                                                                                        \
    IPPAPI(IppStatus, ippiTranspose_##suffix, (const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roiSize))
IPP_TRANSPOSE(8u_C1R, Ipp8u)
IPP_TRANSPOSE(16u_C1R, Ipp16u)
IPP_TRANSPOSE(16s_C1R, Ipp16s)
IPP_TRANSPOSE(32s_C1R, Ipp32s)
IPP_TRANSPOSE(32f_C1R, Ipp32f)
IPP_TRANSPOSE(8u_C3R, Ipp8u)
IPP_TRANSPOSE(8u_C4R, Ipp8u)
#undef IPP_TRANSPOSE

/* ---- integral images: dst is one pixel wider and higher than the source
   ROI; dst(x, y) = val + the sum of src over [0, x) x [0, y), so the first
   row and column hold val. The squared forms add valSqr to the sums of the
   squared pixels. ---- */
/* flood fill (in place) from the seed over 4 or 8 neighbours: simple fills
   the pixels equal to the seed's value, Grad takes a neighbour q of a filled
   pixel p when p - minDelta <= q <= p + maxDelta, Range takes
   [seed - minDelta, seed + maxDelta]; with three channels every channel
   passes. Comparisons see the values before the fill. The record gets the
   region's area, its value (the new value) and bounding rectangle. A seed
   outside the region gives ippStsOutOfRangeErr. */
typedef struct {
    int x;
    int y;
    int width;
    int height;
} IppiRect;
typedef enum {
    ippWarpForward = 0,
    ippWarpBackward = 1
} IppiWarpDirection;
typedef struct IppiWarpSpec IppiWarpSpec;

IPPAPI(IppStatus, ippiGetRotateShift, (double xCenter, double yCenter, double angle, double* xShift, double* yShift))
IPPAPI(IppStatus, ippiGetRotateTransform, (double angle, double xShift, double yShift, double coeffs[2][3]))
/* the transformed corner pixels (0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)
   of the ROI: bound[0] the minimum (x, y), bound[1] the maximum */
IPPAPI(IppStatus, ippiGetAffineBound, (IppiRect srcRoi, double bound[2][2], const double coeffs[2][3]))
IPPAPI(IppStatus, ippiWarpAffineGetSize, (IppiSize srcSize, IppiSize dstSize, IppDataType dataType, const double coeffs[2][3],
                                          IppiInterpolationType interpolation, IppiWarpDirection direction,
                                          IppiBorderType borderType, int* pSpecSize, int* pInitBufSize))
IPPAPI(IppStatus, ippiWarpAffineNearestInit, (IppiSize srcSize, IppiSize dstSize, IppDataType dataType, const double coeffs[2][3],
                                              IppiWarpDirection direction, int numChannels, IppiBorderType borderType,
                                              const Ipp64f* pBorderValue, int smoothEdge, IppiWarpSpec* pSpec))
IPPAPI(IppStatus, ippiWarpAffineLinearInit, (IppiSize srcSize, IppiSize dstSize, IppDataType dataType, const double coeffs[2][3],
                                             IppiWarpDirection direction, int numChannels, IppiBorderType borderType,
                                             const Ipp64f* pBorderValue, int smoothEdge, IppiWarpSpec* pSpec))
IPPAPI(IppStatus, ippiWarpAffineCubicInit, (IppiSize srcSize, IppiSize dstSize, IppDataType dataType, const double coeffs[2][3],
                                            IppiWarpDirection direction, int numChannels, Ipp64f valueB, Ipp64f valueC,
                                            IppiBorderType borderType, const Ipp64f* pBorderValue, int smoothEdge,
                                            IppiWarpSpec* pSpec, Ipp8u* pInitBuf))
IPPAPI(IppStatus, ippiWarpGetBufferSize, (const IppiWarpSpec* pSpec, IppiSize dstSize, int* pBufSize))
#define IPP_WARP_VARIANTS(v, T)                                                                                        \
    IPPAPI(IppStatus, ippiWarpAffineNearest_##v, (const T* pSrc, int srcStep, T* pDst, int dstStep, IppiPoint dstRoiOffset, \
                                                  IppiSize dstRoiSize, const IppiWarpSpec* pSpec, Ipp8u* pBuffer))       \
    IPPAPI(IppStatus, ippiWarpAffineLinear_##v, (const T* pSrc, int srcStep, T* pDst, int dstStep, IppiPoint dstRoiOffset,  \
                                                 IppiSize dstRoiSize, const IppiWarpSpec* pSpec, Ipp8u* pBuffer))        \
    IPPAPI(IppStatus, ippiWarpAffineCubic_##v, (const T* pSrc, int srcStep, T* pDst, int dstStep, IppiPoint dstRoiOffset,   \
                                                IppiSize dstRoiSize, const IppiWarpSpec* pSpec, Ipp8u* pBuffer))
IPP_WARP_VARIANTS(8u_C1R, Ipp8u)
IPP_WARP_VARIANTS(8u_C3R, Ipp8u)
IPP_WARP_VARIANTS(8u_C4R, Ipp8u)
IPP_WARP_VARIANTS(16u_C1R, Ipp16u)
IPP_WARP_VARIANTS(32f_C1R, Ipp32f)
#undef IPP_WARP_VARIANTS

/* Remap: dst(x, y) = src(xMap(x, y), yMap(x, y)). A position inside
   [0, w - 1] x [0, h - 1] of the source ROI (which starts at (0, 0) of the
   image) is interpolated with edge-repeated taps; a position outside, or
   NaN, writes 0. With IPPI_SMOOTH_EDGE or-ed to the interpolation, taps
   outside count as 0 and blend instead. IPPI_INTER_NN, _LINEAR and _CUBIC
   (cubic convolution, a = -0.75) are OpenCV's remap; _CUBIC2P_CATMULLROM
   (a = -0.5) and _LANCZOS (3 lobes, normalised) are by hand. Another
   interpolation gives ippStsInterpolationErr. The 64f maps are narrowed to
   32f. */
#define IPPI_INTER_NN 1
#define IPPI_INTER_LINEAR 2
#define IPPI_INTER_CUBIC 4
#define IPPI_INTER_CUBIC2P_CATMULLROM 6
#define IPPI_INTER_LANCZOS 16
#define IPPI_SMOOTH_EDGE ((int)0x80000000u)
#define IPP_REMAP_VARIANT(v, T, M)                                                                                      \
    IPPAPI(IppStatus, ippiRemap_##v, (const T* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, const M* pxMap,    \
                                      int xMapStep, const M* pyMap, int yMapStep, T* pDst, int dstStep,                 \
                                      IppiSize dstRoiSize, int interpolation))
IPP_REMAP_VARIANT(8u_C1R, Ipp8u, Ipp32f)
IPP_REMAP_VARIANT(8u_C3R, Ipp8u, Ipp32f)
IPP_REMAP_VARIANT(8u_C4R, Ipp8u, Ipp32f)
IPP_REMAP_VARIANT(16u_C1R, Ipp16u, Ipp32f)
IPP_REMAP_VARIANT(16s_C1R, Ipp16s, Ipp32f)
IPP_REMAP_VARIANT(32f_C1R, Ipp32f, Ipp32f)
IPP_REMAP_VARIANT(64f_C1R, Ipp64f, Ipp64f)
#undef IPP_REMAP_VARIANT

/* The colours of the first two pixels of the first row, then of the second
   row, of a Bayer mosaic. */
typedef enum {
    ippiBayerBGGR = 0,
    ippiBayerRGGB = 1,
    ippiBayerGBRG = 2,
    ippiBayerGRBG = 3
} IppiBayerGrid;

/* A one-channel Bayer mosaic of srcSize, whose pixel (0, 0) starts the grid,
   into RGB (byte 0 red) over srcRoi, written from pDst on. CFAToRGB is
   bilinear (interpolation 0, the only one); the pixels of the image's outer
   rows and columns repeat their inner neighbours. A grid outside the enum,
   another interpolation or an ROI not inside the image gives
   ippStsBadArgErr. */
IPPAPI(IppStatus, ippiCFAToRGB_8u_C1C3R, (const Ipp8u* pSrc, IppiRect srcRoi, IppiSize srcSize, int srcStep, Ipp8u* pDst,
                                          int dstStep, IppiBayerGrid grid, int interpolation))
IPPAPI(IppStatus, ippiCFAToRGB_16u_C1C3R, (const Ipp16u* pSrc, IppiRect srcRoi, IppiSize srcSize, int srcStep, Ipp16u* pDst,
                                           int dstStep, IppiBayerGrid grid, int interpolation))
/* Adaptive homogeneity-directed demosaicing: green interpolated along the
   rows and along the columns (corrected by the curvature of the pixel's own
   colour), red and blue from the colour differences of each direction; per
   pixel the direction whose 3 x 3 neighbourhood is more homogeneous in
   CIELab wins (both averaged on a tie), then one 3 x 3 median of the colour
   differences. The mosaic is mirrored about its outer pixels and read up to
   6 rows above and below the ROI, so any split of an image into ROIs gives
   the same pixels. The ROI must span the image's width. pTmp holds at least
   (width + 6) x 30 elements (tmpStep bytes a row): the padded mosaic rows of
   one tile; the tile's interpolated planes are the kit's own, kept by each
   calling thread for its next call. */
IPPAPI(IppStatus, ippiDemosaicAHD_8u_C1C3R, (const Ipp8u* pSrc, IppiRect srcRoi, IppiSize srcSize, int srcStep, Ipp8u* pDst,
                                             int dstStep, IppiBayerGrid grid, Ipp8u* pTmp, int tmpStep))
IPPAPI(IppStatus, ippiDemosaicAHD_16u_C1C3R, (const Ipp16u* pSrc, IppiRect srcRoi, IppiSize srcSize, int srcStep, Ipp16u* pDst,
                                              int dstStep, IppiBayerGrid grid, Ipp16u* pTmp, int tmpStep))
/* the in-place integer division above, per channel of three */
IPPAPI(IppStatus, ippiDivC_16u_C3IRSfs, (const Ipp16u value[3], Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor))
/* three channels of 16 bits into bytes, saturated */
IPPAPI(IppStatus, ippiConvert_16u8u_C3R, (const Ipp16u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))

/* ---- statistics ---- */
/* per-block minimum and maximum: block (bx, by) of blockSize pixels goes to
   pixel (bx, by) of the min and max images, the right and bottom blocks
   taking what is left; a null min or max image is skipped (its step is then
   not checked). The global extremes are always written. Float NaN is
   skipped; a block of NaN only gives NaN. */
IPPAPI(IppStatus, ippiBlockMinMax_8u_C1R, (const Ipp8u* pSrc, int srcStep, IppiSize srcSize, Ipp8u* pDstMin, int dstMinStep,
                                            Ipp8u* pDstMax, int dstMaxStep, IppiSize blockSize, Ipp8u* pDstGlobalMin, Ipp8u* pDstGlobalMax))
IPPAPI(IppStatus, ippiBlockMinMax_16u_C1R, (const Ipp16u* pSrc, int srcStep, IppiSize srcSize, Ipp16u* pDstMin, int dstMinStep,
                                            Ipp16u* pDstMax, int dstMaxStep, IppiSize blockSize, Ipp16u* pDstGlobalMin, Ipp16u* pDstGlobalMax))
IPPAPI(IppStatus, ippiBlockMinMax_16s_C1R, (const Ipp16s* pSrc, int srcStep, IppiSize srcSize, Ipp16s* pDstMin, int dstMinStep,
                                            Ipp16s* pDstMax, int dstMaxStep, IppiSize blockSize, Ipp16s* pDstGlobalMin, Ipp16s* pDstGlobalMax))
IPPAPI(IppStatus, ippiBlockMinMax_32f_C1R, (const Ipp32f* pSrc, int srcStep, IppiSize srcSize, Ipp32f* pDstMin, int dstMinStep,
                                            Ipp32f* pDstMax, int dstMaxStep, IppiSize blockSize, Ipp32f* pDstGlobalMin, Ipp32f* pDstGlobalMax))

/* srcDst = the larger (Max) or smaller (Min) of src and srcDst, per
   channel; float: srcDst = src > srcDst ? src : srcDst (Min: <), so a NaN
   in src keeps srcDst */
IPPAPI(IppStatus, ippiMaxEvery_8u_C1IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiMaxEvery_16u_C1IR, (const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiMaxEvery_16s_C1IR, (const Ipp16s* pSrc, int srcStep, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiMaxEvery_32f_C1IR, (const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiMaxEvery_8u_C3IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiMaxEvery_8u_C4IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiMinEvery_8u_C1IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiMinEvery_16u_C1IR, (const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiMinEvery_16s_C1IR, (const Ipp16s* pSrc, int srcStep, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiMinEvery_32f_C1IR, (const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiMinEvery_8u_C3IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiMinEvery_8u_C4IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize))

/* mean and population standard deviation; M: over the pixels whose mask
   byte is non-zero (none: 0 and 0); C3C: of channel coi (1 ... 3, else
   ippStsCOIErr) */
IPPAPI(IppStatus, ippiMean_StdDev_8u_C1R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pMean, Ipp64f* pStdDev))
IPPAPI(IppStatus, ippiMean_StdDev_16u_C1R, (const Ipp16u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pMean, Ipp64f* pStdDev))
IPPAPI(IppStatus, ippiMean_StdDev_32f_C1R, (const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pMean, Ipp64f* pStdDev))
IPPAPI(IppStatus, ippiMean_StdDev_8u_C3CR, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, int coi, Ipp64f* pMean,
                                            Ipp64f* pStdDev))
IPPAPI(IppStatus, ippiMean_StdDev_8u_C1MR, (const Ipp8u* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                             IppiSize roiSize, Ipp64f* pMean, Ipp64f* pStdDev))
IPPAPI(IppStatus, ippiMean_StdDev_16u_C1MR, (const Ipp16u* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                             IppiSize roiSize, Ipp64f* pMean, Ipp64f* pStdDev))
IPPAPI(IppStatus, ippiMean_StdDev_32f_C1MR, (const Ipp32f* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                             IppiSize roiSize, Ipp64f* pMean, Ipp64f* pStdDev))
IPPAPI(IppStatus, ippiMean_StdDev_8u_C3CMR, (const Ipp8u* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                             IppiSize roiSize, int coi, Ipp64f* pMean, Ipp64f* pStdDev))

/* the pixels with lowerBound <= value <= upperBound; C3: per channel */
IPPAPI(IppStatus, ippiCountInRange_8u_C1R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, int* counts, Ipp8u lowerBound,
                                            Ipp8u upperBound))
IPPAPI(IppStatus, ippiCountInRange_32f_C1R, (const Ipp32f* pSrc, int srcStep, IppiSize roiSize, int* counts,
                                             Ipp32f lowerBound, Ipp32f upperBound))
IPPAPI(IppStatus, ippiCountInRange_8u_C3R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, int counts[3],
                                            Ipp8u lowerBound[3], Ipp8u upperBound[3]))

/* norms, summed in double: Inf the largest magnitude, L1 the sum of
   magnitudes, L2 the square root of the sum of squares. C3/C4: one value
   per channel; M: under the non-zero mask bytes (none: 0); C3C: channel
   coi (1 ... 3, else ippStsCOIErr). NormDiff: the norm of pSrc1 - pSrc2. */
IPPAPI(IppStatus, ippiNorm_Inf_8u_C1R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_Inf_16u_C1R, (const Ipp16u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_Inf_16s_C1R, (const Ipp16s* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_Inf_32f_C1R, (const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_Inf_8u_C3R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f value[3]))
IPPAPI(IppStatus, ippiNorm_Inf_8u_C4R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f value[4]))
IPPAPI(IppStatus, ippiNorm_Inf_8u_C1MR, (const Ipp8u* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                         IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_Inf_16u_C1MR, (const Ipp16u* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                         IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_Inf_32f_C1MR, (const Ipp32f* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                         IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_Inf_8u_C3CMR, (const Ipp8u* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                         IppiSize roiSize, int coi, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNormDiff_Inf_8u_C1R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step,
                                             IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNormDiff_Inf_16u_C1R, (const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step,
                                             IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNormDiff_Inf_16s_C1R, (const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step,
                                             IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNormDiff_Inf_32f_C1R, (const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step,
                                             IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNormDiff_Inf_8u_C3R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step,
                                            IppiSize roiSize, Ipp64f value[3]))
IPPAPI(IppStatus, ippiNormDiff_Inf_8u_C4R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step,
                                            IppiSize roiSize, Ipp64f value[4]))
IPPAPI(IppStatus, ippiNorm_L1_8u_C1R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_L1_16u_C1R, (const Ipp16u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_L1_16s_C1R, (const Ipp16s* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_L1_32f_C1R, (const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pValue, IppHintAlgorithm hint))
IPPAPI(IppStatus, ippiNorm_L1_8u_C3R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f value[3]))
IPPAPI(IppStatus, ippiNorm_L1_8u_C4R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f value[4]))
IPPAPI(IppStatus, ippiNorm_L1_8u_C1MR, (const Ipp8u* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                         IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_L1_16u_C1MR, (const Ipp16u* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                         IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_L1_32f_C1MR, (const Ipp32f* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                         IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_L1_8u_C3CMR, (const Ipp8u* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                         IppiSize roiSize, int coi, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNormDiff_L1_8u_C1R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step,
                                             IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNormDiff_L1_16u_C1R, (const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step,
                                             IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNormDiff_L1_16s_C1R, (const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step,
                                             IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNormDiff_L1_32f_C1R, (const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step,
                                             IppiSize roiSize, Ipp64f* pValue, IppHintAlgorithm hint))
IPPAPI(IppStatus, ippiNormDiff_L1_8u_C3R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step,
                                            IppiSize roiSize, Ipp64f value[3]))
IPPAPI(IppStatus, ippiNormDiff_L1_8u_C4R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step,
                                            IppiSize roiSize, Ipp64f value[4]))
IPPAPI(IppStatus, ippiNorm_L2_8u_C1R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_L2_16u_C1R, (const Ipp16u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_L2_16s_C1R, (const Ipp16s* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_L2_32f_C1R, (const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pValue, IppHintAlgorithm hint))
IPPAPI(IppStatus, ippiNorm_L2_8u_C3R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f value[3]))
IPPAPI(IppStatus, ippiNorm_L2_8u_C4R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f value[4]))
IPPAPI(IppStatus, ippiNorm_L2_8u_C1MR, (const Ipp8u* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                         IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_L2_16u_C1MR, (const Ipp16u* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                         IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_L2_32f_C1MR, (const Ipp32f* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                         IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNorm_L2_8u_C3CMR, (const Ipp8u* pSrc, int srcStep, const Ipp8u* pMask, int maskStep,
                                         IppiSize roiSize, int coi, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNormDiff_L2_8u_C1R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step,
                                             IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNormDiff_L2_16u_C1R, (const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step,
                                             IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNormDiff_L2_16s_C1R, (const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step,
                                             IppiSize roiSize, Ipp64f* pValue))
IPPAPI(IppStatus, ippiNormDiff_L2_32f_C1R, (const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step,
                                             IppiSize roiSize, Ipp64f* pValue, IppHintAlgorithm hint))
IPPAPI(IppStatus, ippiNormDiff_L2_8u_C3R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step,
                                            IppiSize roiSize, Ipp64f value[3]))
IPPAPI(IppStatus, ippiNormDiff_L2_8u_C4R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step,
                                            IppiSize roiSize, Ipp64f value[4]))

/* local maxima of 3 x 3 neighbourhoods: pixels above threshold and not
   smaller than any neighbour (8 for ippiNormInf, 4 for ippiNormL1), at
   least border pixels (0 counts as 1) from every edge, found row by row,
   left to right, up to maxPeakCount. The buffer size may be 0 (no buffer
   needed). */
IPPAPI(IppStatus, ippiFindPeaks3x3GetBufferSize_32s_C1R, (int roiWidth, int* pBufferSize))
IPPAPI(IppStatus, ippiFindPeaks3x3_32s_C1R, (const Ipp32s* pSrc, int srcStep, IppiSize roiSize, Ipp32s threshold, IppiPoint* pPeak,
                                             int maxPeakCount, int* pPeakCount, IppiNorm norm, int border, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFindPeaks3x3GetBufferSize_32f_C1R, (int roiWidth, int* pBufferSize))
IPPAPI(IppStatus, ippiFindPeaks3x3_32f_C1R, (const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp32f threshold, IppiPoint* pPeak,
                                             int maxPeakCount, int* pPeakCount, IppiNorm norm, int border, Ipp8u* pBuffer))
/* ---- two-dimensional Fourier transforms of real images. The forward
   transform writes the packed spectrum (W x H floats): column 0, and for an
   even width column W - 1, hold the real column spectra of Y(j, 0) and
   Y(j, W/2) as real 1-D packs down the rows (Re Y(0), Re Y(1), Im Y(1), ...,
   for an even height last Re Y(H/2)); columns 2k - 1 and 2k hold Re and Im
   of Y(j, k) for every row j. The flag scales: IPP_FFT_DIV_FWD_BY_N divides
   the forward result by N = W * H, IPP_FFT_DIV_INV_BY_N the inverse result,
   IPP_FFT_DIV_BY_SQRTN both by sqrt(N), IPP_FFT_NODIV_BY_ANY neither; any
   other flag gives ippStsFftFlagErr. The FFT is the DFT of 2^orderX by
   2^orderY; an order below 0 gives ippStsFftOrderErr. The specification is
   plain memory (freed with ippsFree); the work buffer must hold the size
   the query reports. ---- */
#define IPP_FFT_DIV_FWD_BY_N 1
#define IPP_FFT_DIV_INV_BY_N 2
#define IPP_FFT_DIV_BY_SQRTN 4
#define IPP_FFT_NODIV_BY_ANY 8
typedef struct IppiDFTSpec_R_32f IppiDFTSpec_R_32f;
typedef struct IppiFFTSpec_R_32f IppiFFTSpec_R_32f;
IPPAPI(IppStatus, ippiDFTGetSize_R_32f, (IppiSize roiSize, int flag, IppHintAlgorithm hint, int* pSizeSpec, int* pSizeInit,
                                         int* pSizeBuf))
IPPAPI(IppStatus, ippiDFTInit_R_32f, (IppiSize roiSize, int flag, IppHintAlgorithm hint, IppiDFTSpec_R_32f* pDFTSpec,
                                      Ipp8u* pMemInit))
IPPAPI(IppStatus, ippiDFTFwd_RToPack_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                               const IppiDFTSpec_R_32f* pDFTSpec, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiDFTInv_PackToR_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                               const IppiDFTSpec_R_32f* pDFTSpec, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFFTGetSize_R_32f, (int orderX, int orderY, int flag, IppHintAlgorithm hint, int* pSizeSpec,
                                         int* pSizeInit, int* pSizeBuf))
IPPAPI(IppStatus, ippiFFTInit_R_32f, (int orderX, int orderY, int flag, IppHintAlgorithm hint, IppiFFTSpec_R_32f* pFFTSpec,
                                      Ipp8u* pMemInit))
IPPAPI(IppStatus, ippiFFTFwd_RToPack_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                               const IppiFFTSpec_R_32f* pFFTSpec, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFFTInv_PackToR_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                               const IppiFFTSpec_R_32f* pFFTSpec, Ipp8u* pBuffer))
/* the packed spectrum to the full one, the missing half from
   Y(j, k) = conj(Y((H - j) mod H, (W - k) mod W)); and back, reading only
   the positions the packed form keeps */
IPPAPI(IppStatus, ippiPackToCplxExtend_32f32fc_C1R, (const Ipp32f* pSrc, IppiSize srcSize, int srcStep, Ipp32fc* pDst,
                                                      int dstStep))
IPPAPI(IppStatus, ippiCplxExtendToPack_32fc32f_C1R, (const Ipp32fc* pSrc, int srcStep, IppiSize srcSize, Ipp32f* pDst,
                                                      int dstStep))

/* ---- orthonormal two-dimensional cosine transforms of any size: the
   forward is the DCT-II, X(u, v) = c(u) c(v) sum f(x, y)
   cos((2x + 1) u pi / 2W) cos((2y + 1) v pi / 2H) with c(0) = sqrt(1/n),
   c(k) = sqrt(2/n); the inverse is the DCT-III with the same c. ---- */
typedef struct IppiDCTFwdSpec_32f IppiDCTFwdSpec_32f;
typedef struct IppiDCTInvSpec_32f IppiDCTInvSpec_32f;
IPPAPI(IppStatus, ippiDCTFwdGetSize_32f, (IppiSize roiSize, int* pSizeSpec, int* pSizeInit, int* pSizeBuf))
IPPAPI(IppStatus, ippiDCTFwdInit_32f, (IppiDCTFwdSpec_32f* pDCTSpec, IppiSize roiSize, Ipp8u* pMemInit))
IPPAPI(IppStatus, ippiDCTFwd_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                       const IppiDCTFwdSpec_32f* pDCTSpec, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiDCTInvGetSize_32f, (IppiSize roiSize, int* pSizeSpec, int* pSizeInit, int* pSizeBuf))
IPPAPI(IppStatus, ippiDCTInvInit_32f, (IppiDCTInvSpec_32f* pDCTSpec, IppiSize roiSize, Ipp8u* pMemInit))
IPPAPI(IppStatus, ippiDCTInv_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                       const IppiDCTInvSpec_32f* pDCTSpec, Ipp8u* pBuffer))

/* magnitude and phase (radians) to complex: re = m cos p, im = m sin p;
   both sources share one step */
IPPAPI(IppStatus, ippiPolarToCart_32fc_C1R, (const Ipp32f* pSrcMagn, const Ipp32f* pSrcPhase, int srcStep, IppiSize roiSize,
                                             Ipp32fc* pDst, int dstStep))

/* ---- one level of a separable wavelet transform, rows then columns. In one
   dimension low[n] = sum_k tapsLow[k] s[2n + anchorLow - k] (high likewise);
   the forward reads e = max(lenLow - anchorLow - 1, lenHigh - anchorHigh - 1)
   pixels left of and above its source region and f = max(anchorLow,
   anchorHigh) right of and below it. Sub-bands: approx low(x) low(y),
   detailX high(x) low(y), detailY low(x) high(y), detailXY high(x) high(y).
   The inverse is the adjoint of the forward with the same taps and anchors
   and reads only inside its four sub-bands (outside counts as 0); it writes
   twice their size. A length below 1 gives ippStsSizeErr, an anchor outside
   [0, len) ippStsAnchorErr. ---- */
typedef struct IppiWTFwdSpec_32f_C1R IppiWTFwdSpec_32f_C1R;
typedef struct IppiWTInvSpec_32f_C1R IppiWTInvSpec_32f_C1R;
IPPAPI(IppStatus, ippiWTFwdGetSize_32f, (int numChannels, int lenLow, int anchorLow, int lenHigh, int anchorHigh,
                                         int* pSpecSize, int* pBufSize))
IPPAPI(IppStatus, ippiWTFwdInit_32f_C1R, (IppiWTFwdSpec_32f_C1R* pSpec, const Ipp32f* pTapsLow, int lenLow, int anchorLow,
                                          const Ipp32f* pTapsHigh, int lenHigh, int anchorHigh))
IPPAPI(IppStatus, ippiWTFwd_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pApproxDst, int approxStep, Ipp32f* pDetailXDst,
                                      int detailXStep, Ipp32f* pDetailYDst, int detailYStep, Ipp32f* pDetailXYDst,
                                      int detailXYStep, IppiSize dstRoiSize, const IppiWTFwdSpec_32f_C1R* pSpec,
                                      Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiWTInvGetSize_32f, (int numChannels, int lenLow, int anchorLow, int lenHigh, int anchorHigh,
                                         int* pSpecSize, int* pBufSize))
IPPAPI(IppStatus, ippiWTInvInit_32f_C1R, (IppiWTInvSpec_32f_C1R* pSpec, const Ipp32f* pTapsLow, int lenLow, int anchorLow,
                                          const Ipp32f* pTapsHigh, int lenHigh, int anchorHigh))
IPPAPI(IppStatus, ippiWTInv_32f_C1R, (const Ipp32f* pApproxSrc, int approxStep, const Ipp32f* pDetailXSrc, int detailXStep,
                                      const Ipp32f* pDetailYSrc, int detailYStep, const Ipp32f* pDetailXYSrc,
                                      int detailXYStep, IppiSize srcRoiSize, Ipp32f* pDst, int dstStep,
                                      const IppiWTInvSpec_32f_C1R* pSpec, Ipp8u* pBuffer))

/* ---- two-dimensional windows w(x, y) = wx(x) wy(y): Bartlett
   w(n) = 1 - |2n / (L - 1) - 1|, Hamming w(n) = 0.54 - 0.46 cos(2 pi n / (L - 1)).
   Weights in double, stored as float; the result is v * (wy * wx) in float,
   integers rounded to nearest with ties to even. The buffer holds the row
   and column weights. A width or height below 3 gives ippStsSizeErr. ---- */
IPPAPI(IppStatus, ippiWinBartlettGetBufferSize, (IppDataType dataType, IppiSize roiSize, int* pBufferSize))
IPPAPI(IppStatus, ippiWinHammingGetBufferSize, (IppDataType dataType, IppiSize roiSize, int* pBufferSize))
#define IPP_WINDOW_VARIANTS(win, sfx, T)                                                                                   \
    IPPAPI(IppStatus, ippiWin##win##_##sfx##_C1R, (const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roiSize, \
                                                    Ipp8u* pBuffer))                                                     \
    IPPAPI(IppStatus, ippiWin##win##_##sfx##_C1IR, (T * pSrcDst, int srcDstStep, IppiSize roiSize, Ipp8u* pBuffer))
IPP_WINDOW_VARIANTS(Bartlett, 8u, Ipp8u)
IPP_WINDOW_VARIANTS(Bartlett, 16u, Ipp16u)
IPP_WINDOW_VARIANTS(Bartlett, 32f, Ipp32f)
IPP_WINDOW_VARIANTS(Hamming, 8u, Ipp8u)
IPP_WINDOW_VARIANTS(Hamming, 16u, Ipp16u)
IPP_WINDOW_VARIANTS(Hamming, 32f, Ipp32f)
#undef IPP_WINDOW_VARIANTS
IPPAPI(IppStatus, ippiIntegral_8u32s_C1R, (const Ipp8u* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize srcRoiSize, Ipp32s val))
IPPAPI(IppStatus, ippiIntegral_8u32f_C1R, (const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize srcRoiSize, Ipp32f val))
IPPAPI(IppStatus, ippiIntegral_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize srcRoiSize))
IPPAPI(IppStatus, ippiSqrIntegral_8u32s64f_C1R, (const Ipp8u* pSrc, int srcStep, Ipp32s* pDst, int dstStep, Ipp64f* pSqr,
                                                 int sqrStep, IppiSize srcRoiSize, Ipp32s val, Ipp64f valSqr))
IPPAPI(IppStatus, ippiSqrIntegral_8u32f64f_C1R, (const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, Ipp64f* pSqr,
                                                 int sqrStep, IppiSize srcRoiSize, Ipp32f val, Ipp64f valSqr))
/* the population standard deviation under rect moved over the dst ROI,
   from an integral and a squared integral image: with n = width x height
   and s, q the sums of the rectangle at (x + rect.x, y + rect.y),
   sqrt(max(0, q / n - (s / n)^2)). A rectangle with a negative position, a
   width or height below 1, or whose far edge lies past the rows the steps
   hold gives ippStsStepErr. */
IPPAPI(IppStatus, ippiRectStdDev_32s32f_C1R, (const Ipp32s* pSrc, int srcStep, const Ipp64f* pSqr, int sqrStep, Ipp32f* pDst,
                                              int dstStep, IppiSize dstRoiSize, IppiRect rect))
IPPAPI(IppStatus, ippiRectStdDev_32f_C1R, (const Ipp32f* pSrc, int srcStep, const Ipp64f* pSqr, int sqrStep, Ipp32f* pDst,
                                           int dstStep, IppiSize dstRoiSize, IppiRect rect))

/* ---- proximity measures of a template at every position of a source:
   algType = normalisation | region. Full: every overlap, (W + w - 1) x
   (H + h - 1), the source taken as 0 outside; Same: W x H, the template
   anchored at ((w - 1) / 2, (h - 1) / 2); Valid: (W - w + 1) x (H - h + 1),
   the template inside the source (a larger template gives ippStsSizeErr).
   Norm divides by sqrt(sum S^2 x sum T^2); NormCoefficient uses source and
   template less their means (of the window, of the template). A window
   whose denominator is 0 gives 0 (1 for the normalised squared distance).
   The buffer holds the padded or converted source. ---- */
typedef int IppEnum;
typedef enum {
    ippiNormNone = 0x00000000,
    ippiNorm = 0x00000100,
    ippiNormCoefficient = 0x00000200
} IppiNormOp;
typedef enum {
    ippiROIFull = 0x00000000,
    ippiROIValid = 0x00010000,
    ippiROISame = 0x00020000
} IppiROIShape;
IPPAPI(IppStatus, ippiCrossCorrNormGetBufferSize, (IppiSize srcRoiSize, IppiSize tplRoiSize, IppEnum algType, int* pBufferSize))
IPPAPI(IppStatus, ippiSqrDistanceNormGetBufferSize, (IppiSize srcRoiSize, IppiSize tplRoiSize, IppEnum algType, int* pBufferSize))
#define IPP_PROXIMITY(name, suffix, T)                                                                                  \
    IPPAPI(IppStatus, ippi##name##_##suffix, (const T* pSrc, int srcStep, IppiSize srcRoiSize, const T* pTpl,          \
        int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep, IppEnum algType, Ipp8u* pBuffer))
IPP_PROXIMITY(CrossCorrNorm, 8u32f_C1R, Ipp8u)
IPP_PROXIMITY(CrossCorrNorm, 16u32f_C1R, Ipp16u)
IPP_PROXIMITY(CrossCorrNorm, 32f_C1R, Ipp32f)
IPP_PROXIMITY(SqrDistanceNorm, 8u32f_C1R, Ipp8u)
IPP_PROXIMITY(SqrDistanceNorm, 16u32f_C1R, Ipp16u)
IPP_PROXIMITY(SqrDistanceNorm, 32f_C1R, Ipp32f)
#undef IPP_PROXIMITY
typedef struct {
    Ipp64f area;
    Ipp64f value[3];
    IppiRect rect;
} IppiConnectedComp;
IPPAPI(IppStatus, ippiFloodFillGetSize, (IppiSize roiSize, int* pBufSize))
IPPAPI(IppStatus, ippiFloodFillGetSize_Grad, (IppiSize roiSize, int* pBufSize))
#define IPP_FLOODFILL_VARIANTS(sfx, T, V)                                                                               \
    IPPAPI(IppStatus, ippiFloodFill_4Con_##sfx, (T* pImage, int imageStep, IppiSize roiSize, IppiPoint seed, V newVal,    \
                                                 IppiConnectedComp* pRegion, Ipp8u* pBuffer))                            \
    IPPAPI(IppStatus, ippiFloodFill_8Con_##sfx, (T* pImage, int imageStep, IppiSize roiSize, IppiPoint seed, V newVal,    \
                                                 IppiConnectedComp* pRegion, Ipp8u* pBuffer))                            \
    IPPAPI(IppStatus, ippiFloodFill_Grad4Con_##sfx, (T* pImage, int imageStep, IppiSize roiSize, IppiPoint seed,          \
                                                     V newVal, V minDelta, V maxDelta, IppiConnectedComp* pRegion,       \
                                                     Ipp8u* pBuffer))                                                    \
    IPPAPI(IppStatus, ippiFloodFill_Grad8Con_##sfx, (T* pImage, int imageStep, IppiSize roiSize, IppiPoint seed,          \
                                                     V newVal, V minDelta, V maxDelta, IppiConnectedComp* pRegion,       \
                                                     Ipp8u* pBuffer))                                                    \
    IPPAPI(IppStatus, ippiFloodFill_Range4Con_##sfx, (T* pImage, int imageStep, IppiSize roiSize, IppiPoint seed,         \
                                                      V newVal, V minDelta, V maxDelta, IppiConnectedComp* pRegion,      \
                                                      Ipp8u* pBuffer))                                                   \
    IPPAPI(IppStatus, ippiFloodFill_Range8Con_##sfx, (T* pImage, int imageStep, IppiSize roiSize, IppiPoint seed,         \
                                                      V newVal, V minDelta, V maxDelta, IppiConnectedComp* pRegion,      \
                                                      Ipp8u* pBuffer))
IPP_FLOODFILL_VARIANTS(8u_C1IR, Ipp8u, Ipp8u)
IPP_FLOODFILL_VARIANTS(8u_C3IR, Ipp8u, const Ipp8u*)
IPP_FLOODFILL_VARIANTS(16u_C1IR, Ipp16u, Ipp16u)
IPP_FLOODFILL_VARIANTS(32f_C1IR, Ipp32f, Ipp32f)
#undef IPP_FLOODFILL_VARIANTS

/* fast marching: arrival times of the first-order upwind |grad T| = 1 over
   4 neighbours from the zero pixels of pSrc (T = 0) into the non-zero ones.
   With radius > 0 times above it are written as radius, and a pixel no zero
   pixel reaches gets radius; with radius <= 0 such a pixel gets FLT_MAX.
   The buffer holds the front. */
IPPAPI(IppStatus, ippiFastMarchingGetBufferSize_8u32f_C1R, (IppiSize roiSize, int* pBufsize))
IPPAPI(IppStatus, ippiFastMarching_8u32f_C1R, (const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize,
                                               Ipp32f radius, Ipp8u* pBuffer))

/* inpainting of the non-zero mask pixels from their surroundings within
   radius (radius >= 1), by Telea's method or by Navier-Stokes. The state
   lives in the caller's state buffer and refers to the mask, which must stay
   until the last ippiInpaint call. */
typedef enum {
    IPP_INPAINT_TELEA = 0,
    IPP_INPAINT_NS = 1
} IppiInpaintFlag;
typedef struct IppiInpaintStateTag IppiInpaintState_8u_C1R;
typedef struct IppiInpaintStateTag IppiInpaintState_8u_C3R;
IPPAPI(IppStatus, ippiInpaintGetSize, (const Ipp8u* pMask, int maskStep, IppiSize roiSize, Ipp32f radius, IppiInpaintFlag flags,
                                       int channels, int* pStateSize, int* pBufferSize))
IPPAPI(IppStatus, ippiInpaintInit_8u_C1R, (IppiInpaintState_8u_C1R** ppState, const Ipp32f* pDist, int distStep,
                                           const Ipp8u* pMask, int maskStep, IppiSize roiSize, Ipp32f radius,
                                           IppiInpaintFlag flags, Ipp8u* pStateBuf, Ipp8u* pBuf))
IPPAPI(IppStatus, ippiInpaintInit_8u_C3R, (IppiInpaintState_8u_C3R** ppState, const Ipp32f* pDist, int distStep,
                                           const Ipp8u* pMask, int maskStep, IppiSize roiSize, Ipp32f radius,
                                           IppiInpaintFlag flags, Ipp8u* pStateBuf, Ipp8u* pBuf))
IPPAPI(IppStatus, ippiInpaint_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                       IppiInpaintState_8u_C1R* pState, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiInpaint_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                       IppiInpaintState_8u_C3R* pState, Ipp8u* pBuffer))

/* marker labelling (in place): the components of non-zero pixels (ippiNormL1:
   4 neighbours, ippiNormInf: 8) get minLabel, minLabel + 1, ... in the raster
   order of their first pixel; components beyond maxLabel all get maxLabel.
   *pNumber is the number of labels written. 1 <= minLabel <= maxLabel <= 254
   (8u) or 65534 (16u), else ippStsBadArgErr. */
IPPAPI(IppStatus, ippiLabelMarkersGetBufferSize_8u_C1R, (IppiSize roiSize, int* pBufSize))
IPPAPI(IppStatus, ippiLabelMarkersGetBufferSize_16u_C1R, (IppiSize roiSize, int* pBufSize))
IPPAPI(IppStatus, ippiLabelMarkers_8u_C1IR, (Ipp8u* pMarker, int markerStep, IppiSize roiSize, int minLabel, int maxLabel,
                                             IppiNorm norm, int* pNumber, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiLabelMarkers_16u_C1IR, (Ipp16u* pMarker, int markerStep, IppiSize roiSize, int minLabel, int maxLabel,
                                              IppiNorm norm, int* pNumber, Ipp8u* pBuffer))

/* speckles (in place): blobs of neighbours (ippiNormL1: 4, ippiNormInf: 8)
   differing by at most maxPixDiff, of at most maxSpeckleSize pixels, are set
   to speckleVal; pixels equal to speckleVal belong to no blob. */
IPPAPI(IppStatus, ippiMarkSpecklesGetBufferSize, (IppiSize roiSize, IppDataType dataType, int numChannels, int* pBufSize))
IPPAPI(IppStatus, ippiMarkSpeckles_8u_C1IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp8u speckleVal,
                                             int maxSpeckleSize, Ipp8u maxPixDiff, IppiNorm norm, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiMarkSpeckles_16u_C1IR, (Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp16u speckleVal,
                                              int maxSpeckleSize, Ipp16u maxPixDiff, IppiNorm norm, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiMarkSpeckles_16s_C1IR, (Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp16s speckleVal,
                                              int maxSpeckleSize, Ipp16s maxPixDiff, IppiNorm norm, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiMarkSpeckles_32f_C1IR, (Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp32f speckleVal,
                                              int maxSpeckleSize, Ipp32f maxPixDiff, IppiNorm norm, Ipp8u* pBuffer))

/* segment bounds (in place): a pixel becomes val when a neighbour
   (ippiNormL1: 4, ippiNormInf: 8) holds a smaller value before the call. */
IPPAPI(IppStatus, ippiBoundSegments_8u_C1IR, (Ipp8u* pMarker, int markerStep, IppiSize roiSize, Ipp8u val, IppiNorm norm))
IPPAPI(IppStatus, ippiBoundSegments_16u_C1IR, (Ipp16u* pMarker, int markerStep, IppiSize roiSize, Ipp16u val, IppiNorm norm))

/* watershed and gradient segmentation (marker in place): the non-zero
   marker pixels are labelled, except those holding the border value (255
   for 8u markers, 65535 for 16u), which are borders: never flooded, and
   they spread nothing. Each unlabelled neighbour of a labelled pixel is
   queued once; lowest priority first, first in first out within one. A
   popped pixel takes the first label among its neighbours in the order N,
   W, E, S, NW, NE, SW, SE; with IPP_SEGMENT_BORDER_4 / _8 a pixel whose 4 /
   8 neighbours hold two or more labels becomes a border instead. Then its
   unlabelled neighbours are queued. Pixels no marker reaches stay 0.
   Watershed: the priority is the source value of the queued pixel;
   ippiNormL1 floods over 4 neighbours, ippiNormInf, ippiNormL2 and
   ippiNormFM over 8. IPP_SEGMENT_DISTANCE breaks ties of one priority by
   the distance along the flood from the markers (steps 1; diagonal steps
   1 for ippiNormInf, sqrt 2 for ippiNormL2 and ippiNormFM) before first in
   first out. Gradient: 4 neighbours; the priority is the difference
   between the queued pixel and the labelled one that queues it (the least
   over its labelled neighbours at the start): |d| for one channel, for
   three the channel differences by the norm (ippiNormInf max, ippiNormL1
   sum, ippiNormL2 the rounded root of the sum of squares). Other flags or
   norms give ippStsBadArgErr. */
enum {
    IPP_SEGMENT_QUEUE = 0x01,
    IPP_SEGMENT_DISTANCE = 0x02,
    IPP_SEGMENT_BORDER_4 = 0x40,
    IPP_SEGMENT_BORDER_8 = 0x80
};
IPPAPI(IppStatus, ippiSegmentWatershedGetBufferSize_8u_C1R, (IppiSize roiSize, int* pBufSize))
IPPAPI(IppStatus, ippiSegmentWatershedGetBufferSize_8u16u_C1R, (IppiSize roiSize, int* pBufSize))
IPPAPI(IppStatus, ippiSegmentWatershed_8u_C1IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pMarker, int markerStep,
                                                 IppiSize roiSize, IppiNorm norm, int flag, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiSegmentWatershed_8u16u_C1IR, (const Ipp8u* pSrc, int srcStep, Ipp16u* pMarker, int markerStep,
                                                    IppiSize roiSize, IppiNorm norm, int flag, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiSegmentGradientGetBufferSize_8u_C1R, (IppiSize roiSize, int* pBufSize))
IPPAPI(IppStatus, ippiSegmentGradientGetBufferSize_8u_C3R, (IppiSize roiSize, int* pBufSize))
IPPAPI(IppStatus, ippiSegmentGradient_8u_C1IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pMarker, int markerStep,
                                                IppiSize roiSize, IppiNorm norm, int flag, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiSegmentGradient_8u_C3IR, (const Ipp8u* pSrc, int srcStep, Ipp8u* pMarker, int markerStep,
                                                IppiSize roiSize, IppiNorm norm, int flag, Ipp8u* pBuffer))
/* ---- edges, lines and distances ----
   Derivatives are correlations, positive where the intensity grows to the
   right (dx) or downwards (dy): Sobel 3 x 3 or 5 x 5, Scharr 3 x 3, Prewitt
   [-1 0 1] by [1 1 1] (3 x 3), central difference I(x + 1) - I(x - 1)
   (3 x 3); another mask gives ippStsMaskSizeErr. Borders: ippBorderConst
   with the value given or ippBorderRepl, or-ed with ippBorderInMemTop /
   ippBorderInMemBottom to read the rows beyond the ROI from memory;
   anything else gives ippStsBorderErr. */
typedef enum {
    ippFilterSobel = 2,
    ippFilterScharr = 5,
    ippFilterCentralDiff = 8
} IppiDifferentialKernel;

typedef enum {
    ippNormInf = 1,
    ippNormL1 = 2,
    ippNormL2 = 4
} IppNormType;

/* Canny: the gradients above, magnitude |dx| + |dy| (ippNormL1) or
   sqrt(dx^2 + dy^2) (ippNormL2), non-maximum suppression and hysteresis
   (a pixel above highThresh starts an edge, one above lowThresh continues
   it); edges are 255, the rest 0, traced within the one call. 8u data and
   the Sobel or Scharr kernel only (else ippStsBadArgErr). */
IPPAPI(IppStatus, ippiCannyBorderGetSize, (IppiSize roiSize, IppiDifferentialKernel filterType, IppiMaskSize mask,
                                           IppDataType dataType, int* pBufferSize))
IPPAPI(IppStatus, ippiCannyBorder_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                           IppiDifferentialKernel filterType, IppiMaskSize mask, IppiBorderType borderType,
                                           Ipp8u borderValue, Ipp32f lowThresh, Ipp32f highThresh, IppNormType norm,
                                           Ipp8u* pBuffer))

/* Gradient vectors in one pass: any of dx, dy, magnitude (norm as for
   Canny; 16s rounded to nearest, ties to even, and saturated) and angle
   (atan2(dy, dx) in radians, in (-pi, pi]) may be null, not all. The C3C1
   forms take per pixel the channel of the largest magnitude (the lowest on
   ties). */
IPPAPI(IppStatus, ippiGradientVectorGetBufferSize, (IppiSize roiSize, IppiMaskSize mask, IppDataType dataType, int numChannels,
                                                    int* pBufferSize))
#define IPP_GRADIENT_VECTOR(kernel)                                                                                              \
    IPPAPI(IppStatus, ippiGradientVector##kernel##_8u16s_C1R, (const Ipp8u* pSrc, int srcStep, Ipp16s* pGx, int gxStep,        \
        Ipp16s* pGy, int gyStep, Ipp16s* pMag, int magStep, Ipp32f* pAngle, int angleStep, IppiSize dstRoiSize,                  \
        IppiMaskSize maskSize, IppNormType normType, IppiBorderType borderType, Ipp8u borderValue, Ipp8u* pBuffer))             \
    IPPAPI(IppStatus, ippiGradientVector##kernel##_16u32f_C1R, (const Ipp16u* pSrc, int srcStep, Ipp32f* pGx, int gxStep,      \
        Ipp32f* pGy, int gyStep, Ipp32f* pMag, int magStep, Ipp32f* pAngle, int angleStep, IppiSize dstRoiSize,                  \
        IppiMaskSize maskSize, IppNormType normType, IppiBorderType borderType, Ipp16u borderValue, Ipp8u* pBuffer))            \
    IPPAPI(IppStatus, ippiGradientVector##kernel##_16s32f_C1R, (const Ipp16s* pSrc, int srcStep, Ipp32f* pGx, int gxStep,      \
        Ipp32f* pGy, int gyStep, Ipp32f* pMag, int magStep, Ipp32f* pAngle, int angleStep, IppiSize dstRoiSize,                  \
        IppiMaskSize maskSize, IppNormType normType, IppiBorderType borderType, Ipp16s borderValue, Ipp8u* pBuffer))            \
    IPPAPI(IppStatus, ippiGradientVector##kernel##_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pGx, int gxStep,         \
        Ipp32f* pGy, int gyStep, Ipp32f* pMag, int magStep, Ipp32f* pAngle, int angleStep, IppiSize dstRoiSize,                  \
        IppiMaskSize maskSize, IppNormType normType, IppiBorderType borderType, Ipp32f borderValue, Ipp8u* pBuffer))            \
    IPPAPI(IppStatus, ippiGradientVector##kernel##_8u16s_C3C1R, (const Ipp8u* pSrc, int srcStep, Ipp16s* pGx, int gxStep,      \
        Ipp16s* pGy, int gyStep, Ipp16s* pMag, int magStep, Ipp32f* pAngle, int angleStep, IppiSize dstRoiSize,                  \
        IppiMaskSize maskSize, IppNormType normType, IppiBorderType borderType, const Ipp8u borderValue[3], Ipp8u* pBuffer))
IPP_GRADIENT_VECTOR(Sobel)
IPP_GRADIENT_VECTOR(Scharr)
IPP_GRADIENT_VECTOR(Prewitt)
#undef IPP_GRADIENT_VECTOR

/* Colour gradient to grey: per channel Sobel 3 x 3 divided by 8 with the
   border replicated; a pixel's six values combined by the norm (Inf the
   largest |v|, L1 the sum of |v|, L2 the root of the sum of squares),
   rounded and saturated to 8 bits. */
IPPAPI(IppStatus, ippiGradientColorToGray_8u_C3C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi,
                                                     IppiNorm norm))

/* Distance of every non-zero pixel to the nearest zero pixel (zero pixels
   0; outside the image there are none). Chamfer masks: 3 x 3 uses the side
   and diagonal steps (a, b), 5 x 5 adds the knight step c. The integer
   outputs saturate; without any zero pixel every output is the type's
   largest value (FLT_MAX for floats). kerSize is 3 or 5 (else
   ippStsSizeErr). */
IPPAPI(IppStatus, ippiGetDistanceTransformMask_32f, (int kerSize, IppiNorm norm, Ipp32f* pMetrics))
IPPAPI(IppStatus, ippiGetDistanceTransformMask_32s, (int kerSize, IppiNorm norm, Ipp32s* pMetrics))
#define IPP_DISTANCE_TRANSFORM(mask)                                                                                             \
    IPPAPI(IppStatus, ippiDistanceTransform_##mask##_8u32f_C1R, (const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep,    \
        IppiSize roiSize, const Ipp32f* pMetrics))                                                                               \
    IPPAPI(IppStatus, ippiDistanceTransform_##mask##_8u16u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,    \
        IppiSize roiSize, const Ipp32s* pMetrics))                                                                               \
    IPPAPI(IppStatus, ippiDistanceTransform_##mask##_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,        \
        IppiSize roiSize, const Ipp32s* pMetrics))
IPP_DISTANCE_TRANSFORM(3x3)
IPP_DISTANCE_TRANSFORM(5x5)
#undef IPP_DISTANCE_TRANSFORM
/* the exact Euclidean distance, sqrtf of the integer squared distance */
IPPAPI(IppStatus, ippiTrueDistanceTransformGetBufferSize_8u32f_C1R, (IppiSize roiSize, int* pBufferSize))
IPPAPI(IppStatus, ippiTrueDistanceTransform_8u32f_C1R, (const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                                        IppiSize roiSize, Ipp8u* pBuffer))

/* Hough lines. The standard transform votes every non-zero pixel into an
   accumulator of delta.rho by delta.theta cells (theta in [0, pi)) and
   gives the cells of at least `threshold` votes that are local maxima, by
   votes descending, as (rho, theta); the region form searches theta in
   [dstRoi[0].theta, dstRoi[1].theta] and keeps rho in [dstRoi[0].rho,
   dstRoi[1].rho]. The probabilistic transform visits the pixels in an
   order fixed for every call and gives segments of at least lineLength
   pixels, bridging gaps up to lineGap, as two points each. More lines than
   maxLineCount: the first maxLineCount and ippStsDstSizeLessExpected. */
typedef struct {
    Ipp32f rho;
    Ipp32f theta;
} IppPointPolar;

typedef struct IppiHoughProbSpecTag IppiHoughProbSpec;

IPPAPI(IppStatus, ippiHoughLineGetSize_8u_C1R, (IppiSize roiSize, IppPointPolar delta, int maxLineCount, int* pBufSize))
IPPAPI(IppStatus, ippiHoughLine_8u32f_C1R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, IppPointPolar delta, int threshold,
                                            IppPointPolar* pLine, int maxLineCount, int* pLineCount, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiHoughLine_Region_8u32f_C1R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, IppPointPolar* pLine,
                                                   IppPointPolar dstRoi[2], int maxLineCount, int* pLineCount, IppPointPolar delta,
                                                   int threshold, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiHoughProbLineGetSize_8u_C1R, (IppiSize roiSize, IppPointPolar delta, int* pSpecSize, int* pBufSize))
IPPAPI(IppStatus, ippiHoughProbLineInit_8u32f_C1R, (IppiSize roiSize, IppPointPolar delta, IppHintAlgorithm hint,
                                                    IppiHoughProbSpec* pSpec))
IPPAPI(IppStatus, ippiHoughProbLine_8u32f_C1R, (const Ipp8u* pSrc, int srcStep, IppiSize roiSize, int threshold, int lineLength,
                                                int lineGap, IppiPoint* pLine, int maxLineCount, int* pLineCount, Ipp8u* pBuffer,
                                                const IppiHoughProbSpec* pSpec))

/* Line suppression: M is the sum of [Ix^2, IxIy; IxIy, Iy^2] over the
   avgWndSize x avgWndSize window around a pixel (the derivatives above,
   the border applied to the window as well); a feature pixel stays where
   det M > 0 and (trace M)^2 * threshold < (threshold + 1)^2 * det M, that
   is off straight lines, and becomes 0 elsewhere. avgWndSize < 1 gives
   ippStsSizeErr. */
IPPAPI(IppStatus, ippiLineSuppressionGetBufferSize, (IppiSize roiSize, IppiMaskSize filterMask, Ipp32u avgWndSize,
                                                     IppDataType dataType, int numChannels, int* pBufferSize))
IPPAPI(IppStatus, ippiLineSuppression_8u_C1R, (const Ipp8u* pSrc, int srcStep, const Ipp8u* pFeature, int featureStep, Ipp8u* pDst,
                                               int dstStep, IppiSize roiSize, IppiDifferentialKernel filterType,
                                               IppiMaskSize filterMask, Ipp32u avgWndSize, Ipp32f threshold,
                                               IppiBorderType borderType, Ipp8u borderValue, Ipp8u* pBuffer))

/* Harris corner response: R = scale * (det M - k * (trace M)^2), M the sum
   of [Ix^2, IxIy; IxIy, Iy^2] over the avgWndSize x avgWndSize window. The
   derivatives (Sobel 3 x 3 or 5 x 5, Scharr 3 x 3, central difference
   I(x + 1) - I(x - 1) 3 x 3) are scaled by 1 / (2^(aperture - 1) * avgWndSize),
   Scharr counted as aperture 3 with a further 1/2, the central difference
   by 1 / (2 * avgWndSize), and 8u sources by a further 1/255. The border
   (ippBorderConst with the value given, or ippBorderRepl) supplies the pixels
   outside for the derivatives; outside the image the window's products are
   0 (const) or the edge's products (repl). Another mask gives
   ippStsMaskSizeErr, avgWndSize < 1 ippStsSizeErr, another border
   ippStsBorderErr, another data type or channel count ippStsBadArgErr. */
IPPAPI(IppStatus, ippiHarrisCornerGetBufferSize, (IppiSize roiSize, IppiMaskSize filterMask, Ipp32u avgWndSize,
                                                  IppDataType dataType, int numChannels, int* pBufferSize))
IPPAPI(IppStatus, ippiHarrisCorner_8u32f_C1R, (const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize,
                                               IppiDifferentialKernel filterType, IppiMaskSize filterMask, Ipp32u avgWndSize,
                                               float k, float scale, IppiBorderType borderType, Ipp8u borderValue,
                                               Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiHarrisCorner_32f_C1R, (const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize,
                                             IppiDifferentialKernel filterType, IppiMaskSize filterMask, Ipp32u avgWndSize,
                                             float k, float scale, IppiBorderType borderType, Ipp32f borderValue,
                                             Ipp8u* pBuffer))

/* FAST-N corners (segment test). The ring of radius 1, 2 or 3 is the 8-,
   12- or 16-pixel digital circle, clockwise from (0, -r); N lies in
   (L/2, L] for its length L. A pixel p is a corner when N contiguous ring
   pixels are all > Ip + threshold (cornerType 1) or all < Ip - threshold
   (cornerType 2). Its score is the largest whole threshold at which it
   still passes, or with IPP_FASTN_SCORE_MODE0 the larger of the sums of
   (Ix - Ip - threshold) over the brighter and (Ip - Ix - threshold) over
   the darker ring pixels. IPP_FASTN_NMS keeps a corner whose score is >=
   every neighbouring corner's and > those of the neighbours before it in
   raster order. IPP_FASTN_ORIENTATION gives the angle atan2(m01, m10) of
   the intensity centroid over the disc of radius r, in (-pi, pi], and its
   bin floor((angle + pi) / (2 pi) * bins) mod bins; without it angle and
   bin are 0. Pixels closer than r to the image's edge are never corners.
   The corner image is 255 at corners, else 0; the score image holds the
   score saturated to 8 bits at corners, else 0. pSrc is the first pixel of
   the region, which lies at srcRoiOffset in the image of the spec's size;
   the ring may read the image around the region. The spec also keeps the
   corners' types and angles for ippiFastN2DToVec_8u, which lists the
   corners of the two images in raster order. Bad parameters give
   ippStsBadArgErr (radius, N, bins < 1, unknown option bits, a negative or
   NaN threshold, a type other than 8u or more than one channel). */
enum {
    IPP_FASTN_ORIENTATION = 0x01,
    IPP_FASTN_NMS = 0x02,
    IPP_FASTN_CIRCLE = 0x04,
    IPP_FASTN_SCORE_MODE0 = 0x20
};
typedef struct {
    int x;
    int y;
    int cornerType;
    int orientation;
    float angle;
    float score;
} IppiCornerFastN;
typedef struct IppiFastNSpecTag IppiFastNSpec;
IPPAPI(IppStatus, ippiFastNGetSize, (IppiSize srcSize, int circleRadius, int N, int orientationBins, int option,
                                     IppDataType dataType, int nChannels, int* pSpecSize))
IPPAPI(IppStatus, ippiFastNInit, (IppiSize srcSize, int circleRadius, int N, int orientationBins, int option, Ipp32f threshold,
                                  IppDataType dataType, int nChannels, IppiFastNSpec* pSpec))
IPPAPI(IppStatus, ippiFastNGetBufferSize, (IppiFastNSpec* pSpec, IppiSize dstRoiSize, int* pBufSize))
IPPAPI(IppStatus, ippiFastN_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDstCorner, int dstCornerStep, Ipp8u* pDstScore,
                                     int dstScoreStep, int* pNumCorner, IppiPoint srcRoiOffset, IppiSize dstRoiSize,
                                     IppiFastNSpec* pSpec, Ipp8u* pBuffer))
IPPAPI(IppStatus, ippiFastN2DToVec_8u, (const Ipp8u* pSrcCorner, int srcCornerStep, const Ipp8u* pSrcScore, int srcScoreStep,
                                        IppiCornerFastN* pDst, IppiSize srcRoiSize, int maxLen, int* pNumCorners,
                                        IppiFastNSpec* pSpec))

#endif

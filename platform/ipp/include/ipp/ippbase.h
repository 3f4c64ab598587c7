#ifndef IPP_IPPBASE_H
#define IPP_IPPBASE_H

/* Basic types, status codes and hints shared by every entry point of the kit. */

#ifdef __cplusplus
#define IPP_EXTERN_C extern "C"
#else
#define IPP_EXTERN_C
#endif

#define IPPAPI(type, name, args) \
    IPP_EXTERN_C __attribute__((visibility("default"))) type name args;

typedef unsigned char Ipp8u;
typedef signed char Ipp8s;
typedef unsigned short Ipp16u;
typedef short Ipp16s;
typedef unsigned int Ipp32u;
typedef int Ipp32s;
typedef long long Ipp64s;
typedef unsigned long long Ipp64u;
typedef float Ipp32f;
typedef double Ipp64f;

/* A single-precision complex value: real part, then imaginary part. */
typedef struct {
    Ipp32f re;
    Ipp32f im;
} Ipp32fc;

/* A double-precision complex value: real part, then imaginary part. */
typedef struct {
    Ipp64f re;
    Ipp64f im;
} Ipp64fc;

/* Negative values are errors (nothing was written), 0 is success,
   positive values are warnings (the result was written). */
typedef enum {
    ippStsNotSupportedModeErr = -9999,
    ippStsBorderErr = -225,
    ippStsZeroMaskValuesErr = -59,
    ippStsCOIErr = -52,
    ippStsNoiseRangeErr = -125,
    ippStsTrnglAsymErr = -47,
    ippStsTrnglPhaseErr = -48,
    ippStsTrnglFreqErr = -49,
    ippStsTrnglMagnErr = -50,
    ippStsToneMagnErr = -46,
    ippStsToneFreqErr = -45,
    ippStsTonePhaseErr = -44,
    ippStsAnchorErr = -34,
    ippStsMaskSizeErr = -33,
    ippStsChannelOrderErr = -60,
    ippStsCoeffErr = -30,
    ippStsInterpolationErr = -22,
    ippStsMirrorFlipErr = -21,
    ippStsFftFlagErr = -16,
    ippStsFftOrderErr = -15,
    ippStsStepErr = -14,
    ippStsOutOfRangeErr = -11,
    ippStsContextMatchErr = -13,
    ippStsDivByZeroErr = -10,
    ippStsMemAllocErr = -9,
    ippStsNullPtrErr = -8,
    ippStsSizeErr = -6,
    ippStsBadArgErr = -5,
    ippStsErr = -2,
    ippStsNoErr = 0,
    ippStsDivByZero = 6,
    ippStsLnZeroArg = 7,
    ippStsLnNegArg = 8,
    ippStsSqrtNegArg = 3,
    ippStsDstSizeLessExpected = 33
} IppStatus;

typedef enum {
    ippAlgHintNone = 0,
    ippAlgHintFast = 1,
    ippAlgHintAccurate = 2
} IppHintAlgorithm;

/* Rounding of float results into integers. ippRndHintAccurate rounds as
   ippRndNear does (the kit is always exact). */
typedef enum {
    ippRndZero = 0,  /* toward zero */
    ippRndNear = 1,  /* to nearest, ties to even */
    ippRndFinancial = 2, /* to nearest, ties away from zero */
    ippRndHintAccurate = 16 /* to nearest, ties to even */
} IppRoundMode;

#endif

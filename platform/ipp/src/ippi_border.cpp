// Entry points of the bordered copies: a constant margin or the source's
// edge pixels repeated outward.
#include "exchange.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Generates the bordered copies from three macros that differ in how the margin's value reaches
// copyBorder. Callers give the top and left margins; the rest follows from the two sizes: a source
// 4 wide at left 2 in a destination 8 wide leaves 2 columns on the right. This form takes the
// value as one sample and passes its address, so it suits C = 1 only.
#define CONST_BORDER(suffix, T, C)                                                                                     \
    IppStatus ippiCopyConstBorder_##suffix(const T* pSrc, int srcStep, IppiSize srcRoi, T* pDst, int dstStep,         \
                                           IppiSize dstRoi, int top, int left, T value)                               \
    {                                                                                                                  \
        return copyBorder<T, C>(pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, top, left, cv::BORDER_CONSTANT, &value); \
    }
// For several channels the value is an array of C samples. It is tested before the call, so a null
// value is reported ahead of whatever copyBorder checks.
#define CONST_BORDER_N(suffix, T, C)                                                                                   \
    IppStatus ippiCopyConstBorder_##suffix(const T* pSrc, int srcStep, IppiSize srcRoi, T* pDst, int dstStep,         \
                                           IppiSize dstRoi, int top, int left, const T* value)                        \
    {                                                                                                                  \
        if (!value)                                                                                                    \
            return ippStsNullPtrErr;                                                                                   \
        return copyBorder<T, C>(pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, top, left, cv::BORDER_CONSTANT, value);  \
    }
// Replication takes its pixels from the source's edge, so there is no value to pass and nullptr
// stands in its place.
#define REPLICATE_BORDER(suffix, T, C)                                                                                 \
    IppStatus ippiCopyReplicateBorder_##suffix(const T* pSrc, int srcStep, IppiSize srcRoi, T* pDst, int dstStep,     \
                                               IppiSize dstRoi, int top, int left)                                    \
    {                                                                                                                  \
        return copyBorder<T, C>(pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, top, left, cv::BORDER_REPLICATE, nullptr); \
    }

// The suffix only forms the name; T and C must be kept in step with it by hand. Each line expands
// to a whole function, hence no semicolon.
CONST_BORDER(8u_C1R, Ipp8u, 1)
CONST_BORDER(16u_C1R, Ipp16u, 1)
CONST_BORDER(16s_C1R, Ipp16s, 1)
CONST_BORDER(32s_C1R, Ipp32s, 1)
CONST_BORDER(32f_C1R, Ipp32f, 1)
CONST_BORDER_N(8u_C3R, Ipp8u, 3)
CONST_BORDER_N(8u_C4R, Ipp8u, 4)
REPLICATE_BORDER(8u_C1R, Ipp8u, 1)
REPLICATE_BORDER(16u_C1R, Ipp16u, 1)
REPLICATE_BORDER(16s_C1R, Ipp16s, 1)
REPLICATE_BORDER(32s_C1R, Ipp32s, 1)
REPLICATE_BORDER(32f_C1R, Ipp32f, 1)
REPLICATE_BORDER(8u_C3R, Ipp8u, 3)
REPLICATE_BORDER(8u_C4R, Ipp8u, 4)

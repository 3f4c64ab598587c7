// Entry points of the comparison family.
#include "compare.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Comparison entry points that choose a pixel type and channel count at compile time and hand back
// the status of one of three templates: two images, an image against a constant, or float values
// with a tolerance. The result is written as Ipp8u whatever the source type, so the destination
// step describes rows of bytes even when the sources are 16-bit or float. Where there is an
// operator, it passes through untouched as a run-time value, so rejecting an unknown one is left
// to the template.
IppStatus ippiCompare_8u_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp) { return compareImages<Ipp8u, 1>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, ippCmpOp); }
IppStatus ippiCompare_16u_C1R(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp) { return compareImages<Ipp16u, 1>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, ippCmpOp); }
IppStatus ippiCompare_16s_C1R(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp) { return compareImages<Ipp16s, 1>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, ippCmpOp); }
IppStatus ippiCompare_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp) { return compareImages<Ipp32f, 1>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, ippCmpOp); }
// Only the channel argument differs from the one-channel form. The region stays in pixels, so a
// width of 10 covers 30 source bytes a row here, and 40 in the C4 form.
IppStatus ippiCompare_8u_C3R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp) { return compareImages<Ipp8u, 3>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, ippCmpOp); }
IppStatus ippiCompare_8u_C4R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp) { return compareImages<Ipp8u, 4>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, ippCmpOp); }
// compareConst reads its constant through a pointer, because the C3 and C4 forms have one value
// per channel. The one-channel forms therefore pass the address of their by-value parameter, which
// is valid only until the call returns.
IPP_WIDE IppStatus ippiCompareC_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp) { return compareConst<Ipp8u, 1>(pSrc, srcStep, &value, pDst, dstStep, roiSize, ippCmpOp); }
IPP_WIDE IppStatus ippiCompareC_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp) { return compareConst<Ipp16u, 1>(pSrc, srcStep, &value, pDst, dstStep, roiSize, ippCmpOp); }
IPP_WIDE IppStatus ippiCompareC_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s value, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp) { return compareConst<Ipp16s, 1>(pSrc, srcStep, &value, pDst, dstStep, roiSize, ippCmpOp); }
IPP_WIDE IppStatus ippiCompareC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp) { return compareConst<Ipp32f, 1>(pSrc, srcStep, &value, pDst, dstStep, roiSize, ippCmpOp); }
// The array parameter is already a pointer, so it goes on without an ampersand. Its bound is not
// checked by the compiler: three values must be readable here, and four in the C4 form.
IppStatus ippiCompareC_8u_C3R(const Ipp8u* pSrc, int srcStep, const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp) { return compareConst<Ipp8u, 3>(pSrc, srcStep, value, pDst, dstStep, roiSize, ippCmpOp); }
IppStatus ippiCompareC_8u_C4R(const Ipp8u* pSrc, int srcStep, const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp) { return compareConst<Ipp8u, 4>(pSrc, srcStep, value, pDst, dstStep, roiSize, ippCmpOp); }
// The false argument selects the form with a real second image, which has its own step.
IPP_WIDE IppStatus ippiCompareEqualEps_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, Ipp32f eps) { return compareEqualEps<false>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, eps); }
// With true, the constant stands in for the second image. Its step is 0, so a row offset of y * 0
// leads back to the same float for y = 0 or y = 500. Only element 0 exists there, so the template
// must not advance along the columns.
IPP_WIDE IppStatus ippiCompareEqualEpsC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp8u* pDst, int dstStep, IppiSize roiSize, Ipp32f eps) { return compareEqualEps<true>(pSrc, srcStep, &value, 0, pDst, dstStep, roiSize, eps); }

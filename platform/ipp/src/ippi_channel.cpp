// Entry points of the channel copies and colour sets, and the SInt16
// multiply that the colour views' functors need.
#include "arithimage.h"
#include "channel.h"
#include "checks.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Exported entry points with no logic of their own: they fix the channel count, pixel type or
// operation as template arguments and return the template's status unchanged. The C3 and C4 forms
// of a channel copy share one template and differ only in the 3 or 4 given to it. A change to
// argument checks or pixel loops therefore belongs in the templates, where it reaches the sibling
// forms too.
IPP_WIDE IppStatus ippiCopy_8u_C3C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return copyChannelOut<3>(pSrc, srcStep, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiCopy_8u_C4C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return copyChannelOut<4>(pSrc, srcStep, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiCopy_8u_C1C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return copyChannelIn<3>(pSrc, srcStep, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiCopy_8u_C1C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return copyChannelIn<4>(pSrc, srcStep, pDst, dstStep, roiSize); }
// The bound in value[3] is not enforced: the parameter is a plain pointer, so the caller must
// supply three readable bytes.
IppStatus ippiSet_8u_C3R(const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize) { return setPixels<3>(value, pDst, dstStep, roiSize); }
IppStatus ippiSet_8u_C4R(const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize) { return setPixels<4>(value, pDst, dstStep, roiSize); }

// The constant goes on by address, and that address is of this call's own parameter, so it must
// not be kept after the return.
IPP_WIDE IppStatus ippiMulC_16s_C1IRSfs(Ipp16s value, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor) { return arithConst<Ipp16s, 1, 1, IntMul>(&value, pSrcDst, srcDstStep, roiSize, scaleFactor); }
IPP_WIDE IppStatus ippiMulC_8u_C1RSfs(const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor) { return arithConstTo<Ipp8u, IntMul>(pSrc, srcStep, value, pDst, dstStep, roiSize, scaleFactor); }

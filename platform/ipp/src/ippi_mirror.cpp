// Entry points of the mirror family.
#include "mirror.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Mirrors an image region about the axis given by flip, into a second image or in place. All
// entries forward to one template, mirror, chosen by element type and channel count, and return
// its status. The in-place entries pass the same pointer and step for source and destination, so
// mirror has to handle both full aliasing and separate buffers.
IppStatus ippiMirror_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip) { return mirror<Ipp8u, 1>(pSrc, srcStep, pDst, dstStep, roiSize, flip); }
// The channel count keeps whole pixels together: reversing a row of (1, 2, 3), (4, 5, 6) gives (4,
// 5, 6), (1, 2, 3), whereas one channel of triple width would also reverse the order inside each
// pixel.
IppStatus ippiMirror_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip) { return mirror<Ipp8u, 3>(pSrc, srcStep, pDst, dstStep, roiSize, flip); }
IppStatus ippiMirror_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip) { return mirror<Ipp8u, 4>(pSrc, srcStep, pDst, dstStep, roiSize, flip); }
IppStatus ippiMirror_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip) { return mirror<Ipp16u, 1>(pSrc, srcStep, pDst, dstStep, roiSize, flip); }
IppStatus ippiMirror_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, IppiAxis flip) { return mirror<Ipp16s, 1>(pSrc, srcStep, pDst, dstStep, roiSize, flip); }
IppStatus ippiMirror_32s_C1R(const Ipp32s* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize, IppiAxis flip) { return mirror<Ipp32s, 1>(pSrc, srcStep, pDst, dstStep, roiSize, flip); }
IppStatus ippiMirror_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize, IppiAxis flip) { return mirror<Ipp32f, 1>(pSrc, srcStep, pDst, dstStep, roiSize, flip); }
// Mirroring in place needs swaps or a temporary, since a plain copy overwrites pixels still to be
// read: the row 1 2 3 copied in reverse from left to right onto itself ends as 3 2 3 instead of 3
// 2 1.
IppStatus ippiMirror_8u_C1IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiAxis flip) { return mirror<Ipp8u, 1>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, flip); }
IppStatus ippiMirror_8u_C3IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiAxis flip) { return mirror<Ipp8u, 3>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, flip); }
IppStatus ippiMirror_8u_C4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiAxis flip) { return mirror<Ipp8u, 4>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, flip); }
IppStatus ippiMirror_16u_C1IR(Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiAxis flip) { return mirror<Ipp16u, 1>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, flip); }
IppStatus ippiMirror_16s_C1IR(Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, IppiAxis flip) { return mirror<Ipp16s, 1>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, flip); }
IppStatus ippiMirror_32s_C1IR(Ipp32s* pSrcDst, int srcDstStep, IppiSize roiSize, IppiAxis flip) { return mirror<Ipp32s, 1>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, flip); }
IppStatus ippiMirror_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, IppiAxis flip) { return mirror<Ipp32f, 1>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, flip); }

// Entry points of the channel copies and colour sets, and the SInt16
// multiply that the colour views' functors need.
#include "arithimage.h"
#include "channel.h"
#include "checks.h"
#include "wide.h"

#include <cstring>

#include <ipp/ippi.h>

using namespace ippkit;

IPP_WIDE IppStatus ippiCopy_8u_C3C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return copyChannelOut<3>(pSrc, srcStep, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiCopy_8u_C4C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return copyChannelOut<4>(pSrc, srcStep, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiCopy_8u_C1C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return copyChannelIn<3>(pSrc, srcStep, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiCopy_8u_C1C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return copyChannelIn<4>(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiSet_8u_C3R(const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize) { return setPixels<3>(value, pDst, dstStep, roiSize); }
IppStatus ippiSet_8u_C4R(const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize) { return setPixels<4>(value, pDst, dstStep, roiSize); }

IppStatus ippiMulC_16s_C1IRSfs(Ipp16s value, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor)
{
    const int width = roiSize.width;
    return forRowsInPlace(pSrcDst, srcDstStep, 2, roiSize, [=](Ipp16s* row) {
        for (int x = 0; x < width; ++x)
            row[x] = scaleRoundSaturate<Ipp16s>(static_cast<long long>(row[x]) * value, 1, scaleFactor);
    });
}

IppStatus ippiMulC_8u_C1RSfs(const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor)
{
    // Each row is copied and multiplied while it is still in the cache.
    const int width = roiSize.width;
    const IppiSize row{width, 1};
    return forRows(pSrc, srcStep, 1, pDst, dstStep, 1, roiSize, [=](const Ipp8u* s, Ipp8u* d) {
        if (s != d)
            std::memmove(d, s, static_cast<std::size_t>(width));
        arithConst<Ipp8u, 1, 1, IntMul>(&value, d, width, row, scaleFactor);
    });
}

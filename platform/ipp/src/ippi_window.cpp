// Entry points of the Bartlett and Hamming windows.
#include "wide.h"
#include "window.h"

#include <ipp/ippi.h>

using namespace ippkit::window;

// Exposes the Bartlett and Hamming windows for 8u, 16u and 32f images, in separate-buffer and
// in-place form. Both size queries share one routine that is not told which window is meant, so
// the two windows get the same buffer size for a given type and ROI.
IppStatus ippiWinBartlettGetBufferSize(IppDataType dataType, IppiSize roiSize, int* pBufferSize) { return getBufferSize(dataType, roiSize, pBufferSize); }
IppStatus ippiWinHammingGetBufferSize(IppDataType dataType, IppiSize roiSize, int* pBufferSize) { return getBufferSize(dataType, roiSize, pBufferSize); }

// The win argument is both pasted into the function name and passed as apply's template argument,
// so it must name something visible in this scope. The in-place form passes one pointer and one
// step as both source and destination.
#define IPP_WINDOW_ENTRIES(win, sfx, T)                                                                                               \
    IPP_WIDE IppStatus ippiWin##win##_##sfx##_C1R(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roiSize, Ipp8u* pBuffer) \
    {                                                                                                                                 \
        return apply<win>(pSrc, srcStep, pDst, dstStep, roiSize, pBuffer);                                                            \
    }                                                                                                                                 \
    IPP_WIDE IppStatus ippiWin##win##_##sfx##_C1IR(T* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp8u* pBuffer)                      \
    {                                                                                                                                 \
        return apply<win>(static_cast<const T*>(pSrcDst), srcDstStep, pSrcDst, srcDstStep, roiSize, pBuffer);                         \
    }
// No semicolon follows, since each use expands to two complete function definitions.
IPP_WINDOW_ENTRIES(Bartlett, 8u, Ipp8u)
IPP_WINDOW_ENTRIES(Bartlett, 16u, Ipp16u)
IPP_WINDOW_ENTRIES(Bartlett, 32f, Ipp32f)
IPP_WINDOW_ENTRIES(Hamming, 8u, Ipp8u)
IPP_WINDOW_ENTRIES(Hamming, 16u, Ipp16u)
IPP_WINDOW_ENTRIES(Hamming, 32f, Ipp32f)
#undef IPP_WINDOW_ENTRIES

// Entry points of the reversal family.
#include "flip.h"

#include <ipp/ipps.h>

using namespace ippkit;

// Reverses float and double vectors, with separate routines for two-buffer and in-place calls, as
// in-place reversal must not overwrite elements still unread.
IppStatus ippsFlip_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) { return flip(pSrc, pDst, len); }
IppStatus ippsFlip_64f(const Ipp64f* pSrc, Ipp64f* pDst, int len) { return flip(pSrc, pDst, len); }
IppStatus ippsFlip_32f_I(Ipp32f* pSrcDst, int len) { return flipInPlace(pSrcDst, len); }
IppStatus ippsFlip_64f_I(Ipp64f* pSrcDst, int len) { return flipInPlace(pSrcDst, len); }

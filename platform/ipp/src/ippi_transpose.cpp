// Entry points of the transposes.
#include "exchange.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Swaps rows and columns, so the pixel at column x, row y lands at column y, row x. The roi
// describes the source, so the destination must hold roi.height columns and roi.width rows. The
// entry points differ only in element type and channel count, both fixed at compile time.
IppStatus ippiTranspose_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi) { return transpose<Ipp8u, 1>(pSrc, srcStep, pDst, dstStep, roi); }
IppStatus ippiTranspose_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roi) { return transpose<Ipp16u, 1>(pSrc, srcStep, pDst, dstStep, roi); }
IppStatus ippiTranspose_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roi) { return transpose<Ipp16s, 1>(pSrc, srcStep, pDst, dstStep, roi); }
IppStatus ippiTranspose_32s_C1R(const Ipp32s* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roi) { return transpose<Ipp32s, 1>(pSrc, srcStep, pDst, dstStep, roi); }
IppStatus ippiTranspose_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi) { return transpose<Ipp32f, 1>(pSrc, srcStep, pDst, dstStep, roi); }
// The 3 moves whole pixels, keeping channel order. A 640 by 480 source needs destination rows of
// at least 480 * 3 = 1440 bytes.
IppStatus ippiTranspose_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi) { return transpose<Ipp8u, 3>(pSrc, srcStep, pDst, dstStep, roi); }
IppStatus ippiTranspose_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi) { return transpose<Ipp8u, 4>(pSrc, srcStep, pDst, dstStep, roi); }

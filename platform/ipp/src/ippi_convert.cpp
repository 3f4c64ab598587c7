// Entry points of the data-type conversion family.
#include "convert.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Data-type conversions forwarded to four templates, split by what the conversion needs: bytes to
// or from shorts, integers to float, float to integers, and the remaining integer narrowings. The
// pixel types are mostly deduced from the pointers, so changing a pointer type in a signature also
// changes which instantiation runs.
IppStatus ippiConvert_8u16u_C1R(const Ipp8u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize) { return convertBytesAndShorts(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiConvert_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize) { return convertToFloat(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiConvert_16u32f_C1R(const Ipp16u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize) { return convertToFloat(pSrc, srcStep, pDst, dstStep, roiSize); }
IppStatus ippiConvert_16u8u_C1R(const Ipp16u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return convertBytesAndShorts(pSrc, srcStep, pDst, dstStep, roiSize); }
// A float can lie between two integers, so the forms that start from float take a rounding mode:
// 2.5 has to become 2 or 3, and the caller decides. The integer sources have no fraction and need
// no such argument.
IPP_WIDE IppStatus ippiConvert_32f8u_C1R(const Ipp32f* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppRoundMode roundMode) { return convertFromFloat(pSrc, srcStep, pDst, dstStep, roiSize, roundMode); }
IPP_WIDE IppStatus ippiConvert_32f8s_C1R(const Ipp32f* pSrc, int srcStep, Ipp8s* pDst, int dstStep, IppiSize roiSize, IppRoundMode roundMode) { return convertFromFloat(pSrc, srcStep, pDst, dstStep, roiSize, roundMode); }
IPP_WIDE IppStatus ippiConvert_32f16s_C1R(const Ipp32f* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, IppRoundMode roundMode) { return convertFromFloat(pSrc, srcStep, pDst, dstStep, roiSize, roundMode); }
IPP_WIDE IppStatus ippiConvert_32f16u_C1R(const Ipp32f* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, IppRoundMode roundMode) { return convertFromFloat(pSrc, srcStep, pDst, dstStep, roiSize, roundMode); }
IppStatus ippiConvert_32s8u_C1R(const Ipp32s* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return convertExact(pSrc, srcStep, pDst, dstStep, roiSize); }
// The channel count cannot be deduced from the pointers, and it is the third template parameter,
// so both pixel types have to be spelled out before it.
IppStatus ippiConvert_16u8u_C3R(const Ipp16u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return convertExact<Ipp16u, Ipp8u, 3>(pSrc, srcStep, pDst, dstStep, roiSize); }

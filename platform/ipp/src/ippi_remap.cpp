// Entry points of the remap family.
#include "remap.h"

#include <ipp/ippi.h>

using namespace ippkit::remap;

// Binds each public remap function to one instantiation of the shared template, fixing the pixel
// type and channel count at compile time. Arguments are forwarded in the order received and the
// template's status is returned unchanged, so no argument is checked or altered at this level. A
// change in behaviour therefore belongs in the template and reaches every variant here.
IppStatus ippiRemap_8u_C1R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, const Ipp32f* pxMap, int xMapStep, const Ipp32f* pyMap, int yMapStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, int interpolation) { return remap<Ipp8u, 1>(pSrc, srcSize, srcStep, srcRoi, pxMap, xMapStep, pyMap, yMapStep, pDst, dstStep, dstRoiSize, interpolation); }
// The 8-bit variants take identical parameter types, so the compiler cannot tell a wrong channel
// count; the number in the template argument must agree with the function's suffix.
IppStatus ippiRemap_8u_C3R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, const Ipp32f* pxMap, int xMapStep, const Ipp32f* pyMap, int yMapStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, int interpolation) { return remap<Ipp8u, 3>(pSrc, srcSize, srcStep, srcRoi, pxMap, xMapStep, pyMap, yMapStep, pDst, dstStep, dstRoiSize, interpolation); }
IppStatus ippiRemap_8u_C4R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, const Ipp32f* pxMap, int xMapStep, const Ipp32f* pyMap, int yMapStep, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, int interpolation) { return remap<Ipp8u, 4>(pSrc, srcSize, srcStep, srcRoi, pxMap, xMapStep, pyMap, yMapStep, pDst, dstStep, dstRoiSize, interpolation); }
IppStatus ippiRemap_16u_C1R(const Ipp16u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, const Ipp32f* pxMap, int xMapStep, const Ipp32f* pyMap, int yMapStep, Ipp16u* pDst, int dstStep, IppiSize dstRoiSize, int interpolation) { return remap<Ipp16u, 1>(pSrc, srcSize, srcStep, srcRoi, pxMap, xMapStep, pyMap, yMapStep, pDst, dstStep, dstRoiSize, interpolation); }
// Signed samples need their own instantiation: the bits of -1 read as Ipp16u would be 65535.
IppStatus ippiRemap_16s_C1R(const Ipp16s* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, const Ipp32f* pxMap, int xMapStep, const Ipp32f* pyMap, int yMapStep, Ipp16s* pDst, int dstStep, IppiSize dstRoiSize, int interpolation) { return remap<Ipp16s, 1>(pSrc, srcSize, srcStep, srcRoi, pxMap, xMapStep, pyMap, yMapStep, pDst, dstStep, dstRoiSize, interpolation); }
IppStatus ippiRemap_32f_C1R(const Ipp32f* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, const Ipp32f* pxMap, int xMapStep, const Ipp32f* pyMap, int yMapStep, Ipp32f* pDst, int dstStep, IppiSize dstRoiSize, int interpolation) { return remap<Ipp32f, 1>(pSrc, srcSize, srcStep, srcRoi, pxMap, xMapStep, pyMap, yMapStep, pDst, dstStep, dstRoiSize, interpolation); }
// Here the coordinate maps are double precision like the pixels, whereas the other variants take
// Ipp32f maps whatever their pixel type.
IppStatus ippiRemap_64f_C1R(const Ipp64f* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, const Ipp64f* pxMap, int xMapStep, const Ipp64f* pyMap, int yMapStep, Ipp64f* pDst, int dstStep, IppiSize dstRoiSize, int interpolation) { return remap<Ipp64f, 1>(pSrc, srcSize, srcStep, srcRoi, pxMap, xMapStep, pyMap, yMapStep, pDst, dstStep, dstRoiSize, interpolation); }

// Entry points of the bitwise operations and bit shifts with a constant.
#include "logic.h"
#include "shift.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Applies AND, OR, XOR or a bit shift with a constant to the pixels of a region, with one entry
// point per pixel type, channel count and placement. The entry points hold no logic of their own:
// the bitwise ones forward to bitwiseConst with a BitOp, the shifts to shiftConst, whose last
// template argument picks left (true) or right (false). Both kernels take the constant as a
// pointer to one value per channel, so single-channel entries pass the address of their own
// by-value parameter. In-place entries pass the same pointer and step as source and destination,
// so the kernels must accept full aliasing. The kernel's status is returned unchanged.
IPP_WIDE IppStatus ippiAndC_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return bitwiseConst<Ipp8u, 1>(BitOp::And, pSrc, srcStep, &value, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiAndC_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp16u* pDst, int dstStep, IppiSize roiSize) { return bitwiseConst<Ipp16u, 1>(BitOp::And, pSrc, srcStep, &value, pDst, dstStep, roiSize); }
// The signed type does not change the bit arithmetic: -1 & 255 gives 255, and a negative pixel
// stays negative only if the constant has its top bit set too.
IPP_WIDE IppStatus ippiAndC_32s_C1R(const Ipp32s* pSrc, int srcStep, Ipp32s value, Ipp32s* pDst, int dstStep, IppiSize roiSize) { return bitwiseConst<Ipp32s, 1>(BitOp::And, pSrc, srcStep, &value, pDst, dstStep, roiSize); }
// An array bound in a parameter list is only a pointer to the compiler, so nothing checks that the
// caller really supplies three constants. The three-channel bitwise entries stand without
// IPP_WIDE, unlike the three-channel shifts further down.
IppStatus ippiAndC_8u_C3R(const Ipp8u* pSrc, int srcStep, const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize) { return bitwiseConst<Ipp8u, 3>(BitOp::And, pSrc, srcStep, value, pDst, dstStep, roiSize); }
// Four constants are read here, the last one for the fourth channel. With {255, 255, 255, 0} the
// first three channels pass unchanged and the fourth is cleared.
IPP_WIDE IppStatus ippiAndC_8u_C4R(const Ipp8u* pSrc, int srcStep, const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize) { return bitwiseConst<Ipp8u, 4>(BitOp::And, pSrc, srcStep, value, pDst, dstStep, roiSize); }
// The one image is handed over twice, to read and to write. This suits a pixelwise operation,
// because the result at one position depends on no other position.
IPP_WIDE IppStatus ippiAndC_8u_C1IR(Ipp8u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseConst<Ipp8u, 1>(BitOp::And, pSrcDst, srcDstStep, &value, pSrcDst, srcDstStep, roiSize); }
IPP_WIDE IppStatus ippiAndC_16u_C1IR(Ipp16u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseConst<Ipp16u, 1>(BitOp::And, pSrcDst, srcDstStep, &value, pSrcDst, srcDstStep, roiSize); }
IPP_WIDE IppStatus ippiAndC_32s_C1IR(Ipp32s value, Ipp32s* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseConst<Ipp32s, 1>(BitOp::And, pSrcDst, srcDstStep, &value, pSrcDst, srcDstStep, roiSize); }
// In-place signatures put the constants before the image, while the others put them after the
// source step. Both are byte pointers here, so swapped arguments can compile when the constants
// are not const.
IppStatus ippiAndC_8u_C3IR(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseConst<Ipp8u, 3>(BitOp::And, pSrcDst, srcDstStep, value, pSrcDst, srcDstStep, roiSize); }
IPP_WIDE IppStatus ippiAndC_8u_C4IR(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseConst<Ipp8u, 4>(BitOp::And, pSrcDst, srcDstStep, value, pSrcDst, srcDstStep, roiSize); }
// OR can set bits but not clear them: 0x50 | 0x0F gives 0x5F, and a constant of 0 leaves the pixel
// as it was.
IPP_WIDE IppStatus ippiOrC_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return bitwiseConst<Ipp8u, 1>(BitOp::Or, pSrc, srcStep, &value, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiOrC_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp16u* pDst, int dstStep, IppiSize roiSize) { return bitwiseConst<Ipp16u, 1>(BitOp::Or, pSrc, srcStep, &value, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiOrC_32s_C1R(const Ipp32s* pSrc, int srcStep, Ipp32s value, Ipp32s* pDst, int dstStep, IppiSize roiSize) { return bitwiseConst<Ipp32s, 1>(BitOp::Or, pSrc, srcStep, &value, pDst, dstStep, roiSize); }
IppStatus ippiOrC_8u_C3R(const Ipp8u* pSrc, int srcStep, const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize) { return bitwiseConst<Ipp8u, 3>(BitOp::Or, pSrc, srcStep, value, pDst, dstStep, roiSize); }
// With {0, 0, 0, 255} the first three channels stay as they are and the fourth becomes 255,
// whatever it held before.
IPP_WIDE IppStatus ippiOrC_8u_C4R(const Ipp8u* pSrc, int srcStep, const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize) { return bitwiseConst<Ipp8u, 4>(BitOp::Or, pSrc, srcStep, value, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiOrC_8u_C1IR(Ipp8u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseConst<Ipp8u, 1>(BitOp::Or, pSrcDst, srcDstStep, &value, pSrcDst, srcDstStep, roiSize); }
IPP_WIDE IppStatus ippiOrC_16u_C1IR(Ipp16u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseConst<Ipp16u, 1>(BitOp::Or, pSrcDst, srcDstStep, &value, pSrcDst, srcDstStep, roiSize); }
// A constant with the sign bit set makes each result negative, since OR keeps that bit: 5 |
// -2147483648 is -2147483643.
IPP_WIDE IppStatus ippiOrC_32s_C1IR(Ipp32s value, Ipp32s* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseConst<Ipp32s, 1>(BitOp::Or, pSrcDst, srcDstStep, &value, pSrcDst, srcDstStep, roiSize); }
IppStatus ippiOrC_8u_C3IR(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseConst<Ipp8u, 3>(BitOp::Or, pSrcDst, srcDstStep, value, pSrcDst, srcDstStep, roiSize); }
IPP_WIDE IppStatus ippiOrC_8u_C4IR(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseConst<Ipp8u, 4>(BitOp::Or, pSrcDst, srcDstStep, value, pSrcDst, srcDstStep, roiSize); }
// XOR with separate source and destination exists here for 32s alone; the other XOR entries work
// in place. A constant of -1 flips all 32 bits, so 5 becomes -6.
IPP_WIDE IppStatus ippiXorC_32s_C1R(const Ipp32s* pSrc, int srcStep, Ipp32s value, Ipp32s* pDst, int dstStep, IppiSize roiSize) { return bitwiseConst<Ipp32s, 1>(BitOp::Xor, pSrc, srcStep, &value, pDst, dstStep, roiSize); }
// A second call with the same constant undoes the first: 0xA5 ^ 0xFF is 0x5A, and 0x5A ^ 0xFF is
// 0xA5 again.
IPP_WIDE IppStatus ippiXorC_8u_C1IR(Ipp8u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseConst<Ipp8u, 1>(BitOp::Xor, pSrcDst, srcDstStep, &value, pSrcDst, srcDstStep, roiSize); }
IPP_WIDE IppStatus ippiXorC_16u_C1IR(Ipp16u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseConst<Ipp16u, 1>(BitOp::Xor, pSrcDst, srcDstStep, &value, pSrcDst, srcDstStep, roiSize); }
IPP_WIDE IppStatus ippiXorC_32s_C1IR(Ipp32s value, Ipp32s* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseConst<Ipp32s, 1>(BitOp::Xor, pSrcDst, srcDstStep, &value, pSrcDst, srcDstStep, roiSize); }
// A zero among the three constants leaves its channel alone, so {255, 0, 0} inverts the first
// channel only.
IppStatus ippiXorC_8u_C3IR(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseConst<Ipp8u, 3>(BitOp::Xor, pSrcDst, srcDstStep, value, pSrcDst, srcDstStep, roiSize); }
IPP_WIDE IppStatus ippiXorC_8u_C4IR(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseConst<Ipp8u, 4>(BitOp::Xor, pSrcDst, srcDstStep, value, pSrcDst, srcDstStep, roiSize); }
// The count is Ipp32u whatever the pixel type, so a caller can pass one larger than the pixel is
// wide, and a plain C++ shift is undefined once the count reaches the width of the promoted
// operand. Bits pushed past the top of the pixel are lost: 0x81 shifted left by 1 is 0x02 in a
// byte.
IPP_WIDE IppStatus ippiLShiftC_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp32u value, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return shiftConst<Ipp8u, 1, true>(pSrc, srcStep, &value, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiLShiftC_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp32u value, Ipp16u* pDst, int dstStep, IppiSize roiSize) { return shiftConst<Ipp16u, 1, true>(pSrc, srcStep, &value, pDst, dstStep, roiSize); }
// A left shift can move a bit into the sign position: 0x40000000 shifted by 1 has the pattern of
// the lowest Ipp32s, so a positive pixel can turn negative.
IPP_WIDE IppStatus ippiLShiftC_32s_C1R(const Ipp32s* pSrc, int srcStep, Ipp32u value, Ipp32s* pDst, int dstStep, IppiSize roiSize) { return shiftConst<Ipp32s, 1, true>(pSrc, srcStep, &value, pDst, dstStep, roiSize); }
// Each channel has its own count, and the counts are Ipp32u although the pixels are bytes, so a
// byte array made for the bitwise entries does not fit. Counts of {1, 0, 2} turn the pixel (3, 3,
// 3) into (6, 3, 12).
IPP_WIDE IppStatus ippiLShiftC_8u_C3R(const Ipp8u* pSrc, int srcStep, const Ipp32u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize) { return shiftConst<Ipp8u, 3, true>(pSrc, srcStep, value, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiLShiftC_8u_C4R(const Ipp8u* pSrc, int srcStep, const Ipp32u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize) { return shiftConst<Ipp8u, 4, true>(pSrc, srcStep, value, pDst, dstStep, roiSize); }
// Shifts in place add up: a call with 1 followed by a call with 2 leaves the same bytes as one
// call with 3.
IPP_WIDE IppStatus ippiLShiftC_8u_C1IR(Ipp32u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return shiftConst<Ipp8u, 1, true>(pSrcDst, srcDstStep, &value, pSrcDst, srcDstStep, roiSize); }
IPP_WIDE IppStatus ippiLShiftC_16u_C1IR(Ipp32u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize) { return shiftConst<Ipp16u, 1, true>(pSrcDst, srcDstStep, &value, pSrcDst, srcDstStep, roiSize); }
IPP_WIDE IppStatus ippiLShiftC_32s_C1IR(Ipp32u value, Ipp32s* pSrcDst, int srcDstStep, IppiSize roiSize) { return shiftConst<Ipp32s, 1, true>(pSrcDst, srcDstStep, &value, pSrcDst, srcDstStep, roiSize); }
IPP_WIDE IppStatus ippiLShiftC_8u_C3IR(const Ipp32u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return shiftConst<Ipp8u, 3, true>(pSrcDst, srcDstStep, value, pSrcDst, srcDstStep, roiSize); }
IPP_WIDE IppStatus ippiLShiftC_8u_C4IR(const Ipp32u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return shiftConst<Ipp8u, 4, true>(pSrcDst, srcDstStep, value, pSrcDst, srcDstStep, roiSize); }
// For unsigned pixels zeros enter from the top, so the shift divides by a power of two and rounds
// down: 200 shifted by 3 is 25, and 7 shifted by 1 is 3.
IPP_WIDE IppStatus ippiRShiftC_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp32u value, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return shiftConst<Ipp8u, 1, false>(pSrc, srcStep, &value, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiRShiftC_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp32u value, Ipp16u* pDst, int dstStep, IppiSize roiSize) { return shiftConst<Ipp16u, 1, false>(pSrc, srcStep, &value, pDst, dstStep, roiSize); }
// Signed pixels are the one case here where arithmetic and logical right shifts differ. An
// arithmetic shift rounds towards minus infinity, so -5 shifted by 1 is -3, while -5 / 2 in C++ is
// -2.
IPP_WIDE IppStatus ippiRShiftC_32s_C1R(const Ipp32s* pSrc, int srcStep, Ipp32u value, Ipp32s* pDst, int dstStep, IppiSize roiSize) { return shiftConst<Ipp32s, 1, false>(pSrc, srcStep, &value, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiRShiftC_8u_C3R(const Ipp8u* pSrc, int srcStep, const Ipp32u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize) { return shiftConst<Ipp8u, 3, false>(pSrc, srcStep, value, pDst, dstStep, roiSize); }
IPP_WIDE IppStatus ippiRShiftC_8u_C4R(const Ipp8u* pSrc, int srcStep, const Ipp32u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize) { return shiftConst<Ipp8u, 4, false>(pSrc, srcStep, value, pDst, dstStep, roiSize); }
// This does not bring back what an in-place left shift pushed out: 0x81 goes left by 1 to 0x02 and
// comes back as 0x01.
IPP_WIDE IppStatus ippiRShiftC_8u_C1IR(Ipp32u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return shiftConst<Ipp8u, 1, false>(pSrcDst, srcDstStep, &value, pSrcDst, srcDstStep, roiSize); }
IPP_WIDE IppStatus ippiRShiftC_16u_C1IR(Ipp32u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize) { return shiftConst<Ipp16u, 1, false>(pSrcDst, srcDstStep, &value, pSrcDst, srcDstStep, roiSize); }
IPP_WIDE IppStatus ippiRShiftC_32s_C1IR(Ipp32u value, Ipp32s* pSrcDst, int srcDstStep, IppiSize roiSize) { return shiftConst<Ipp32s, 1, false>(pSrcDst, srcDstStep, &value, pSrcDst, srcDstStep, roiSize); }
IPP_WIDE IppStatus ippiRShiftC_8u_C3IR(const Ipp32u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return shiftConst<Ipp8u, 3, false>(pSrcDst, srcDstStep, value, pSrcDst, srcDstStep, roiSize); }
// The 4 in the template arguments must match the length of the count array. A count of 0 keeps a
// channel, so {4, 4, 4, 0} leaves the fourth untouched.
IPP_WIDE IppStatus ippiRShiftC_8u_C4IR(const Ipp32u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return shiftConst<Ipp8u, 4, false>(pSrcDst, srcDstStep, value, pSrcDst, srcDstStep, roiSize); }

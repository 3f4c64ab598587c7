// Entry points of the two-image bitwise family.
#include "logic.h"

#include <ipp/ippi.h>

using namespace ippkit;

// The operation travels as a run-time argument, while element type and channel count are template
// arguments; the status of bitwiseImages is returned unchanged. Under And a bit survives only if
// both sources have it: 0xCC and 0xAA give 0x88.
IppStatus ippiAnd_8u_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 1>(BitOp::And, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize); }
// The ROI width counts pixels, not bytes, so with three channels a row 5 pixels wide covers 15
// bytes.
IppStatus ippiAnd_8u_C3R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 3>(BitOp::And, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize); }
// The fourth channel is combined like the other three, so an alpha channel is masked as well; it
// isn't carried over from either source.
IppStatus ippiAnd_8u_C4R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 4>(BitOp::And, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize); }
// Steps stay in bytes for 16-bit elements too: a row 5 pixels wide covers 10 bytes, and the step
// must be at least that.
IppStatus ippiAnd_16u_C1R(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize) { return bitwiseImages<Ipp16u, 1>(BitOp::And, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize); }
// The in-place form passes pSrcDst as both second source and destination, with one step for both,
// so each result lands on the pixel it was computed from. And, Or and Xor are commutative, so it
// makes no difference that the accumulated image comes second.
IppStatus ippiAnd_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 1>(BitOp::And, pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize); }
IppStatus ippiAnd_8u_C3IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 3>(BitOp::And, pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize); }
IppStatus ippiAnd_8u_C4IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 4>(BitOp::And, pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize); }
// The template type must follow the pointer type here: Ipp16u with one channel, the same
// instantiation that the 16-bit form with a separate destination uses.
IppStatus ippiAnd_16u_C1IR(const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseImages<Ipp16u, 1>(BitOp::And, pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize); }
// Or sets a bit that either source has: 0xCC and 0xAA give 0xEE. An all-zero source therefore
// leaves the other image's values as the result.
IppStatus ippiOr_8u_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 1>(BitOp::Or, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize); }
IppStatus ippiOr_8u_C3R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 3>(BitOp::Or, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize); }
IppStatus ippiOr_8u_C4R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 4>(BitOp::Or, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize); }
IppStatus ippiOr_16u_C1R(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize) { return bitwiseImages<Ipp16u, 1>(BitOp::Or, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize); }
// Repeating this call with the same pSrc changes nothing further, since the bits are already set;
// that makes it suited to gathering several masks into one image. The in-place And is repeatable
// in the same way.
IppStatus ippiOr_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 1>(BitOp::Or, pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize); }
IppStatus ippiOr_8u_C3IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 3>(BitOp::Or, pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize); }
IppStatus ippiOr_8u_C4IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 4>(BitOp::Or, pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize); }
IppStatus ippiOr_16u_C1IR(const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseImages<Ipp16u, 1>(BitOp::Or, pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize); }
// Xor keeps the bits in which the sources differ: 0xCC and 0xAA give 0x66. Giving the same image
// as both sources yields zeros, where And and Or would yield the image itself.
IppStatus ippiXor_8u_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 1>(BitOp::Xor, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize); }
IppStatus ippiXor_8u_C3R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 3>(BitOp::Xor, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize); }
IppStatus ippiXor_8u_C4R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 4>(BitOp::Xor, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize); }
IppStatus ippiXor_16u_C1R(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize) { return bitwiseImages<Ipp16u, 1>(BitOp::Xor, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize); }
// Unlike the in-place And and Or, this one undoes itself: a second call with the same pSrc
// restores the image, as 0x66 with 0xAA gives 0xCC again. An accidental repeat is therefore not
// harmless.
IppStatus ippiXor_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 1>(BitOp::Xor, pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize); }
IppStatus ippiXor_8u_C3IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 3>(BitOp::Xor, pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize); }
IppStatus ippiXor_8u_C4IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseImages<Ipp8u, 4>(BitOp::Xor, pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize); }
// Bits are combined without carries between them, so a 16-bit result equals that of its two bytes
// taken separately: 0x0FF0 with 0x00FF gives 0x0F0F.
IppStatus ippiXor_16u_C1IR(const Ipp16u* pSrc, int srcStep, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize) { return bitwiseImages<Ipp16u, 1>(BitOp::Xor, pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize); }

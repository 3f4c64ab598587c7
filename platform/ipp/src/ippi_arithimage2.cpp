// Entry points of the arithmetic of two images: dst = src2 op src1, and the
// in-place forms srcDst = srcDst op src.
#include "arithtwo.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Binds IPP's C names to a handful of shared templates, with sample type, channel count and
// operation fixed at compile time, so no body here checks an argument or touches a pixel. The
// out-of-place forms hand on first source, second source and destination, each pointer followed by
// its step; the in-place forms pass srcDst twice, as second source and as destination. That
// placement decides the result of subtraction and division, whose left operand is the second
// source. Whatever status the template returns reaches the caller unchanged, and this layer holds
// no state of its own.
IPP_WIDE IppStatus ippiAdd_8u_C1RSfs(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 1, TwoOp::Add>(a, as, b, bs, d, ds, roi, sf); }
// The second source and the destination are the same memory with the same step, so the template
// has to read a sample of b before it writes that sample of d, and must not assume that the two
// don't overlap.
IPP_WIDE IppStatus ippiAdd_8u_C1IRSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 1, TwoOp::Add>(s, ss, d, ds, d, ds, roi, sf); }
// The channel count goes to the template and the ROI stays in pixels: a ROI 10 wide covers 30
// samples of a row here, against 10 in the C1 form. Scaling the width here as well would count the
// channels twice.
IPP_WIDE IppStatus ippiAdd_8u_C3RSfs(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 3, TwoOp::Add>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiAdd_8u_C3IRSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 3, TwoOp::Add>(s, ss, d, ds, d, ds, roi, sf); }
// With a count of 4 the fourth sample is added like the other three; IPP's naming keeps AC4 for
// the forms that leave alpha alone.
IPP_WIDE IppStatus ippiAdd_8u_C4RSfs(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 4, TwoOp::Add>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiAdd_8u_C4IRSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 4, TwoOp::Add>(s, ss, d, ds, d, ds, roi, sf); }
// Steps are in bytes in IPP, not in samples, and are handed on as they came: a continuous 16-bit
// row of 10 pixels has a step of 20.
IPP_WIDE IppStatus ippiAdd_16u_C1RSfs(const Ipp16u* a, int as, const Ipp16u* b, int bs, Ipp16u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp16u, 1, TwoOp::Add>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiAdd_16u_C1IRSfs(const Ipp16u* s, int ss, Ipp16u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp16u, 1, TwoOp::Add>(s, ss, d, ds, d, ds, roi, sf); }
// By IPP's Sfs convention the sum is scaled by 2^-sf and then saturated to the sample type: 30000
// + 10000 is 40000, held at 32767 with sf 0 but stored as 20000 with sf 1.
IPP_WIDE IppStatus ippiAdd_16s_C1RSfs(const Ipp16s* a, int as, const Ipp16s* b, int bs, Ipp16s* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp16s, 1, TwoOp::Add>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiAdd_16s_C1IRSfs(const Ipp16s* s, int ss, Ipp16s* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp16s, 1, TwoOp::Add>(s, ss, d, ds, d, ds, roi, sf); }
// Floats need neither scaling nor saturation, so there is no sf, and the operation is chosen by a
// functor type instead of a TwoOp value. A new float operation therefore needs its own functor.
IPP_WIDE IppStatus ippiAdd_32f_C1R(const Ipp32f* a, int as, const Ipp32f* b, int bs, Ipp32f* d, int ds, IppiSize roi) { return twoImages32f<FltAdd>(a, as, b, bs, d, ds, roi); }
IPP_WIDE IppStatus ippiAdd_32f_C1IR(const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize roi) { return twoImages32f<FltAdd>(s, ss, d, ds, d, ds, roi); }

// The first source is what gets subtracted: a = 50 and b = 200 give 150. Swapping the two pairs
// would still compile, as their types are equal, and would turn that result into -150, which an
// unsigned sample can't hold.
IPP_WIDE IppStatus ippiSub_8u_C1RSfs(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 1, TwoOp::Sub>(a, as, b, bs, d, ds, roi, sf); }
// s is taken away from d, so d has to go in as the second source: d = 200 and s = 50 leave 150 in
// d.
IPP_WIDE IppStatus ippiSub_8u_C1IRSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 1, TwoOp::Sub>(s, ss, d, ds, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiSub_8u_C3RSfs(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 3, TwoOp::Sub>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiSub_8u_C3IRSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 3, TwoOp::Sub>(s, ss, d, ds, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiSub_8u_C4RSfs(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 4, TwoOp::Sub>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiSub_8u_C4IRSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 4, TwoOp::Sub>(s, ss, d, ds, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiSub_16u_C1RSfs(const Ipp16u* a, int as, const Ipp16u* b, int bs, Ipp16u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp16u, 1, TwoOp::Sub>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiSub_16u_C1IRSfs(const Ipp16u* s, int ss, Ipp16u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp16u, 1, TwoOp::Sub>(s, ss, d, ds, d, ds, roi, sf); }
// Signed samples keep a negative difference, but the range can still be left: -20000 - 20000 is
// -40000, below the type's -32768 unless sf scales it down.
IPP_WIDE IppStatus ippiSub_16s_C1RSfs(const Ipp16s* a, int as, const Ipp16s* b, int bs, Ipp16s* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp16s, 1, TwoOp::Sub>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiSub_16s_C1IRSfs(const Ipp16s* s, int ss, Ipp16s* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp16s, 1, TwoOp::Sub>(s, ss, d, ds, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiSub_32f_C1R(const Ipp32f* a, int as, const Ipp32f* b, int bs, Ipp32f* d, int ds, IppiSize roi) { return twoImages32f<FltSub>(a, as, b, bs, d, ds, roi); }
IPP_WIDE IppStatus ippiSub_32f_C1IR(const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize roi) { return twoImages32f<FltSub>(s, ss, d, ds, d, ds, roi); }

// Products outgrow the sample type soonest, so sf matters most here: 200 x 160 is 32000, which
// with sf 8 becomes 125 and with sf 0 saturates at 255.
IPP_WIDE IppStatus ippiMul_8u_C1RSfs(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 1, TwoOp::Mul>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiMul_8u_C1IRSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 1, TwoOp::Mul>(s, ss, d, ds, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiMul_8u_C3RSfs(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 3, TwoOp::Mul>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiMul_8u_C3IRSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 3, TwoOp::Mul>(s, ss, d, ds, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiMul_8u_C4RSfs(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 4, TwoOp::Mul>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiMul_8u_C4IRSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp8u, 4, TwoOp::Mul>(s, ss, d, ds, d, ds, roi, sf); }
// The largest product, 65535 x 65535 = 4294836225, fits an unsigned 32-bit integer but not a
// signed one, which any change to the intermediate type has to respect.
IPP_WIDE IppStatus ippiMul_16u_C1RSfs(const Ipp16u* a, int as, const Ipp16u* b, int bs, Ipp16u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp16u, 1, TwoOp::Mul>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiMul_16u_C1IRSfs(const Ipp16u* s, int ss, Ipp16u* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp16u, 1, TwoOp::Mul>(s, ss, d, ds, d, ds, roi, sf); }
// Here the largest product is -32768 x -32768 = 1073741824, which a signed 32-bit integer still
// holds.
IPP_WIDE IppStatus ippiMul_16s_C1RSfs(const Ipp16s* a, int as, const Ipp16s* b, int bs, Ipp16s* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp16s, 1, TwoOp::Mul>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiMul_16s_C1IRSfs(const Ipp16s* s, int ss, Ipp16s* d, int ds, IppiSize roi, int sf) { return twoImages<Ipp16s, 1, TwoOp::Mul>(s, ss, d, ds, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiMul_32f_C1R(const Ipp32f* a, int as, const Ipp32f* b, int bs, Ipp32f* d, int ds, IppiSize roi) { return twoImages32f<FltMul>(a, as, b, bs, d, ds, roi); }
IPP_WIDE IppStatus ippiMul_32f_C1IR(const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize roi) { return twoImages32f<FltMul>(s, ss, d, ds, d, ds, roi); }

// Division has a template of its own, without a TwoOp argument, but keeps the argument order: a is
// the divisor and b the dividend, so a = 10 and b = 200 give 20 with sf 0.
IPP_WIDE IppStatus ippiDiv_8u_C1RSfs(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize roi, int sf) { return divImages<Ipp8u, 1>(a, as, b, bs, d, ds, roi, sf); }
// The image being overwritten is the dividend and s the divisor, so a quotient must not be stored
// before its dividend has been read.
IPP_WIDE IppStatus ippiDiv_8u_C1IRSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return divImages<Ipp8u, 1>(s, ss, d, ds, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiDiv_8u_C3RSfs(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize roi, int sf) { return divImages<Ipp8u, 3>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiDiv_8u_C3IRSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return divImages<Ipp8u, 3>(s, ss, d, ds, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiDiv_8u_C4RSfs(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize roi, int sf) { return divImages<Ipp8u, 4>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiDiv_8u_C4IRSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return divImages<Ipp8u, 4>(s, ss, d, ds, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiDiv_16u_C1RSfs(const Ipp16u* a, int as, const Ipp16u* b, int bs, Ipp16u* d, int ds, IppiSize roi, int sf) { return divImages<Ipp16u, 1>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiDiv_16u_C1IRSfs(const Ipp16u* s, int ss, Ipp16u* d, int ds, IppiSize roi, int sf) { return divImages<Ipp16u, 1>(s, ss, d, ds, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiDiv_16s_C1RSfs(const Ipp16s* a, int as, const Ipp16s* b, int bs, Ipp16s* d, int ds, IppiSize roi, int sf) { return divImages<Ipp16s, 1>(a, as, b, bs, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiDiv_16s_C1IRSfs(const Ipp16s* s, int ss, Ipp16s* d, int ds, IppiSize roi, int sf) { return divImages<Ipp16s, 1>(s, ss, d, ds, d, ds, roi, sf); }
// Unlike the other float operations this one takes no functor, since divImages32f serves division
// alone.
IPP_WIDE IppStatus ippiDiv_32f_C1R(const Ipp32f* a, int as, const Ipp32f* b, int bs, Ipp32f* d, int ds, IppiSize roi) { return divImages32f(a, as, b, bs, d, ds, roi); }
IPP_WIDE IppStatus ippiDiv_32f_C1IR(const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize roi) { return divImages32f(s, ss, d, ds, d, ds, roi); }

// The order of the sources doesn't change an absolute difference, and for unsigned samples it
// always fits the type, at most |0 - 255| = 255 here, so no sf is needed. A signed 16-bit form
// would lack that property: 32767 and -32768 lie 65535 apart.
IPP_WIDE IppStatus ippiAbsDiff_8u_C1R(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize roi) { return absDiff<Ipp8u, 1>(a, as, b, bs, d, ds, roi); }
IPP_WIDE IppStatus ippiAbsDiff_8u_C3R(const Ipp8u* a, int as, const Ipp8u* b, int bs, Ipp8u* d, int ds, IppiSize roi) { return absDiff<Ipp8u, 3>(a, as, b, bs, d, ds, roi); }
IPP_WIDE IppStatus ippiAbsDiff_16u_C1R(const Ipp16u* a, int as, const Ipp16u* b, int bs, Ipp16u* d, int ds, IppiSize roi) { return absDiff<Ipp16u, 1>(a, as, b, bs, d, ds, roi); }
// Float shares the integer forms' template here, so a change to absDiff has to hold for both kinds
// of sample.
IPP_WIDE IppStatus ippiAbsDiff_32f_C1R(const Ipp32f* a, int as, const Ipp32f* b, int bs, Ipp32f* d, int ds, IppiSize roi) { return absDiff<Ipp32f, 1>(a, as, b, bs, d, ds, roi); }

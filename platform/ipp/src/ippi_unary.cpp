// Entry points of the unary image functions and the exclusive or with a
// constant.
#include "unary.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Applies absolute value, exponential, logarithm, square, square root or exclusive or to the
// pixels of a region. The operation is a template argument, so the integer and float forms of one
// function name the same operation type but run through different templates. Integer forms carry a
// scale factor, which is a fixed 0 for absolute value, while float forms have none. The wrappers
// hold no state and return the template's status as it is.
IppStatus ippiAbs_16s_C1R(const Ipp16s* s, int ss, Ipp16s* d, int ds, IppiSize roi) { return unaryTo<Ipp16s, 1, 1, UnaryAbs>(s, ss, d, ds, roi, 0); }
IppStatus ippiAbs_32f_C1R(const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize roi) { return unary32f<UnaryAbs>(s, ss, d, ds, roi); }

// Exponentials outgrow 8 bits quickly: e to the 6 is about 403, above the maximum of 255. A scale
// factor of 1 halves it to about 202, which fits.
IppStatus ippiExp_8u_C1RSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp8u, 1, 1, UnaryExp>(s, ss, d, ds, roi, sf); }
IppStatus ippiExp_16u_C1RSfs(const Ipp16u* s, int ss, Ipp16u* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp16u, 1, 1, UnaryExp>(s, ss, d, ds, roi, sf); }
IppStatus ippiExp_16s_C1RSfs(const Ipp16s* s, int ss, Ipp16s* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp16s, 1, 1, UnaryExp>(s, ss, d, ds, roi, sf); }
IppStatus ippiExp_32f_C1R(const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize roi) { return unary32f<UnaryExp>(s, ss, d, ds, roi); }
IppStatus ippiExp_8u_C3RSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp8u, 3, 3, UnaryExp>(s, ss, d, ds, roi, sf); }

// Logarithms of 8-bit input stay below 6, so a negative scale factor is the way to keep precision:
// ln 200 is about 5.3, and sf -5 multiplies it by 32 to about 170.
IppStatus ippiLn_8u_C1RSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp8u, 1, 1, UnaryLn>(s, ss, d, ds, roi, sf); }
IppStatus ippiLn_16u_C1RSfs(const Ipp16u* s, int ss, Ipp16u* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp16u, 1, 1, UnaryLn>(s, ss, d, ds, roi, sf); }
IppStatus ippiLn_16s_C1RSfs(const Ipp16s* s, int ss, Ipp16s* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp16s, 1, 1, UnaryLn>(s, ss, d, ds, roi, sf); }
IppStatus ippiLn_32f_C1R(const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize roi) { return unary32f<UnaryLn>(s, ss, d, ds, roi); }
IppStatus ippiLn_8u_C3RSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp8u, 3, 3, UnaryLn>(s, ss, d, ds, roi, sf); }

// The square of 100 is 10000, far above 255; sf 6 divides it by 64, giving about 156.
IppStatus ippiSqr_8u_C1RSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp8u, 1, 1, UnarySqr>(s, ss, d, ds, roi, sf); }
// The largest square, 65535 * 65535 = 4294836225, exceeds the signed 32-bit range, so the
// intermediate behind this call has to be wider than that before scaling.
IppStatus ippiSqr_16u_C1RSfs(const Ipp16u* s, int ss, Ipp16u* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp16u, 1, 1, UnarySqr>(s, ss, d, ds, roi, sf); }
IppStatus ippiSqr_16s_C1RSfs(const Ipp16s* s, int ss, Ipp16s* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp16s, 1, 1, UnarySqr>(s, ss, d, ds, roi, sf); }
IppStatus ippiSqr_32f_C1R(const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize roi) { return unary32f<UnarySqr>(s, ss, d, ds, roi); }
IppStatus ippiSqr_8u_C3RSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp8u, 3, 3, UnarySqr>(s, ss, d, ds, roi, sf); }
// Four stored channels, three processed: alpha stays out of the squaring. The same 4, 3 pair is
// used for the square root below.
IppStatus ippiSqr_8u_AC4RSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp8u, 4, 3, UnarySqr>(s, ss, d, ds, roi, sf); }

// Roots of 8-bit values are below 16, so sf 0 leaves few distinct levels. With sf -4 the root of
// 200, about 14.14, is stored as about 226.
IppStatus ippiSqrt_8u_C1RSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp8u, 1, 1, UnarySqrt>(s, ss, d, ds, roi, sf); }
IppStatus ippiSqrt_16u_C1RSfs(const Ipp16u* s, int ss, Ipp16u* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp16u, 1, 1, UnarySqrt>(s, ss, d, ds, roi, sf); }
IppStatus ippiSqrt_16s_C1RSfs(const Ipp16s* s, int ss, Ipp16s* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp16s, 1, 1, UnarySqrt>(s, ss, d, ds, roi, sf); }
IppStatus ippiSqrt_32f_C1R(const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize roi) { return unary32f<UnarySqrt>(s, ss, d, ds, roi); }
IppStatus ippiSqrt_8u_C3RSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp8u, 3, 3, UnarySqrt>(s, ss, d, ds, roi, sf); }
IppStatus ippiSqrt_8u_AC4RSfs(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, int sf) { return unaryTo<Ipp8u, 4, 3, UnarySqrt>(s, ss, d, ds, roi, sf); }

// Exclusive or cannot leave the range of its type, so no scale factor is needed: 0xCC with 0x0F
// gives 0xC3, and a second pass with the same constant restores 0xCC.
IppStatus ippiXorC_8u_C1R(const Ipp8u* s, int ss, Ipp8u value, Ipp8u* d, int ds, IppiSize roi) { return xorConstTo<Ipp8u, 1>(s, ss, &value, d, ds, roi); }
IppStatus ippiXorC_16u_C1R(const Ipp16u* s, int ss, Ipp16u value, Ipp16u* d, int ds, IppiSize roi) { return xorConstTo<Ipp16u, 1>(s, ss, &value, d, ds, roi); }
IppStatus ippiXorC_8u_C3R(const Ipp8u* s, int ss, const Ipp8u value[3], Ipp8u* d, int ds, IppiSize roi) { return xorConstTo<Ipp8u, 3>(s, ss, value, d, ds, roi); }
// Takes four constants and covers the fourth channel too, unlike the AC4 forms above. A zero in
// value[3] keeps that channel's bits as they were in the source.
IppStatus ippiXorC_8u_C4R(const Ipp8u* s, int ss, const Ipp8u value[4], Ipp8u* d, int ds, IppiSize roi) { return xorConstTo<Ipp8u, 4>(s, ss, value, d, ds, roi); }

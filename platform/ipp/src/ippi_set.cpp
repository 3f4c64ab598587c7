// Entry points of the constant set and subtract-into-destination family.
#include "setsub.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Fills a region with one constant, or subtracts a constant from source pixels into a destination
// region. The functions check nothing themselves: they fix the pixel type, forward the arguments
// and return the template's status.
IppStatus ippiSet_8u_C1R(Ipp8u value, Ipp8u* p, int step, IppiSize roi) { return setConst<Ipp8u>(value, p, step, roi); }
IppStatus ippiSet_16u_C1R(Ipp16u value, Ipp16u* p, int step, IppiSize roi) { return setConst<Ipp16u>(value, p, step, roi); }
IppStatus ippiSet_16s_C1R(Ipp16s value, Ipp16s* p, int step, IppiSize roi) { return setConst<Ipp16s>(value, p, step, roi); }
IppStatus ippiSet_32f_C1R(Ipp32f value, Ipp32f* p, int step, IppiSize roi) { return setConst<Ipp32f>(value, p, step, roi); }

// The difference is scaled by 2 to the power -sf before it is stored: 200 minus 50 with sf 1 gives
// 75.
IPP_WIDE IppStatus ippiSubC_8u_C1RSfs(const Ipp8u* s, int ss, Ipp8u value, Ipp8u* d, int ds, IppiSize roi, int sf) { return arithConstTo<Ipp8u, IntSub>(s, ss, value, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiSubC_16u_C1RSfs(const Ipp16u* s, int ss, Ipp16u value, Ipp16u* d, int ds, IppiSize roi, int sf) { return arithConstTo<Ipp16u, IntSub>(s, ss, value, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiSubC_32f_C1R(const Ipp32f* s, int ss, Ipp32f value, Ipp32f* d, int ds, IppiSize roi) { return subConstTo32f(s, ss, value, d, ds, roi); }

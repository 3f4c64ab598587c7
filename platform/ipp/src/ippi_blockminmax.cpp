// Entry points of the block minimum and maximum family.
#include "blockminmax.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Forwards to one template that deduces the sample type from the pointers, so the four forms
// differ in type alone. By IPP's definition each block yields one entry in either map: 16 x 16
// pixels in 8 x 8 blocks fill 2 x 2 entries.
IPP_WIDE IppStatus ippiBlockMinMax_8u_C1R(const Ipp8u* s, int ss, IppiSize z, Ipp8u* mn, int mns, Ipp8u* mx, int mxs, IppiSize b, Ipp8u* gmn, Ipp8u* gmx) { return blockMinMax(s, ss, z, mn, mns, mx, mxs, b, gmn, gmx); }
IPP_WIDE IppStatus ippiBlockMinMax_16u_C1R(const Ipp16u* s, int ss, IppiSize z, Ipp16u* mn, int mns, Ipp16u* mx, int mxs, IppiSize b, Ipp16u* gmn, Ipp16u* gmx) { return blockMinMax(s, ss, z, mn, mns, mx, mxs, b, gmn, gmx); }
IPP_WIDE IppStatus ippiBlockMinMax_16s_C1R(const Ipp16s* s, int ss, IppiSize z, Ipp16s* mn, int mns, Ipp16s* mx, int mxs, IppiSize b, Ipp16s* gmn, Ipp16s* gmx) { return blockMinMax(s, ss, z, mn, mns, mx, mxs, b, gmn, gmx); }
// Minimum and maximum pointers share a type, so swapping them would compile unnoticed.
IPP_WIDE IppStatus ippiBlockMinMax_32f_C1R(const Ipp32f* s, int ss, IppiSize z, Ipp32f* mn, int mns, Ipp32f* mx, int mxs, IppiSize b, Ipp32f* gmn, Ipp32f* gmx) { return blockMinMax(s, ss, z, mn, mns, mx, mxs, b, gmn, gmx); }

// Entry points of the count-in-range family.
#include "countinrange.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Each entry point forwards to one template, fixing pixel type and channel count; single-channel
// bounds go by address, as one-element arrays.
IPP_WIDE IppStatus ippiCountInRange_8u_C1R(const Ipp8u* s, int ss, IppiSize r, int* n, Ipp8u lo, Ipp8u hi) { return countInRange<Ipp8u, 1>(s, ss, r, n, &lo, &hi); }
IPP_WIDE IppStatus ippiCountInRange_32f_C1R(const Ipp32f* s, int ss, IppiSize r, int* n, Ipp32f lo, Ipp32f hi) { return countInRange<Ipp32f, 1>(s, ss, r, n, &lo, &hi); }
// Here n, lo and hi are already pointers, one element per channel.
IppStatus ippiCountInRange_8u_C3R(const Ipp8u* s, int ss, IppiSize r, int n[3], Ipp8u lo[3], Ipp8u hi[3]) { return countInRange<Ipp8u, 3>(s, ss, r, n, lo, hi); }

// Entry points of the minimum and maximum family.
#include "minmax.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Finds the smallest and largest pixel value of a region, per channel, by forwarding to minMaxInt
// for integer types and to minMax32f for floats.
IPP_WIDE IppStatus ippiMinMax_8u_C1R(const Ipp8u* p, int step, IppiSize roi, Ipp8u* mn, Ipp8u* mx) { return minMaxInt<Ipp8u, 1>(p, step, roi, mn, mx); }
IPP_WIDE IppStatus ippiMinMax_16u_C1R(const Ipp16u* p, int step, IppiSize roi, Ipp16u* mn, Ipp16u* mx) { return minMaxInt<Ipp16u, 1>(p, step, roi, mn, mx); }
IPP_WIDE IppStatus ippiMinMax_16s_C1R(const Ipp16s* p, int step, IppiSize roi, Ipp16s* mn, Ipp16s* mx) { return minMaxInt<Ipp16s, 1>(p, step, roi, mn, mx); }
// mn and mx need room for one result per channel: pixels (1, 9, 5) and (4, 2, 5) give minima (1,
// 2, 5) and maxima (4, 9, 5).
IppStatus ippiMinMax_8u_C3R(const Ipp8u* p, int step, IppiSize roi, Ipp8u mn[3], Ipp8u mx[3]) { return minMaxInt<Ipp8u, 3>(p, step, roi, mn, mx); }
IppStatus ippiMinMax_8u_C4R(const Ipp8u* p, int step, IppiSize roi, Ipp8u mn[4], Ipp8u mx[4]) { return minMaxInt<Ipp8u, 4>(p, step, roi, mn, mx); }
IppStatus ippiMinMax_32f_C1R(const Ipp32f* p, int step, IppiSize roi, Ipp32f* mn, Ipp32f* mx) { return minMax32f(p, step, roi, mn, mx); }

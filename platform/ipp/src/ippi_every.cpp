// Entry points of the pixel-wise maximum and minimum family.
#include "every.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Pixel-wise maximum and minimum of two images, written back over the second one. Each entry point
// passes its pointers, steps and size unchanged to the every template and returns its status, so
// argument checks and the pixel loop belong there. The template arguments carry the rest: element
// type, channel count, and a flag that is true for the maximum and false for the minimum.
IppStatus ippiMaxEvery_8u_C1IR(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) { return every<Ipp8u, 1, true>(s, ss, d, ds, r); }
IppStatus ippiMaxEvery_16u_C1IR(const Ipp16u* s, int ss, Ipp16u* d, int ds, IppiSize r) { return every<Ipp16u, 1, true>(s, ss, d, ds, r); }
IppStatus ippiMaxEvery_16s_C1IR(const Ipp16s* s, int ss, Ipp16s* d, int ds, IppiSize r) { return every<Ipp16s, 1, true>(s, ss, d, ds, r); }
IppStatus ippiMaxEvery_32f_C1IR(const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize r) { return every<Ipp32f, 1, true>(s, ss, d, ds, r); }
IppStatus ippiMaxEvery_8u_C3IR(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) { return every<Ipp8u, 3, true>(s, ss, d, ds, r); }
IppStatus ippiMaxEvery_8u_C4IR(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) { return every<Ipp8u, 4, true>(s, ss, d, ds, r); }
// The minimum forms have the same signatures as the maximum ones, so a wrong flag here would still
// compile and show up in the pixels alone.
IppStatus ippiMinEvery_8u_C1IR(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) { return every<Ipp8u, 1, false>(s, ss, d, ds, r); }
IppStatus ippiMinEvery_16u_C1IR(const Ipp16u* s, int ss, Ipp16u* d, int ds, IppiSize r) { return every<Ipp16u, 1, false>(s, ss, d, ds, r); }
IppStatus ippiMinEvery_16s_C1IR(const Ipp16s* s, int ss, Ipp16s* d, int ds, IppiSize r) { return every<Ipp16s, 1, false>(s, ss, d, ds, r); }
IppStatus ippiMinEvery_32f_C1IR(const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize r) { return every<Ipp32f, 1, false>(s, ss, d, ds, r); }
IppStatus ippiMinEvery_8u_C3IR(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) { return every<Ipp8u, 3, false>(s, ss, d, ds, r); }
IppStatus ippiMinEvery_8u_C4IR(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) { return every<Ipp8u, 4, false>(s, ss, d, ds, r); }

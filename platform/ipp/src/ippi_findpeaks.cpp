// Entry points of the peak-finding family.
#include "peaks.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Sizes and runs the 3 x 3 peak search: the buffer query depends on the width and not on the
// element type, and the search hands all but its trailing buffer to findPeaks3x3.
IppStatus ippiFindPeaks3x3GetBufferSize_32s_C1R(int w, int* size) { return peaksBufferSize(w, size); }
IppStatus ippiFindPeaks3x3GetBufferSize_32f_C1R(int w, int* size) { return peaksBufferSize(w, size); }
IppStatus ippiFindPeaks3x3_32s_C1R(const Ipp32s* s, int ss, IppiSize r, Ipp32s t, IppiPoint* p, int m, int* n, IppiNorm norm, int b, Ipp8u*) { return findPeaks3x3(s, ss, r, t, p, m, n, norm, b); }
IppStatus ippiFindPeaks3x3_32f_C1R(const Ipp32f* s, int ss, IppiSize r, Ipp32f t, IppiPoint* p, int m, int* n, IppiNorm norm, int b, Ipp8u*) { return findPeaks3x3(s, ss, r, t, p, m, n, norm, b); }

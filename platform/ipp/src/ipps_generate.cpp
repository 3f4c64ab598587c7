// Entry points of the signal generator family.
#include <ipp/ipps.h>

#include "generate.h"
#include "wide.h"

using namespace ippkit::generate;

// Forwards the signal generator calls to one overloaded or templated routine per waveform: Jaehne,
// tone, triangle and slope. The element type follows from pDst, so each entry mainly fixes the
// types of the public signature. No state is kept here between calls; tones and triangles work
// with a phase that the caller owns and passes by pointer.
IppStatus ippsVectorJaehne_8u(Ipp8u* pDst, int len, Ipp8u magn) { return jaehne(pDst, len, magn); }
IppStatus ippsVectorJaehne_16u(Ipp16u* pDst, int len, Ipp16u magn) { return jaehne(pDst, len, magn); }
IppStatus ippsVectorJaehne_16s(Ipp16s* pDst, int len, Ipp16s magn) { return jaehne(pDst, len, magn); }
IppStatus ippsVectorJaehne_32s(Ipp32s* pDst, int len, Ipp32s magn) { return jaehne(pDst, len, magn); }
IppStatus ippsVectorJaehne_32f(Ipp32f* pDst, int len, Ipp32f magn) { return jaehne(pDst, len, magn); }
IppStatus ippsVectorJaehne_64f(Ipp64f* pDst, int len, Ipp64f magn) { return jaehne(pDst, len, magn); }

// The hint parameter is unnamed and dropped in each tone entry, so changing it cannot alter the
// output. Frequency and phase stay floating point even though the samples and magnitude are 16-bit
// integers.
IppStatus ippsTone_16s(Ipp16s* pDst, int len, Ipp16s magn, Ipp32f rFreq, Ipp32f* pPhase, IppHintAlgorithm) { return tone(pDst, len, magn, rFreq, pPhase); }
IppStatus ippsTone_32f(Ipp32f* pDst, int len, Ipp32f magn, Ipp32f rFreq, Ipp32f* pPhase, IppHintAlgorithm) { return tone(pDst, len, magn, rFreq, pPhase); }
IppStatus ippsTone_64f(Ipp64f* pDst, int len, Ipp64f magn, Ipp64f rFreq, Ipp64f* pPhase, IppHintAlgorithm) { return tone(pDst, len, magn, rFreq, pPhase); }
// Complex output still takes a real magnitude and a single phase.
IppStatus ippsTone_32fc(Ipp32fc* pDst, int len, Ipp32f magn, Ipp32f rFreq, Ipp32f* pPhase, IppHintAlgorithm) { return tone(pDst, len, magn, rFreq, pPhase); }
IppStatus ippsTone_64fc(Ipp64fc* pDst, int len, Ipp64f magn, Ipp64f rFreq, Ipp64f* pPhase, IppHintAlgorithm) { return tone(pDst, len, magn, rFreq, pPhase); }

// Like the tones, but with an asymmetry value passed between frequency and phase; both are
// floating point of the same width, so swapping rFreq and asym would compile unnoticed.
IppStatus ippsTriangle_16s(Ipp16s* pDst, int len, Ipp16s magn, Ipp32f rFreq, Ipp32f asym, Ipp32f* pPhase) { return triangle(pDst, len, magn, rFreq, asym, pPhase); }
IppStatus ippsTriangle_32f(Ipp32f* pDst, int len, Ipp32f magn, Ipp32f rFreq, Ipp32f asym, Ipp32f* pPhase) { return triangle(pDst, len, magn, rFreq, asym, pPhase); }
IppStatus ippsTriangle_64f(Ipp64f* pDst, int len, Ipp64f magn, Ipp64f rFreq, Ipp64f asym, Ipp64f* pPhase) { return triangle(pDst, len, magn, rFreq, asym, pPhase); }
IppStatus ippsTriangle_32fc(Ipp32fc* pDst, int len, Ipp32f magn, Ipp32f rFreq, Ipp32f asym, Ipp32f* pPhase) { return triangle(pDst, len, magn, rFreq, asym, pPhase); }
IppStatus ippsTriangle_64fc(Ipp64fc* pDst, int len, Ipp64f magn, Ipp64f rFreq, Ipp64f asym, Ipp64f* pPhase) { return triangle(pDst, len, magn, rFreq, asym, pPhase); }

// The qualified name is required: the parameter slope hides the function of the same name, so an
// unqualified call would try to call a float.
IppStatus ippsVectorSlope_16u(Ipp16u* pDst, int len, Ipp32f offset, Ipp32f slope) { return ippkit::generate::slope(pDst, len, offset, slope); }
IppStatus ippsVectorSlope_16s(Ipp16s* pDst, int len, Ipp32f offset, Ipp32f slope) { return ippkit::generate::slope(pDst, len, offset, slope); }
// Offset and slope are double for 32-bit integers, as float has only 24 significant bits: 16777217
// would become 16777216. The 16-bit entries can use float because it holds each 16-bit integer
// exactly.
IppStatus ippsVectorSlope_32s(Ipp32s* pDst, int len, Ipp64f offset, Ipp64f slope) { return ippkit::generate::slope(pDst, len, offset, slope); }
IppStatus ippsVectorSlope_32u(Ipp32u* pDst, int len, Ipp64f offset, Ipp64f slope) { return ippkit::generate::slope(pDst, len, offset, slope); }
IppStatus ippsVectorSlope_32f(Ipp32f* pDst, int len, Ipp32f offset, Ipp32f slope) { return ippkit::generate::slope(pDst, len, offset, slope); }
IppStatus ippsVectorSlope_64f(Ipp64f* pDst, int len, Ipp64f offset, Ipp64f slope) { return ippkit::generate::slope(pDst, len, offset, slope); }

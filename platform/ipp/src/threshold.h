#ifndef IPP_SRC_THRESHOLD_H
#define IPP_SRC_THRESHOLD_H

// Clamp family: below the lower threshold the lower value, above the upper
// threshold the upper value. Written by hand: comparisons alone, so a NaN
// passes and AC4 keeps alpha. The one-channel row loop must vectorise
// (marked; checked by the ipp_vectorised test).
#include "image.h"

namespace ippkit {

// Channels interleaved per pixel, of which the first Used are clamped; the
// others are neither read nor written.
template <typename T, int Channels, int Used>
IppStatus thresholdLTGT(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi,
                        const T* ltT, const T* ltV, const T* gtT, const T* gtV)
{
    if (anyNull(ltT, ltV, gtT, gtV))
        return ippStsNullPtrErr;
    T lt[Channels], lv[Channels], gt[Channels], gv[Channels];
    for (int c = 0; c < Channels; ++c) {
        const int u = c < Used ? c : 0;
        lt[c] = ltT[u];
        lv[c] = ltV[u];
        gt[c] = gtT[u];
        gv[c] = gtV[u];
    }
    return forRuns(src, srcStep, Channels * int(sizeof(T)), dst, dstStep, Channels * int(sizeof(T)), roi,
                   [&](const T* s, T* d, int width) {
                       if (Channels == 1) {
                           const T l = lt[0], lvv = lv[0], g = gt[0], gvv = gv[0];
#pragma omp simd
                           for (int x = 0; x < width; ++x) { // must vectorise
                               const T v = s[x];
                               d[x] = v < l ? lvv : (v > g ? gvv : v);
                           }
                           return;
                       }
                       for (int x = 0; x < width; ++x)
                           for (int c = 0; c < Used; ++c) {
                               const T v = s[x * Channels + c];
                               d[x * Channels + c] = v < lt[c] ? lv[c] : (v > gt[c] ? gv[c] : v);
                           }
                   });
}

} // namespace ippkit

#endif

#ifndef IPP_SRC_COUNTINRANGE_H
#define IPP_SRC_COUNTINRANGE_H

// Pixels inside a closed range, per channel. Written by hand: a comparison
// pair per sample that vectorises, counted in 32-bit lanes per row; NaN
// lies in no range.
//
// Loops that must vectorise: countRow.
#include "image.h"
#include "offgrid.h"

namespace ippkit {

template <typename T>
inline long long countRow(const T* i_row, int i_count, T i_low, T i_high)
{
    int n = 0;
#pragma omp simd reduction(+ : n)
    for (int i = 0; i < i_count; ++i) // must vectorise
        n += (i_row[i] >= i_low) & (i_row[i] <= i_high);
    return n;
}

template <typename T, int Channels>
IppStatus countInRange(const T* src, int srcStep, IppiSize roi, int* counts, const T* low, const T* high)
{
    if (IppStatus st = checkImage(roi, src, counts, low, high))
        return st;
    if (!stepHolds(srcStep, roi, Channels * int(sizeof(T))))
        return ippStsStepErr;
    if (!rowsOnGrid(src, srcStep))
        return onAlignedSource(src, srcStep, roi.width * Channels, roi.height, [=](const T* s, int ss) {
            return countInRange<T, Channels>(s, ss, roi, counts, low, high);
        });
    long long n[Channels] = {};
    for (int y = 0; y < roi.height; ++y) {
        const T* row = rowAt(src, srcStep, y);
        if (Channels == 1) {
            n[0] += countRow(row, roi.width, low[0], high[0]);
        } else {
            for (int x = 0; x < roi.width; ++x)
                for (int c = 0; c < Channels; ++c) {
                    const T v = row[x * Channels + c];
                    n[c] += (v >= low[c]) & (v <= high[c]);
                }
        }
    }
    for (int c = 0; c < Channels; ++c)
        counts[c] = int(n[c]);
    return ippStsNoErr;
}

} // namespace ippkit

#endif

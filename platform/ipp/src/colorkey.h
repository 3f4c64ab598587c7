#ifndef IPP_SRC_COLORKEY_H
#define IPP_SRC_COLORKEY_H

// Colour keying: a pixel of source 1 equal to the key in every channel
// becomes source 2's pixel, every other pixel stays source 1's.
#include "image.h"

#include <cstddef>

namespace ippkit {

template <typename T, int Channels>
IppStatus compColorKey(const T* src1, int src1Step, const T* src2, int src2Step, T* dst, int dstStep, IppiSize roi,
                       const T* key)
{
    if (IppStatus st = checkImage(roi, src1, src2, dst, key))
        return st;
    const int pixel = Channels * int(sizeof(T));
    if (!stepHolds(src1Step, roi, pixel) || !stepHolds(src2Step, roi, pixel) || !stepHolds(dstStep, roi, pixel))
        return ippStsStepErr;
    T k[Channels];
    for (int c = 0; c < Channels; ++c)
        k[c] = key[c];
    const std::ptrdiff_t width = roi.width; // int indices keep the strided loop scalar
    for (int y = 0; y < roi.height; ++y) {
        const T* a = rowAt(src1, src1Step, y);
        const T* b = rowAt(src2, src2Step, y);
        T* d = rowAt(dst, dstStep, y);
#pragma omp simd
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            bool keyed = true;
            // Unrolled, so the pixel loop around them vectorises.
#pragma GCC unroll 4
            for (int c = 0; c < Channels; ++c)
                keyed &= a[Channels * x + c] == k[c];
            // Both loads before the choice: a load on one branch only may
            // trap (non-call exceptions) and would keep the loop scalar.
#pragma GCC unroll 4
            for (int c = 0; c < Channels; ++c) {
                const T fromA = a[Channels * x + c], fromB = b[Channels * x + c];
                d[Channels * x + c] = keyed ? fromB : fromA;
            }
        }
    }
    return ippStsNoErr;
}

} // namespace ippkit

#endif

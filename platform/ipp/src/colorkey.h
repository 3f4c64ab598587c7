#ifndef IPP_SRC_COLORKEY_H
#define IPP_SRC_COLORKEY_H

// Colour keying: a pixel of source 1 equal to the key in every channel
// becomes source 2's pixel, every other pixel stays source 1's.
#include "image.h"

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
    for (int y = 0; y < roi.height; ++y) {
        const T* a = rowAt(src1, src1Step, y);
        const T* b = rowAt(src2, src2Step, y);
        T* d = rowAt(dst, dstStep, y);
#pragma omp simd
        for (int x = 0; x < roi.width; ++x) {
            bool keyed = true;
            for (int c = 0; c < Channels; ++c)
                keyed &= a[Channels * x + c] == k[c];
            for (int c = 0; c < Channels; ++c)
                d[Channels * x + c] = keyed ? b[Channels * x + c] : a[Channels * x + c];
        }
    }
    return ippStsNoErr;
}

} // namespace ippkit

#endif

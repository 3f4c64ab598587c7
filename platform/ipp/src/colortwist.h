#ifndef IPP_SRC_COLORTWIST_H
#define IPP_SRC_COLORTWIST_H

// Colour twist of 8-bit pixels: output channel i = t[i][0] R + t[i][1] G +
// t[i][2] B + t[i][3], summed in that order in single precision, rounded to
// nearest with ties to even and saturated (NaN gives 0). The four-channel
// form leaves the fourth byte unwritten.
#include "image.h"
#include "roundbyte.h"

#include <cstddef>

namespace ippkit {

template <int Channels>
IppStatus colorTwist(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, const Ipp32f twist[3][4])
{
    if (IppStatus st = checkPair(src, srcStep, Channels, dst, dstStep, Channels, roi))
        return st;
    if (!twist)
        return ippStsNullPtrErr;
    float t[3][4];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            t[i][j] = twist[i][j];
    // A pointer-sized index: with an int one the compiler cannot prove the
    // strided addresses linear and leaves the loop scalar.
    const std::ptrdiff_t width = roi.width;
    for (int y = 0; y < roi.height; ++y) {
        const Ipp8u* s = rowAt(src, srcStep, y);
        Ipp8u* d = rowAt(dst, dstStep, y);
#pragma omp simd
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            const float r = s[Channels * x], g = s[Channels * x + 1], b = s[Channels * x + 2];
            const float o0 = t[0][0] * r + t[0][1] * g + t[0][2] * b + t[0][3];
            const float o1 = t[1][0] * r + t[1][1] * g + t[1][2] * b + t[1][3];
            const float o2 = t[2][0] * r + t[2][1] * g + t[2][2] * b + t[2][3];
            d[Channels * x] = roundSaturateByte(o0);
            d[Channels * x + 1] = roundSaturateByte(o1);
            d[Channels * x + 2] = roundSaturateByte(o2);
        }
    }
    return ippStsNoErr;
}

} // namespace ippkit

#endif

#ifndef IPP_SRC_WINDOW_H
#define IPP_SRC_WINDOW_H

// Two-dimensional Bartlett and Hamming windows: w(x, y) = wx(x) wy(y), the
// weights computed in double and kept as float in the work buffer (columns,
// then rows), each pixel v * (wy * wx) in float.
#include "image.h"

#include <ipp/ippi.h>

#include <climits>
#include <cmath>
#include <type_traits>

namespace ippkit {
namespace window {

enum EShape
{
    Bartlett,
    Hamming
};

inline bool sizeValid(IppiSize roi)
{
    return roi.width >= 3 && roi.height >= 3 && static_cast<long long>(roi.width) + roi.height <= INT_MAX / 4;
}

inline IppStatus getBufferSize(IppDataType type, IppiSize roi, int* pBufferSize)
{
    if (!pBufferSize)
        return ippStsNullPtrErr;
    if (type != ipp8u && type != ipp16u && type != ipp32f)
        return ippStsBadArgErr;
    if (!sizeValid(roi))
        return ippStsSizeErr;
    *pBufferSize = (roi.width + roi.height) * 4;
    return ippStsNoErr;
}

template <EShape Shape>
inline void weights(int length, float* out)
{
    const double last = length - 1;
    for (int n = 0; n < length; ++n) {
        const double w = Shape == Bartlett ? 1.0 - std::fabs(2.0 * n / last - 1.0)
                                           : 0.54 - 0.46 * std::cos(2.0 * M_PI * n / last);
        out[n] = static_cast<float>(w);
    }
}

// Rounds a product of [0, 2^22) to the nearest integer, ties to even: adding
// 2^23 leaves no fraction bits, so the float addition rounds as wanted.
inline float roundNearEven(float v)
{
    return (v + 8388608.0f) - 8388608.0f;
}

template <typename T>
inline void applyRow(const T* s, T* d, int width, float wy, const float* wx)
{
    if (std::is_same<T, Ipp32f>::value) {
#pragma omp simd
        for (int x = 0; x < width; ++x) // must vectorise
            d[x] = static_cast<T>(static_cast<float>(s[x]) * (wy * wx[x]));
    } else {
        // Weights lie in [0, 1], so the product never leaves T's range.
#pragma omp simd
        for (int x = 0; x < width; ++x) // must vectorise
            d[x] = static_cast<T>(static_cast<int>(roundNearEven(static_cast<float>(s[x]) * (wy * wx[x]))));
    }
}

template <EShape Shape, typename T>
IppStatus apply(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roi, Ipp8u* pBuffer)
{
    if (!pSrc || !pDst || !pBuffer)
        return ippStsNullPtrErr;
    if (!sizeValid(roi))
        return ippStsSizeErr;
    if (!stepHolds(srcStep, roi, sizeof(T)) || !stepHolds(dstStep, roi, sizeof(T)))
        return ippStsStepErr;
    float* wx = reinterpret_cast<float*>(pBuffer);
    float* wy = wx + roi.width;
    weights<Shape>(roi.width, wx);
    weights<Shape>(roi.height, wy);
    for (int y = 0; y < roi.height; ++y)
        applyRow(rowAt(pSrc, srcStep, y), rowAt(pDst, dstStep, y), roi.width, wy[y], wx);
    return ippStsNoErr;
}

} // namespace window
} // namespace ippkit

#endif

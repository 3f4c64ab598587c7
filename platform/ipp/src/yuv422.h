#ifndef IPP_SRC_YUV422_H
#define IPP_SRC_YUV422_H

// Packed YUV 4:2:2 (bytes Y0 U Y1 V per pixel pair): to RGB and to and from
// three planes. An odd width's last pixel has its own Y and U and no V
// (V = 128 where one is needed); the split drops that U, the packing writes
// U = 128 there, as no U plane sample belongs to it.
#include "image.h"
#include "roundbyte.h"

#include <cstddef>

namespace ippkit {

inline void yuvPixel(float y, float du, float dv, Ipp8u* rgb)
{
    rgb[0] = roundSaturateByte(y + 1.140f * dv);
    rgb[1] = roundSaturateByte(y - 0.394f * du - 0.581f * dv);
    rgb[2] = roundSaturateByte(y + 2.032f * du);
}

inline IppStatus yuv422ToRgb(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkPair(src, srcStep, 2, dst, dstStep, 3, roi))
        return st;
    // Pointer-sized indices: int ones keep the strided loops scalar.
    const std::ptrdiff_t pairs = roi.width / 2;
    for (int y = 0; y < roi.height; ++y) {
        const Ipp8u* s = rowAt(src, srcStep, y);
        Ipp8u* d = rowAt(dst, dstStep, y);
#pragma omp simd
        for (std::ptrdiff_t i = 0; i < pairs; ++i) {
            const float du = float(s[4 * i + 1]) - 128.0f, dv = float(s[4 * i + 3]) - 128.0f;
            yuvPixel(float(s[4 * i]), du, dv, d + 6 * i);
            yuvPixel(float(s[4 * i + 2]), du, dv, d + 6 * i + 3);
        }
        if (roi.width & 1)
            yuvPixel(float(s[4 * pairs]), float(s[4 * pairs + 1]) - 128.0f, 0.0f, d + 6 * pairs);
    }
    return ippStsNoErr;
}

inline bool planeStepsHold(const int step[3], IppiSize roi)
{
    const IppiSize chroma = {roi.width / 2, roi.height};
    const auto chromaHolds = [&](int s) { return chroma.width == 0 ? s > 0 : stepHolds(s, chroma, 1); };
    return stepHolds(step[0], roi, 1) && chromaHolds(step[1]) && chromaHolds(step[2]);
}

inline IppStatus yuv422ToPlanes(const Ipp8u* src, int srcStep, Ipp8u* const dst[3], const int dstStep[3], IppiSize roi)
{
    if (IppStatus st = checkImage(roi, src, dst, dstStep))
        return st;
    if (IppStatus st = checkImage(roi, dst[0], dst[1], dst[2]))
        return st;
    if (!stepHolds(srcStep, roi, 2) || !planeStepsHold(dstStep, roi))
        return ippStsStepErr;
    const std::ptrdiff_t pairs = roi.width / 2;
    for (int y = 0; y < roi.height; ++y) {
        const Ipp8u* s = rowAt(src, srcStep, y);
        Ipp8u* py = rowAt(dst[0], dstStep[0], y);
        Ipp8u* pu = rowAt(dst[1], dstStep[1], y);
        Ipp8u* pv = rowAt(dst[2], dstStep[2], y);
#pragma omp simd
        for (std::ptrdiff_t i = 0; i < pairs; ++i) {
            py[2 * i] = s[4 * i];
            pu[i] = s[4 * i + 1];
            py[2 * i + 1] = s[4 * i + 2];
            pv[i] = s[4 * i + 3];
        }
        if (roi.width & 1)
            py[2 * pairs] = s[4 * pairs];
    }
    return ippStsNoErr;
}

inline IppStatus planesToYuv422(const Ipp8u* const src[3], const int srcStep[3], Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, src, srcStep, dst))
        return st;
    if (IppStatus st = checkImage(roi, src[0], src[1], src[2]))
        return st;
    if (!planeStepsHold(srcStep, roi) || !stepHolds(dstStep, roi, 2))
        return ippStsStepErr;
    const std::ptrdiff_t pairs = roi.width / 2;
    for (int y = 0; y < roi.height; ++y) {
        const Ipp8u* py = rowAt(src[0], srcStep[0], y);
        const Ipp8u* pu = rowAt(src[1], srcStep[1], y);
        const Ipp8u* pv = rowAt(src[2], srcStep[2], y);
        Ipp8u* d = rowAt(dst, dstStep, y);
#pragma omp simd
        for (std::ptrdiff_t i = 0; i < pairs; ++i) {
            d[4 * i] = py[2 * i];
            d[4 * i + 1] = pu[i];
            d[4 * i + 2] = py[2 * i + 1];
            d[4 * i + 3] = pv[i];
        }
        if (roi.width & 1) {
            d[4 * pairs] = py[2 * pairs];
            d[4 * pairs + 1] = 128;
        }
    }
    return ippStsNoErr;
}

} // namespace ippkit

#endif

#ifndef IPP_SRC_YUV_H
#define IPP_SRC_YUV_H

// Planar YUV to packed RGB with the analogue coefficients
//   R = Y + 1.140 V',  G = Y - 0.394 U' - 0.581 V',  B = Y + 2.032 U'
// (U' = U - 128, V' = V - 128). Each channel is computed exactly in units of
// 1/1000 as an integer, saturated, then divided by 1000 rounding half up.
// The division is a float product: (t + 0.5) / 1000 lies at least 0.0005
// away from an integer, far more than the float error on t < 256000, so the
// truncation is exact and the row loop vectorises.
#include "image.h"

namespace ippkit {

inline int yuvChannel(int t)
{
    t = t < 0 ? 0 : (t > 255999 ? 255999 : t);
    return static_cast<int>((static_cast<float>(t) + 0.5f) * 0.001f);
}

// One row in strips: the chroma is widened to one sample per pixel, the
// three channels are computed as contiguous planes and then interleaved, so
// that every loop walks memory in steps of one and vectorises. Chroma sample
// i serves pixels 2i and 2i + 1; an odd last pixel takes its pair's chroma.
inline void yuvRowToRgb(const Ipp8u* y, const Ipp8u* u, const Ipp8u* v, Ipp8u* rgb, int width)
{
    constexpr int Strip = 256;
    alignas(64) int du[Strip], dv[Strip];
    alignas(64) Ipp8u r[Strip], g[Strip], b[Strip];
    for (int x0 = 0; x0 < width; x0 += Strip) {
        const int n = width - x0 < Strip ? width - x0 : Strip;
        const Ipp8u* cu = u + x0 / 2;
        const Ipp8u* cv = v + x0 / 2;
        for (int i = 0; i < n / 2; ++i) {
            du[2 * i] = du[2 * i + 1] = cu[i] - 128;
            dv[2 * i] = dv[2 * i + 1] = cv[i] - 128;
        }
        if (n & 1) {
            du[n - 1] = cu[(n - 1) / 2] - 128;
            dv[n - 1] = cv[(n - 1) / 2] - 128;
        }
        const Ipp8u* yy = y + x0;
#pragma omp simd
        for (int i = 0; i < n; ++i) {
            const int y0 = 1000 * yy[i];
            r[i] = static_cast<Ipp8u>(yuvChannel(y0 + 1140 * dv[i] + 500));
            g[i] = static_cast<Ipp8u>(yuvChannel(y0 - 394 * du[i] - 581 * dv[i] + 500));
            b[i] = static_cast<Ipp8u>(yuvChannel(y0 + 2032 * du[i] + 500));
        }
        Ipp8u* out = rgb + 3 * x0;
        for (int i = 0; i < n; ++i) {
            out[3 * i] = r[i];
            out[3 * i + 1] = g[i];
            out[3 * i + 2] = b[i];
        }
    }
}

// ChromaRowShift 1: one chroma row serves two image rows (4:2:0); 0: every
// row has its own (4:2:2).
template <int ChromaRowShift>
IppStatus yuvToRgb(const Ipp8u* const src[3], const int srcStep[3], Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, src, srcStep, dst))
        return st;
    if (IppStatus st = checkImage(roi, src[0], src[1], src[2]))
        return st;
    const IppiSize chroma = {(roi.width + 1) / 2, roi.height};
    if (!stepHolds(srcStep[0], roi, 1) || !stepHolds(srcStep[1], chroma, 1) || !stepHolds(srcStep[2], chroma, 1)
        || !stepHolds(dstStep, roi, 3))
        return ippStsStepErr;
    for (int row = 0; row < roi.height; ++row) {
        const int c = row >> ChromaRowShift;
        yuvRowToRgb(rowAt(src[0], srcStep[0], row), rowAt(src[1], srcStep[1], c), rowAt(src[2], srcStep[2], c),
                    rowAt(dst, dstStep, row), roi.width);
    }
    return ippStsNoErr;
}

inline IppStatus swapChannels3(Ipp8u* data, int step, IppiSize roi, const int order[3])
{
    if (IppStatus st = checkImage(roi, data, order))
        return st;
    for (int i = 0; i < 3; ++i)
        if (order[i] < 0 || order[i] > 2)
            return ippStsChannelOrderErr;
    if (!stepHolds(step, roi, 3))
        return ippStsStepErr;
    const int o0 = order[0], o1 = order[1], o2 = order[2];
    for (int y = 0; y < roi.height; ++y) {
        Ipp8u* p = rowAt(data, step, y);
        for (int x = 0; x < roi.width; ++x) {
            Ipp8u* px = p + 3 * x;
            const Ipp8u old[3] = {px[0], px[1], px[2]};
            px[0] = old[o0];
            px[1] = old[o1];
            px[2] = old[o2];
        }
    }
    return ippStsNoErr;
}

} // namespace ippkit

#endif

#ifndef IPP_SRC_WAVELET_H
#define IPP_SRC_WAVELET_H

// One level of a separable wavelet transform with user taps. In one
// dimension low[n] = sum_k tapsLow[k] s[2n + anchorLow - k], high likewise;
// two dimensions filter the rows, then the columns. The inverse is the
// adjoint, r[m] = sum_k taps[k] band[(m - anchor + k) / 2] over the k where
// the index is a whole number inside the band: it reads nothing outside its
// four sub-bands. Each output is one sum over the taps of both directions,
// so neither direction needs a buffer.
#include "image.h"

#include <ipp/ippi.h>

#include <algorithm>
#include <climits>

namespace ippkit {
namespace wavelet {

constexpr unsigned kFwdMagic = 0x57544657u; // "WTFW"
constexpr unsigned kInvMagic = 0x57544956u; // "WTIV"

// The specification: this header, then lenLow and lenHigh taps.
struct Spec
{
    unsigned magic;
    int lenLow;
    int anchorLow;
    int lenHigh;
    int anchorHigh;

    const float* low() const { return reinterpret_cast<const float*>(this + 1); }
    const float* high() const { return low() + lenLow; }
};

inline IppStatus checkFilters(int lenLow, int anchorLow, int lenHigh, int anchorHigh)
{
    if (lenLow < 1 || lenHigh < 1 || lenLow > (INT_MAX - 64) / 8 || lenHigh > (INT_MAX - 64) / 8)
        return ippStsSizeErr;
    if (anchorLow < 0 || anchorLow >= lenLow || anchorHigh < 0 || anchorHigh >= lenHigh)
        return ippStsAnchorErr;
    return ippStsNoErr;
}

inline IppStatus getSize(int numChannels, int lenLow, int anchorLow, int lenHigh, int anchorHigh, int* pSpecSize,
                         int* pBufSize)
{
    if (!pSpecSize || !pBufSize)
        return ippStsNullPtrErr;
    if (numChannels != 1)
        return ippStsBadArgErr;
    if (IppStatus st = checkFilters(lenLow, anchorLow, lenHigh, anchorHigh))
        return st;
    *pSpecSize = static_cast<int>(sizeof(Spec)) + (lenLow + lenHigh) * 4;
    *pBufSize = 0;
    return ippStsNoErr;
}

inline IppStatus init(unsigned magic, void* pSpec, const Ipp32f* pTapsLow, int lenLow, int anchorLow, const Ipp32f* pTapsHigh,
                      int lenHigh, int anchorHigh)
{
    if (!pSpec || !pTapsLow || !pTapsHigh)
        return ippStsNullPtrErr;
    if (IppStatus st = checkFilters(lenLow, anchorLow, lenHigh, anchorHigh))
        return st;
    Spec* s = static_cast<Spec*>(pSpec);
    *s = Spec{magic, lenLow, anchorLow, lenHigh, anchorHigh};
    float* taps = reinterpret_cast<float*>(s + 1);
    std::copy(pTapsLow, pTapsLow + lenLow, taps);
    std::copy(pTapsHigh, pTapsHigh + lenHigh, taps + lenLow);
    return ippStsNoErr;
}

inline const Spec* specOf(const void* pSpec, unsigned magic)
{
    const Spec* s = static_cast<const Spec*>(pSpec);
    return s->magic == magic ? s : nullptr;
}

struct Filter
{
    const float* taps;
    int len;
    int anchor;
};

// One forward output: the columns' filter over the rows' filtered values.
inline float forwardAt(const Ipp32f* src, int step, int n, int m, Filter x, Filter y)
{
    float sum = 0.0f;
    for (int ky = 0; ky < y.len; ++ky) {
        const Ipp32f* row = rowAt(src, step, 2 * n + y.anchor - ky);
        float along = 0.0f;
        for (int kx = 0; kx < x.len; ++kx)
            along += x.taps[kx] * row[2 * m + x.anchor - kx];
        sum += y.taps[ky] * along;
    }
    return sum;
}

inline IppStatus forward(const Ipp32f* pSrc, int srcStep, Ipp32f* const dst[4], const int steps[4], IppiSize roi,
                         const void* pSpec)
{
    if (!pSrc || !pSpec || !dst[0] || !dst[1] || !dst[2] || !dst[3])
        return ippStsNullPtrErr;
    const Spec* s = specOf(pSpec, kFwdMagic);
    if (!s)
        return ippStsContextMatchErr;
    if (roi.width <= 0 || roi.height <= 0)
        return ippStsSizeErr;
    for (int i = 0; i < 4; ++i)
        if (!stepHolds(steps[i], roi, 4))
            return ippStsStepErr;
    if (srcStep <= 0)
        return ippStsStepErr;
    const Filter low{s->low(), s->lenLow, s->anchorLow};
    const Filter high{s->high(), s->lenHigh, s->anchorHigh};
    // approx, detailX, detailY, detailXY: (x filter, y filter).
    const Filter xs[4] = {low, high, low, high};
    const Filter ys[4] = {low, low, high, high};
    for (int band = 0; band < 4; ++band)
        for (int n = 0; n < roi.height; ++n) {
            Ipp32f* out = rowAt(dst[band], steps[band], n);
            for (int m = 0; m < roi.width; ++m)
                out[m] = forwardAt(pSrc, srcStep, n, m, xs[band], ys[band]);
        }
    return ippStsNoErr;
}

// The band index (m - anchor + k) / 2 when it is whole and inside [0, n), else -1.
inline int adjointIndex(int m, int anchor, int k, int n)
{
    const int t = m - anchor + k;
    if (t < 0 || (t & 1) != 0)
        return -1;
    return t / 2 < n ? t / 2 : -1;
}

// One inverse output of one sub-band: the columns' adjoint first, then the rows'.
inline float inverseAt(const Ipp32f* band, int step, IppiSize size, int r, int c, Filter x, Filter y)
{
    float sum = 0.0f;
    for (int kx = 0; kx < x.len; ++kx) {
        const int m = adjointIndex(c, x.anchor, kx, size.width);
        if (m < 0)
            continue;
        float down = 0.0f;
        for (int ky = 0; ky < y.len; ++ky) {
            const int n = adjointIndex(r, y.anchor, ky, size.height);
            if (n >= 0)
                down += y.taps[ky] * rowAt(band, step, n)[m];
        }
        sum += x.taps[kx] * down;
    }
    return sum;
}

inline IppStatus inverse(const Ipp32f* const src[4], const int steps[4], IppiSize roi, Ipp32f* pDst, int dstStep,
                         const void* pSpec)
{
    if (!pDst || !pSpec || !src[0] || !src[1] || !src[2] || !src[3])
        return ippStsNullPtrErr;
    const Spec* s = specOf(pSpec, kInvMagic);
    if (!s)
        return ippStsContextMatchErr;
    if (roi.width <= 0 || roi.height <= 0 || roi.width > INT_MAX / 2 || roi.height > INT_MAX / 2)
        return ippStsSizeErr;
    for (int i = 0; i < 4; ++i)
        if (!stepHolds(steps[i], roi, 4))
            return ippStsStepErr;
    const IppiSize out{2 * roi.width, 2 * roi.height};
    if (!stepHolds(dstStep, out, 4))
        return ippStsStepErr;
    const Filter low{s->low(), s->lenLow, s->anchorLow};
    const Filter high{s->high(), s->lenHigh, s->anchorHigh};
    const Filter xs[4] = {low, high, low, high};
    const Filter ys[4] = {low, low, high, high};
    for (int r = 0; r < out.height; ++r) {
        Ipp32f* row = rowAt(pDst, dstStep, r);
        for (int c = 0; c < out.width; ++c) {
            float v = 0.0f;
            for (int band = 0; band < 4; ++band)
                v += inverseAt(src[band], steps[band], roi, r, c, xs[band], ys[band]);
            row[c] = v;
        }
    }
    return ippStsNoErr;
}

} // namespace wavelet
} // namespace ippkit

#endif

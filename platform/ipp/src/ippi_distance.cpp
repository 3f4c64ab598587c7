// Distance transforms: the two-pass chamfer method with the mask's steps,
// and the exact Euclidean distance (the values of OpenCV's precise
// transform) by columns and then the rows' lower envelopes.
#include "image.h"
#include "neighbourhood.h"
#include "offgrid.h"
#include "wide.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace ippkit;

namespace {

// The steps of the side, the diagonal and (5 x 5) the knight move.
template <typename M>
IppStatus maskOf(int kerSize, IppiNorm norm, M* pMetrics)
{
    if (!pMetrics)
        return ippStsNullPtrErr;
    if (kerSize != 3 && kerSize != 5)
        return ippStsSizeErr;
    const bool five = kerSize == 5;
    M m[3];
    switch (norm) {
    case ippiNormInf: m[0] = 1, m[1] = 1, m[2] = 2; break;
    case ippiNormL1: m[0] = 1, m[1] = 2, m[2] = 3; break;
    case ippiNormL2:
        if (std::is_floating_point<M>::value) {
            if (five)
                m[0] = M(1), m[1] = M(1.4), m[2] = M(2.1969);
            else
                m[0] = M(0.955), m[1] = M(1.3693);
        } else {
            if (five)
                m[0] = 5, m[1] = 7, m[2] = 11;
            else
                m[0] = 3, m[1] = 4;
        }
        break;
    default: return ippStsBadArgErr;
    }
    for (int i = 0; i < (five ? 3 : 2); ++i)
        pMetrics[i] = m[i];
    return ippStsNoErr;
}

// The rows of a plane of Acc, the destination's own or a scratch one.
template <typename Acc>
struct Rows
{
    unsigned char* base;
    std::ptrdiff_t step;
    Acc* operator[](int y) const { return reinterpret_cast<Acc*>(base + step * y); }
};

// The smaller by value, which compiles to a single min instruction where
// std::min's reference would keep the running value in memory.
template <typename Acc>
inline Acc lesser(Acc a, Acc b)
{
    return b < a ? b : a;
}

// The seed of one row in Acc: 0 at zero pixels, `far` elsewhere.
template <typename Acc>
void seedRow(const Ipp8u* src, int w, Acc far, Acc* d)
{
#pragma omp simd
    for (int x = 0; x < w; ++x)
        d[x] = src[x] == 0 ? Acc(0) : far;
}

// The terms a pixel takes from the row before it in pass order (`near`):
// the side step straight across and the diagonals. They depend on that row
// only, so the loop has no carried dependency and vectorises.
template <typename Acc>
void relaxAcross(Acc* d, const Acc* near, int w, Acc a, Acc b)
{
    d[0] = lesser(d[0], near[0] + a);
    if (w > 1) {
        d[0] = lesser(d[0], near[1] + b);
        d[w - 1] = lesser(lesser(d[w - 1], near[w - 1] + a), near[w - 2] + b);
    }
#pragma omp simd
    for (int x = 1; x < w - 1; ++x)
        d[x] = lesser(lesser(d[x], near[x] + a), lesser(near[x - 1], near[x + 1]) + b);
}

// The 3 x 3 mask: per row the terms across, then the side step along the
// row, which carries from pixel to pixel and stays scalar.
template <typename Acc>
void chamfer3x3(const Rows<Acc>& rows, int w, int h, Acc a, Acc b)
{
    for (int y = 0; y < h; ++y) {
        Acc* d = rows[y];
        if (y > 0)
            relaxAcross(d, rows[y - 1], w, a, b);
        Acc run = d[0];
        for (int x = 1; x < w; ++x)
            d[x] = run = lesser(d[x], run + a);
    }
    for (int y = h - 1; y >= 0; --y) {
        Acc* d = rows[y];
        if (y < h - 1)
            relaxAcross(d, rows[y + 1], w, a, b);
        Acc run = d[w - 1];
        for (int x = w - 2; x >= 0; --x)
            d[x] = run = lesser(d[x], run + a);
    }
}

// The 5 x 5 mask, pixel by pixel; a neighbour outside the image offers
// nothing.
template <typename Acc>
void chamfer5x5(const Rows<Acc>& rows, int w, int h, const Acc* metrics)
{
    struct Step
    {
        int dx, dy, metric;
    };
    // The neighbours before a pixel in the forward pass; the backward pass
    // takes them mirrored.
    const Step steps[] = {{-1, 0, 0}, {-1, -1, 1}, {0, -1, 0}, {1, -1, 1}, {-1, -2, 2}, {1, -2, 2}, {-2, -1, 2}, {2, -1, 2}};
    auto relax = [&](int x, int y, int sign) {
        Acc& d = rows[y][x];
        for (const Step& s : steps) {
            const int nx = x + sign * s.dx, ny = y + sign * s.dy;
            if (nx >= 0 && nx < w && ny >= 0 && ny < h)
                d = lesser(d, Acc(rows[ny][nx] + metrics[s.metric]));
        }
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            relax(x, y, 1);
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
            relax(x, y, -1);
}

template <typename Acc>
void chamfer(const Rows<Acc>& rows, int w, int h, const Acc* metrics, bool five)
{
    if (five)
        chamfer5x5(rows, w, h, metrics);
    else
        chamfer3x3(rows, w, h, metrics[0], metrics[1]);
}

template <typename D, typename M>
IppStatus distance(const Ipp8u* pSrc, int srcStep, D* pDst, int dstStep, IppiSize roi, const M* pMetrics, bool five)
{
    if (!pMetrics)
        return ippStsNullPtrErr;
    if (IppStatus st = checkPair(pSrc, srcStep, 1, pDst, dstStep, int(sizeof(D)), roi))
        return st;
    typedef typename std::conditional<std::is_floating_point<M>::value, float, long long>::type Acc;
    const Acc metrics[3] = {Acc(pMetrics[0]), Acc(pMetrics[1]), five ? Acc(pMetrics[2]) : Acc(0)};
    for (int i = 0; i < (five ? 3 : 2); ++i)
        if (!(metrics[i] > 0))
            return ippStsBadArgErr;
    if (!rowsOnGrid(pDst, dstStep))
        return onAlignedCopies(pSrc, srcStep, 1, pDst, dstStep, 1, roi, Around{0, 0, 0, 0},
                               [=](const Ipp8u* s, int ss, D* d, int ds) { return distance(s, ss, d, ds, roi, pMetrics, five); });
    const int w = roi.width, h = roi.height;
    if constexpr (std::is_same<D, Acc>::value) {
        // Float distances are worked out in the destination itself; an
        // unreached pixel stays infinite, which absorbs every step.
        const Acc far = std::numeric_limits<Acc>::infinity();
        const Rows<Acc> rows{reinterpret_cast<unsigned char*>(pDst), dstStep};
        for (int y = 0; y < h; ++y)
            seedRow(rowAt(pSrc, srcStep, y), w, far, rows[y]);
        chamfer(rows, w, h, metrics, five);
        for (int y = 0; y < h; ++y) {
            Acc* d = rows[y];
#pragma omp simd
            for (int x = 0; x < w; ++x)
                d[x] = d[x] == far ? FLT_MAX : d[x];
        }
    } else {
        // Far enough that no sum of steps within an image reaches the
        // type's limit, and beyond every saturated output.
        const Acc far = std::numeric_limits<Acc>::max() / 4;
        std::vector<Acc> dist(static_cast<std::size_t>(w) * h);
        const Rows<Acc> rows{reinterpret_cast<unsigned char*>(dist.data()), std::ptrdiff_t(sizeof(Acc)) * w};
        for (int y = 0; y < h; ++y)
            seedRow(rowAt(pSrc, srcStep, y), w, far, rows[y]);
        chamfer(rows, w, h, metrics, five);
        for (int y = 0; y < h; ++y) {
            D* out = rowAt(pDst, dstStep, y);
            const Acc* d = rows[y];
            for (int x = 0; x < w; ++x)
                out[x] = d[x] >= Acc(std::numeric_limits<D>::max()) ? std::numeric_limits<D>::max() : D(d[x]);
        }
    }
    return ippStsNoErr;
}

// The exact transform, separable: the distance to the nearest zero pixel of
// each column first (in the destination, as floats, which hold such
// counts exactly), then along each row the lower envelope of the parabolas
// (q - x)^2 + g(x)^2 over the columns x that have a zero, all in integers:
// the envelope's crossings are compared as fractions, so the squared
// distance is the exact minimum and its float root that of the integer.
struct EnvelopeRows
{
    std::int64_t* f;         // g(x)^2 of a row, or -1 for a column without a zero
    std::int32_t* v;         // the envelope's columns
    std::int64_t* crossNum;  // where parabola k takes over from k - 1,
    std::int64_t* crossDen;  // as a fraction with a positive denominator
};

long long envelopeBytes(int width) { return 64 + static_cast<long long>(width + 1) * (8 + 4 + 8 + 8) + 4 * 64; }

constexpr float kNoZero = 1e30f;

void columnDistances(const Ipp8u* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi)
{
    const int w = roi.width;
    for (int y = 0; y < roi.height; ++y) {
        const Ipp8u* in = rowAt(src, srcStep, y);
        Ipp32f* out = rowAt(dst, dstStep, y);
        const Ipp32f* above = y ? rowAt(dst, dstStep, y - 1) : nullptr;
        if (above) {
#pragma omp simd
            for (int x = 0; x < w; ++x)
                out[x] = in[x] == 0 ? 0.0f : std::min(above[x] + 1.0f, kNoZero);
        } else {
#pragma omp simd
            for (int x = 0; x < w; ++x)
                out[x] = in[x] == 0 ? 0.0f : kNoZero;
        }
    }
    for (int y = roi.height - 2; y >= 0; --y) {
        Ipp32f* out = rowAt(dst, dstStep, y);
        const Ipp32f* below = rowAt(dst, dstStep, y + 1);
#pragma omp simd
        for (int x = 0; x < w; ++x)
            out[x] = std::min(out[x], below[x] + 1.0f);
    }
}

void envelopeRow(Ipp32f* row, int w, const EnvelopeRows& e)
{
    for (int x = 0; x < w; ++x)
        e.f[x] = row[x] < kNoZero ? std::int64_t(row[x]) * std::int64_t(row[x]) : -1;
    int k = -1;
    for (int q = 0; q < w; ++q) {
        if (e.f[q] < 0)
            continue;
        std::int64_t num = 0, den = 1;
        while (k >= 0) {
            const std::int64_t p = e.v[k];
            num = (e.f[q] + std::int64_t(q) * q) - (e.f[p] + p * p);
            den = 2 * (q - p);
            // q's crossing with the top at or before the top's own: the top
            // is nowhere the lowest.
            if (k > 0 && num * e.crossDen[k] <= e.crossNum[k] * den) {
                --k;
                continue;
            }
            break;
        }
        ++k;
        e.v[k] = q;
        e.crossNum[k] = num;
        e.crossDen[k] = den;
    }
    int j = 0;
    for (int q = 0; q < w; ++q) {
        while (j < k && e.crossNum[j + 1] < std::int64_t(q) * e.crossDen[j + 1])
            ++j;
        const std::int64_t dx = q - e.v[j];
        row[q] = float(dx * dx + e.f[e.v[j]]);
    }
    // The roots in a pass of their own, which vectorises.
#pragma omp simd
    for (int q = 0; q < w; ++q)
        row[q] = std::sqrt(row[q]);
}

} // namespace

IppStatus ippiGetDistanceTransformMask_32f(int kerSize, IppiNorm norm, Ipp32f* pMetrics) { return maskOf(kerSize, norm, pMetrics); }
IppStatus ippiGetDistanceTransformMask_32s(int kerSize, IppiNorm norm, Ipp32s* pMetrics) { return maskOf(kerSize, norm, pMetrics); }

#define DISTANCE_ENTRIES(mask, five)                                                                                                    \
    IppStatus ippiDistanceTransform_##mask##_8u32f_C1R(const Ipp8u* s, int ss, Ipp32f* d, int ds, IppiSize roi, const Ipp32f* m)     \
    {                                                                                                                                 \
        return distance(s, ss, d, ds, roi, m, five);                                                                                 \
    }                                                                                                                                 \
    IppStatus ippiDistanceTransform_##mask##_8u16u_C1R(const Ipp8u* s, int ss, Ipp16u* d, int ds, IppiSize roi, const Ipp32s* m)     \
    {                                                                                                                                 \
        return distance(s, ss, d, ds, roi, m, five);                                                                                 \
    }                                                                                                                                 \
    IppStatus ippiDistanceTransform_##mask##_8u_C1R(const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize roi, const Ipp32s* m)         \
    {                                                                                                                                 \
        return distance(s, ss, d, ds, roi, m, five);                                                                                 \
    }
DISTANCE_ENTRIES(3x3, false)
DISTANCE_ENTRIES(5x5, true)
#undef DISTANCE_ENTRIES

IppStatus ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(IppiSize roi, int* pSize)
{
    if (!pSize)
        return ippStsNullPtrErr;
    *pSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    const long long bytes = envelopeBytes(roi.width);
    if (bytes > INT_MAX)
        return ippStsSizeErr;
    *pSize = int(bytes);
    return ippStsNoErr;
}

namespace {

IPP_WIDE IppStatus trueDistance(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi, Ipp8u* pBuffer)
{
    if (IppStatus st = checkPair(pSrc, srcStep, 1, pDst, dstStep, 4, roi))
        return st;
    if (!pBuffer)
        return ippStsNullPtrErr;
    cv::Mat dst(roi.height, roi.width, CV_32F, pDst, static_cast<std::size_t>(dstStep));
    // Without a zero pixel OpenCV gives its own large value; ours is FLT_MAX.
    // The search ends at the first zero, which a distance input has early.
    bool anyZero = false;
    for (int y = 0; y < roi.height && !anyZero; ++y)
        anyZero = std::memchr(rowAt(pSrc, srcStep, y), 0, static_cast<std::size_t>(roi.width)) != nullptr;
    if (!anyZero) {
        dst.setTo(FLT_MAX);
        return ippStsNoErr;
    }
    columnDistances(pSrc, srcStep, pDst, dstStep, roi);
    auto* base = reinterpret_cast<unsigned char*>(nbh::aligned(pBuffer));
    const std::size_t ints = static_cast<std::size_t>(nbh::alignUp(4LL * (roi.width + 1)));
    const std::size_t longs = static_cast<std::size_t>(nbh::alignUp(8LL * (roi.width + 1)));
    const EnvelopeRows e{reinterpret_cast<std::int64_t*>(base), reinterpret_cast<std::int32_t*>(base + longs),
                         reinterpret_cast<std::int64_t*>(base + longs + ints), reinterpret_cast<std::int64_t*>(base + 2 * longs + ints)};
    for (int y = 0; y < roi.height; ++y)
        envelopeRow(rowAt(pDst, dstStep, y), roi.width, e);
    return ippStsNoErr;
}

} // namespace

// A destination off the element grid goes through an aligned copy; the
// check sits out here, so that the rows' code is compiled as it is alone
// (inside, it moved the registers of the whole function: 1.7 % more
// instructions on a frame on the grid).
IppStatus ippiTrueDistanceTransform_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi, Ipp8u* pBuffer)
{
    if (pDst && pBuffer && !rowsOnGrid(pDst, dstStep) && checkPair(pSrc, srcStep, 1, pDst, dstStep, 4, roi) == ippStsNoErr)
        return onAlignedCopies(pSrc, srcStep, 1, pDst, dstStep, 1, roi, Around{0, 0, 0, 0},
                               [roi, pBuffer](const Ipp8u* s, int ss, Ipp32f* d, int ds) { return trueDistance(s, ss, d, ds, roi, pBuffer); });
    return trueDistance(pSrc, srcStep, pDst, dstStep, roi, pBuffer);
}

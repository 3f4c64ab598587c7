// Distance transforms: the two-pass chamfer method with the mask's steps,
// and the exact Euclidean distance through OpenCV's precise transform.
#include "image.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cfloat>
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

// Both passes in Acc over dist (w x h), seeded with 0 at zero pixels and
// `far` elsewhere; a neighbour outside the image offers nothing.
template <typename Acc>
void chamfer(const Ipp8u* src, int srcStep, IppiSize roi, const Acc* metrics, bool five, Acc far, std::vector<Acc>& dist)
{
    const int w = roi.width, h = roi.height;
    dist.assign(static_cast<std::size_t>(w) * h, far);
    for (int y = 0; y < h; ++y) {
        const Ipp8u* row = rowAt(src, srcStep, y);
        for (int x = 0; x < w; ++x)
            if (row[x] == 0)
                dist[static_cast<std::size_t>(y) * w + x] = 0;
    }
    struct Step
    {
        int dx, dy, metric;
    };
    // The neighbours before a pixel in the forward pass; the backward pass
    // takes them mirrored.
    const Step steps[] = {{-1, 0, 0}, {-1, -1, 1}, {0, -1, 0}, {1, -1, 1}, {-1, -2, 2}, {1, -2, 2}, {-2, -1, 2}, {2, -1, 2}};
    const int count = five ? 8 : 4;
    auto relax = [&](int x, int y, int sign) {
        Acc& d = dist[static_cast<std::size_t>(y) * w + x];
        for (int i = 0; i < count; ++i) {
            const int nx = x + sign * steps[i].dx, ny = y + sign * steps[i].dy;
            if (nx < 0 || nx >= w || ny < 0 || ny >= h)
                continue;
            const Acc n = dist[static_cast<std::size_t>(ny) * w + nx];
            if (n < far)
                d = std::min(d, Acc(n + metrics[steps[i].metric]));
        }
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            relax(x, y, 1);
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
            relax(x, y, -1);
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
    const Acc far = std::is_floating_point<Acc>::value ? std::numeric_limits<Acc>::infinity() : std::numeric_limits<Acc>::max();
    std::vector<Acc> dist;
    chamfer(pSrc, srcStep, roi, metrics, five, far, dist);
    for (int y = 0; y < roi.height; ++y) {
        D* out = rowAt(pDst, dstStep, y);
        const Acc* in = dist.data() + static_cast<std::size_t>(y) * roi.width;
        for (int x = 0; x < roi.width; ++x) {
            if constexpr (std::is_floating_point<D>::value)
                out[x] = in[x] == far ? FLT_MAX : D(in[x]);
            else
                out[x] = in[x] >= Acc(std::numeric_limits<D>::max()) ? std::numeric_limits<D>::max() : D(in[x]);
        }
    }
    return ippStsNoErr;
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
    // OpenCV keeps its own scratch: the buffer only has to exist.
    *pSize = 64;
    return ippStsNoErr;
}

IppStatus ippiTrueDistanceTransform_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi, Ipp8u* pBuffer)
{
    if (IppStatus st = checkPair(pSrc, srcStep, 1, pDst, dstStep, 4, roi))
        return st;
    if (!pBuffer)
        return ippStsNullPtrErr;
    const cv::Mat src(roi.height, roi.width, CV_8U, const_cast<Ipp8u*>(pSrc), static_cast<std::size_t>(srcStep));
    cv::Mat dst(roi.height, roi.width, CV_32F, pDst, static_cast<std::size_t>(dstStep));
    // Without a zero pixel OpenCV gives its own large value; ours is FLT_MAX.
    if (cv::countNonZero(src) == roi.width * roi.height) {
        dst.setTo(FLT_MAX);
        return ippStsNoErr;
    }
    cv::distanceTransform(src, dst, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
    return ippStsNoErr;
}

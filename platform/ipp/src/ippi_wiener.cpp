// The Wiener filter.
// The filter has no border rule: the mask placed by the anchor reads the
// source's memory around the ROI, so its caller supplies that margin.
#include "neighbourhood.h"

#include <algorithm>
#include <cmath>

using namespace ippkit;
using namespace ippkit::nbh;

namespace {

template <typename T, int Channels>
IppStatus wiener(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize mask, IppiPoint anchor, const Ipp32f* noise,
                 Ipp8u* buffer)
{
    const int pixel = static_cast<int>(sizeof(T)) * Channels;
    if (!noise || !buffer)
        return ippStsNullPtrErr;
    if (IppStatus st = checkPair(src, srcStep, pixel, dst, dstStep, pixel, roi))
        return st;
    if (!maskValid(mask))
        return ippStsMaskSizeErr;
    if (anchor.x < 0 || anchor.y < 0 || anchor.x >= mask.width || anchor.y >= mask.height)
        return ippStsAnchorErr;
    for (int c = 0; c < Channels; ++c)
        if (!(noise[c] >= 0.0f && noise[c] <= 1.0f))
            return ippStsNoiseRangeErr;
    // Per pixel and channel the local mean and variance, from sums of the
    // mask's rows per column and then of its columns, along rows; a row at
    // a time, once for the mean of the variances and again for the
    // result, so nothing of the image's size is kept.
    const int w = roi.width, n = w * Channels, spanLen = (w + mask.width - 1) * Channels;
    double* means = reinterpret_cast<double*>(aligned(buffer));
    double* variances = means + n;
    double* columnSums = variances + n;
    double* columnSquares = columnSums + spanLen;
    // The loops take locals: the closure is in memory, and stores through
    // a byte pointer could change it.
    onWidestIsa([&, n, spanLen](auto) {
        const int height = roi.height, maskWidth = mask.width, maskHeight = mask.height, ax = anchor.x, ay = anchor.y;
        const int inStep = srcStep, outStep = dstStep;
        const T* const source = src;
        T* const target = dst;
        double* const mean = means;
        double* const variance = variances;
        double* const s1 = columnSums;
        double* const s2 = columnSquares;
        const double count = static_cast<double>(maskWidth) * maskHeight;
        const auto rowStats = [&](int y) {
            for (int k = 0; k < spanLen; ++k)
                s1[k] = s2[k] = 0;
            for (int j = 0; j < maskHeight; ++j) {
                const T* in = rowAt(source, inStep, y - ay + j) - static_cast<std::ptrdiff_t>(ax) * Channels;
#pragma omp simd
                for (int k = 0; k < spanLen; ++k) {
                    const double v = in[k];
                    s1[k] += v;
                    s2[k] += v * v;
                }
            }
            for (int k = 0; k < n; ++k)
                mean[k] = variance[k] = 0;
            for (int i = 0; i < maskWidth; ++i) {
                const double* c1 = s1 + static_cast<std::size_t>(i) * Channels;
                const double* c2 = s2 + static_cast<std::size_t>(i) * Channels;
#pragma omp simd
                for (int k = 0; k < n; ++k) {
                    mean[k] += c1[k];
                    variance[k] += c2[k];
                }
            }
#pragma omp simd
            for (int k = 0; k < n; ++k) {
                const double m = mean[k] / count;
                mean[k] = m;
                variance[k] = std::max(variance[k] / count - m * m, 0.0);
            }
        };
        double total[Channels] = {};
        for (int y = 0; y < height; ++y) {
            rowStats(y);
            // Each channel's sum pixel by pixel in order, as its rounding
            // depends on it; in a register.
            for (int c = 0; c < Channels; ++c) {
                double t = total[c];
                for (int k = c; k < n; k += Channels)
                    t += variance[k];
                total[c] = t;
            }
        }
        double noise2[Channels];
        for (int c = 0; c < Channels; ++c)
            noise2[c] = static_cast<double>(noise[c]) * total[c] / (static_cast<double>(roi.width) * roi.height);
        for (int y = 0; y < height; ++y) {
            rowStats(y);
            const T* in = rowAt(source, inStep, y);
            T* out = rowAt(target, outStep, y);
            if constexpr (Channels == 1) {
                const double floor = noise2[0];
#pragma omp simd
                for (int k = 0; k < n; ++k) {
                    const double m = mean[k], v2 = variance[k];
                    const double v = v2 == 0 ? m : m + std::max(v2 - floor, 0.0) / v2 * (in[k] - m);
                    out[k] = fromDouble<T>(v);
                }
            } else {
                for (int k = 0; k < n; ++k) {
                    const double m = mean[k], v2 = variance[k];
                    const double v = v2 == 0 ? m : m + std::max(v2 - noise2[k % Channels], 0.0) / v2 * (in[k] - m);
                    out[k] = fromDouble<T>(v);
                }
            }
        }
    });
    return ippStsNoErr;
}

} // namespace

IppStatus ippiFilterWienerGetBufferSize(IppiSize dstRoiSize, IppiSize maskSize, int channels, int* pBufferSize)
{
    if (!pBufferSize)
        return ippStsNullPtrErr;
    *pBufferSize = 0;
    if (checkRoi(dstRoiSize))
        return ippStsSizeErr;
    if (!maskValid(maskSize))
        return ippStsMaskSizeErr;
    if (channels != 1 && channels != 3 && channels != 4)
        return ippStsBadArgErr;
    // Means and variances of the ROI, then two lines of column sums.
    const long long span = static_cast<long long>(dstRoiSize.width) + maskSize.width - 1;
    return answerSize((static_cast<long long>(dstRoiSize.width) * dstRoiSize.height + span) * channels * 2 * 8, pBufferSize);
}

IppStatus ippiFilterWiener_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiPoint anchor, Ipp32f noise[1], Ipp8u* pBuffer) { return wiener<Ipp8u, 1>(pSrc, srcStep, pDst, dstStep, roi, mask, anchor, noise, pBuffer); }
IppStatus ippiFilterWiener_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiPoint anchor, Ipp32f noise[1], Ipp8u* pBuffer) { return wiener<Ipp16s, 1>(pSrc, srcStep, pDst, dstStep, roi, mask, anchor, noise, pBuffer); }
IppStatus ippiFilterWiener_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiPoint anchor, Ipp32f noise[1], Ipp8u* pBuffer) { return wiener<Ipp32f, 1>(pSrc, srcStep, pDst, dstStep, roi, mask, anchor, noise, pBuffer); }
IppStatus ippiFilterWiener_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiPoint anchor, Ipp32f noise[3], Ipp8u* pBuffer) { return wiener<Ipp8u, 3>(pSrc, srcStep, pDst, dstStep, roi, mask, anchor, noise, pBuffer); }
IppStatus ippiFilterWiener_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiSize mask, IppiPoint anchor, Ipp32f noise[4], Ipp8u* pBuffer) { return wiener<Ipp8u, 4>(pSrc, srcStep, pDst, dstStep, roi, mask, anchor, noise, pBuffer); }


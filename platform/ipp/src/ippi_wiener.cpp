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
    // mask's rows per column and then of its columns, along rows.
    const int w = roi.width, n = w * Channels, spanLen = (w + mask.width - 1) * Channels;
    const std::size_t pixels = static_cast<std::size_t>(w) * roi.height * Channels;
    double* means = reinterpret_cast<double*>(aligned(buffer));
    double* variances = means + pixels;
    double* columnSums = variances + pixels;
    double* columnSquares = columnSums + spanLen;
    const double count = static_cast<double>(mask.width) * mask.height;
    double varianceSum[Channels] = {};
    for (int y = 0; y < roi.height; ++y) {
        for (int k = 0; k < spanLen; ++k)
            columnSums[k] = columnSquares[k] = 0;
        for (int j = 0; j < mask.height; ++j) {
            const T* in = rowAt(src, srcStep, y - anchor.y + j) - static_cast<std::ptrdiff_t>(anchor.x) * Channels;
#pragma omp simd
            for (int k = 0; k < spanLen; ++k) { // must vectorise
                const double v = in[k];
                columnSums[k] += v;
                columnSquares[k] += v * v;
            }
        }
        double* mean = means + static_cast<std::size_t>(y) * n;
        double* variance = variances + static_cast<std::size_t>(y) * n;
        for (int k = 0; k < n; ++k)
            mean[k] = variance[k] = 0;
        for (int i = 0; i < mask.width; ++i) {
            const double* s1 = columnSums + static_cast<std::size_t>(i) * Channels;
            const double* s2 = columnSquares + static_cast<std::size_t>(i) * Channels;
#pragma omp simd
            for (int k = 0; k < n; ++k) { // must vectorise
                mean[k] += s1[k];
                variance[k] += s2[k];
            }
        }
        for (int k = 0; k < n; ++k) {
            mean[k] /= count;
            variance[k] = std::max(variance[k] / count - mean[k] * mean[k], 0.0);
            varianceSum[k % Channels] += variance[k];
        }
    }
    double nu2[Channels];
    for (int c = 0; c < Channels; ++c)
        nu2[c] = static_cast<double>(noise[c]) * varianceSum[c] / (static_cast<double>(roi.width) * roi.height);
    for (int y = 0; y < roi.height; ++y) {
        const T* in = rowAt(src, srcStep, y);
        T* out = rowAt(dst, dstStep, y);
        const double* mean = means + static_cast<std::size_t>(y) * n;
        const double* variance = variances + static_cast<std::size_t>(y) * n;
        for (int k = 0; k < n; ++k) {
            const double m = mean[k], s2 = variance[k];
            const double v = s2 == 0 ? m : m + std::max(s2 - nu2[k % Channels], 0.0) / s2 * (in[k] - m);
            out[k] = fromDouble<T>(v);
        }
    }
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


// Integral images over cv::integral, written straight into the
// destination, the offset added afterwards; the rectangle standard
// deviation reads four corners of each integral per pixel.
#include "exchange.h"

#include <ipp/ippi.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace ippkit;

namespace {

IppiSize grown(IppiSize roi) { return IppiSize{roi.width + 1, roi.height + 1}; }

template <typename T>
void addOffset(T* data, int step, IppiSize roi, T value)
{
    if (value == T(0))
        return;
    for (int y = 0; y < roi.height; ++y) {
        T* row = rowAt(data, step, y);
#pragma omp simd
        for (int x = 0; x < roi.width; ++x)
            row[x] = row[x] + value;
    }
}

// The wrapping sum of 32-bit integrals: a window's sum is exact modulo 2^32.
inline void addOffset(Ipp32s* data, int step, IppiSize roi, Ipp32s value)
{
    if (value == 0)
        return;
    const std::uint32_t v = std::uint32_t(value);
    for (int y = 0; y < roi.height; ++y) {
        std::uint32_t* row = reinterpret_cast<std::uint32_t*>(rowAt(data, step, y));
#pragma omp simd
        for (int x = 0; x < roi.width; ++x)
            row[x] += v;
    }
}

template <typename S, typename D>
IppStatus integral(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi, D value)
{
    if (IppStatus st = checkImage(roi, src, dst))
        return st;
    if (roi.width == INT32_MAX || roi.height == INT32_MAX)
        return ippStsSizeErr;
    const IppiSize out = grown(roi);
    if (!stepHolds(srcStep, roi, int(sizeof(S))) || !stepHolds(dstStep, out, int(sizeof(D))))
        return ippStsStepErr;
    Target<D, 1> sum(dst, dstStep, out);
    cv::integral(viewOf<S, 1>(src, srcStep, roi), sum.mat, cvTypeOf<D, 1>());
    sum.done();
    addOffset(dst, dstStep, out, value);
    return ippStsNoErr;
}

template <typename D>
IppStatus sqrIntegral(const Ipp8u* src, int srcStep, D* dst, int dstStep, Ipp64f* sqr, int sqrStep, IppiSize roi, D value,
                      Ipp64f valueSqr)
{
    if (IppStatus st = checkImage(roi, src, dst, sqr))
        return st;
    if (roi.width == INT32_MAX || roi.height == INT32_MAX)
        return ippStsSizeErr;
    const IppiSize out = grown(roi);
    if (!stepHolds(srcStep, roi, 1) || !stepHolds(dstStep, out, int(sizeof(D))) || !stepHolds(sqrStep, out, 8))
        return ippStsStepErr;
    Target<D, 1> sum(dst, dstStep, out);
    Target<Ipp64f, 1> squares(sqr, sqrStep, out);
    cv::integral(viewOf<Ipp8u, 1>(src, srcStep, roi), sum.mat, squares.mat, cvTypeOf<D, 1>(), CV_64F);
    sum.done();
    squares.done();
    addOffset(dst, dstStep, out, value);
    addOffset(sqr, sqrStep, out, valueSqr);
    return ippStsNoErr;
}

// A window's sum from its four corners.
inline double windowSum(const Ipp32s* top, const Ipp32s* bottom, int x, int w)
{
    const std::uint32_t s = std::uint32_t(bottom[x + w]) - std::uint32_t(bottom[x]) - std::uint32_t(top[x + w]) + std::uint32_t(top[x]);
    return double(std::int32_t(s));
}
inline double windowSum(const Ipp32f* top, const Ipp32f* bottom, int x, int w)
{
    return double(bottom[x + w]) - double(bottom[x]) - double(top[x + w]) + double(top[x]);
}

template <typename T>
IppStatus rectStdDev(const T* src, int srcStep, const Ipp64f* sqr, int sqrStep, Ipp32f* dst, int dstStep, IppiSize roi,
                     IppiRect rect)
{
    if (IppStatus st = checkImage(roi, src, sqr, dst))
        return st;
    if (!stepHolds(dstStep, roi, 4))
        return ippStsStepErr;
    // The integrals' rows must hold the rectangle at the last position.
    if (rect.x < 0 || rect.y < 0 || rect.width < 1 || rect.height < 1)
        return ippStsStepErr;
    const long long reach = static_cast<long long>(roi.width) + rect.x + rect.width;
    if (reach > INT32_MAX || static_cast<long long>(srcStep) < reach * long(sizeof(T)) || static_cast<long long>(sqrStep) < reach * 8)
        return ippStsStepErr;
    const double inverse = 1.0 / (double(rect.width) * double(rect.height));
    const int w = rect.width;
    for (int y = 0; y < roi.height; ++y) {
        const T* top = rowAt(src, srcStep, y + rect.y) + rect.x;
        const T* bottom = rowAt(src, srcStep, y + rect.y + rect.height) + rect.x;
        const Ipp64f* qTop = rowAt(sqr, sqrStep, y + rect.y) + rect.x;
        const Ipp64f* qBottom = rowAt(sqr, sqrStep, y + rect.y + rect.height) + rect.x;
        Ipp32f* out = rowAt(dst, dstStep, y);
#pragma omp simd
        for (int x = 0; x < roi.width; ++x) {
            const double mean = windowSum(top, bottom, x, w) * inverse;
            const double q = (qBottom[x + w] - qBottom[x] - qTop[x + w] + qTop[x]) * inverse;
            const double variance = q - mean * mean;
            out[x] = float(variance > 0.0 ? variance : 0.0);
        }
        // The roots through OpenCV's vector loop: a plain sqrt keeps its
        // errno branch, which stops the loop above from vectorising.
        cv::Mat row(1, roi.width, CV_32FC1, out);
        cv::sqrt(row, row);
    }
    return ippStsNoErr;
}

} // namespace

IppStatus ippiIntegral_8u32s_C1R(const Ipp8u* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roi, Ipp32s val) { return integral<Ipp8u, Ipp32s>(pSrc, srcStep, pDst, dstStep, roi, val); }
IppStatus ippiIntegral_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi, Ipp32f val) { return integral<Ipp8u, Ipp32f>(pSrc, srcStep, pDst, dstStep, roi, val); }
IppStatus ippiIntegral_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi) { return integral<Ipp32f, Ipp32f>(pSrc, srcStep, pDst, dstStep, roi, 0.0f); }
IppStatus ippiSqrIntegral_8u32s64f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32s* pDst, int dstStep, Ipp64f* pSqr, int sqrStep, IppiSize roi, Ipp32s val, Ipp64f valSqr) { return sqrIntegral<Ipp32s>(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roi, val, valSqr); }
IppStatus ippiSqrIntegral_8u32f64f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, Ipp64f* pSqr, int sqrStep, IppiSize roi, Ipp32f val, Ipp64f valSqr) { return sqrIntegral<Ipp32f>(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roi, val, valSqr); }
IppStatus ippiRectStdDev_32s32f_C1R(const Ipp32s* pSrc, int srcStep, const Ipp64f* pSqr, int sqrStep, Ipp32f* pDst, int dstStep, IppiSize roi, IppiRect rect) { return rectStdDev(pSrc, srcStep, pSqr, sqrStep, pDst, dstStep, roi, rect); }
IppStatus ippiRectStdDev_32f_C1R(const Ipp32f* pSrc, int srcStep, const Ipp64f* pSqr, int sqrStep, Ipp32f* pDst, int dstStep, IppiSize roi, IppiRect rect) { return rectStdDev(pSrc, srcStep, pSqr, sqrStep, pDst, dstStep, roi, rect); }

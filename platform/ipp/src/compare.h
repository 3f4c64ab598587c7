#ifndef IPP_SRC_COMPARE_H
#define IPP_SRC_COMPARE_H

// Comparison family: a mask of 255 where the relation holds and 0 where it
// does not. One channel goes through cv::compare (ordered comparisons: a
// NaN compares false in every mode), with a constant through the AVX-512
// rows of pixelrows.h where they run (the same rule; streamed past the
// cache), else plain loops that must vectorise (marked; checked by the
// ipp_vectorised test); three and four channels compare each
// channel and keep 255 only where the relation holds in all of them; the
// tolerance forms are |a - b| <= eps, by hand. Rows off the element grid (a
// step or start that is no whole number of elements) go by hand, element
// by element.
#include "image.h"
#include "offgrid.h"
#include "pixelrows.h"

#include <opencv2/core.hpp>

#include <cmath>

namespace ippkit {

template <typename T> struct CompareDepth;
template <> struct CompareDepth<Ipp8u> { static constexpr int value = CV_8U; };
template <> struct CompareDepth<Ipp16u> { static constexpr int value = CV_16U; };
template <> struct CompareDepth<Ipp16s> { static constexpr int value = CV_16S; };
template <> struct CompareDepth<Ipp32f> { static constexpr int value = CV_32F; };

inline bool cvCompareOf(IppCmpOp op, int& o_cv)
{
    switch (op) {
    case ippCmpLess: o_cv = cv::CMP_LT; return true;
    case ippCmpLessEq: o_cv = cv::CMP_LE; return true;
    case ippCmpEq: o_cv = cv::CMP_EQ; return true;
    case ippCmpGreaterEq: o_cv = cv::CMP_GE; return true;
    case ippCmpGreater: o_cv = cv::CMP_GT; return true;
    }
    return false;
}

template <typename T>
inline bool holds(IppCmpOp op, T a, T b)
{
    switch (op) {
    case ippCmpLess: return a < b;
    case ippCmpLessEq: return a <= b;
    case ippCmpEq: return a == b;
    case ippCmpGreaterEq: return a >= b;
    case ippCmpGreater: return a > b;
    }
    return false;
}

template <typename T>
inline cv::Mat typedRows(const T* data, int step, IppiSize roi, int channels)
{
    return cv::Mat(roi.height, roi.width, CV_MAKETYPE(CompareDepth<T>::value, channels), const_cast<T*>(data),
                   static_cast<std::size_t>(step));
}

// The checks of a comparison: pointers, ROI, steps, then the mode.
template <typename T>
inline IppStatus checkCompare(const T* src1, int src1Step, const T* src2, int src2Step, int pixel, const Ipp8u* dst,
                              int dstStep, IppiSize roi, IppCmpOp op, int& o_cv)
{
    if (IppStatus st = checkImage(roi, src1, src2, dst))
        return st;
    if (!stepHolds(src1Step, roi, pixel) || !stepHolds(src2Step, roi, pixel) || !stepHolds(dstStep, roi, 1))
        return ippStsStepErr;
    if (!cvCompareOf(op, o_cv))
        return ippStsNotSupportedModeErr;
    return ippStsNoErr;
}

// Channel-wise relation of two images (src2Step 0 with a one-pixel src2:
// the constant forms), every channel of a pixel holding; rows anywhere on
// or off the element grid.
template <typename T, int Channels>
void compareByHand(const T* src1, int src1Step, const T* src2, int src2Step, Ipp8u* dst, int dstStep, IppiSize roi,
                   IppCmpOp op)
{
    for (int y = 0; y < roi.height; ++y) {
        const T* a = rowAt(src1, src1Step, y);
        const T* b = rowAt(src2, src2Step, y);
        const bool constant = src2Step == 0;
        Ipp8u* d = rowAt(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) {
            bool all = true;
            for (int c = 0; c < Channels; ++c)
                all = all && holds(op, loadElement(a + x * Channels + c), loadElement(b + (constant ? 0 : x * Channels) + c));
            d[x] = all ? 255 : 0;
        }
    }
}

template <typename T, int Channels>
IppStatus compareImages(const T* src1, int src1Step, const T* src2, int src2Step, Ipp8u* dst, int dstStep,
                        IppiSize roi, IppCmpOp op)
{
    int cvOp = 0;
    if (IppStatus st = checkCompare(src1, src1Step, src2, src2Step, Channels * int(sizeof(T)), dst, dstStep, roi, op, cvOp))
        return st;
    if (Channels == 1 && rowsOnGrid(src1, src1Step) && rowsOnGrid(src2, src2Step)) {
        cv::Mat d(roi.height, roi.width, CV_8UC1, dst, static_cast<std::size_t>(dstStep));
        cv::compare(typedRows(src1, src1Step, roi, 1), typedRows(src2, src2Step, roi, 1), d, cvOp);
        return ippStsNoErr;
    }
    compareByHand<T, Channels>(src1, src1Step, src2, src2Step, dst, dstStep, roi, op);
    return ippStsNoErr;
}

// n bytes of d: 255 where s op c holds, else 0: the plain rows of one
// channel.
template <typename T>
void compareLoop(IppCmpOp op, const T* s, Ipp8u* d, int n, T c)
{
    switch (op) {
    case ippCmpLess:
#pragma omp simd
        for (int x = 0; x < n; ++x) // must vectorise
            d[x] = s[x] < c ? 255 : 0;
        return;
    case ippCmpLessEq:
#pragma omp simd
        for (int x = 0; x < n; ++x) // must vectorise
            d[x] = s[x] <= c ? 255 : 0;
        return;
    case ippCmpEq:
#pragma omp simd
        for (int x = 0; x < n; ++x) // must vectorise
            d[x] = s[x] == c ? 255 : 0;
        return;
    case ippCmpGreaterEq:
#pragma omp simd
        for (int x = 0; x < n; ++x) // must vectorise
            d[x] = s[x] >= c ? 255 : 0;
        return;
    case ippCmpGreater:
#pragma omp simd
        for (int x = 0; x < n; ++x) // must vectorise
            d[x] = s[x] > c ? 255 : 0;
        return;
    }
}

template <typename T, int Channels>
IppStatus compareConst(const T* src, int srcStep, const T* values, Ipp8u* dst, int dstStep, IppiSize roi, IppCmpOp op)
{
    if (values == nullptr)
        return ippStsNullPtrErr;
    int cvOp = 0;
    if (IppStatus st = checkCompare(src, srcStep, src, srcStep, Channels * int(sizeof(T)), dst, dstStep, roi, op, cvOp))
        return st;
#ifdef __x86_64__
    if constexpr (Channels == 1)
        if (pixelrows::canRun()) {
            const T value = values[0];
            return pixelrows::runRows(src, srcStep, int(sizeof(T)), dst, dstStep, 1, roi,
                                      [op, value](const T* s, Ipp8u* d, int n, bool stream) {
                                          pixelrows::compareRow<T>(s, d, n, stream, op, value);
                                      });
        }
#endif
    if constexpr (Channels == 1)
        if (rowsOnGrid(src, srcStep))
            return forRuns(src, srcStep, int(sizeof(T)), dst, dstStep, 1, roi,
                           [op, c = values[0]](const T* s, Ipp8u* d, int n) { compareLoop(op, s, d, n, c); });
    compareByHand<T, Channels>(src, srcStep, values, 0, dst, dstStep, roi, op);
    return ippStsNoErr;
}

// 255 where |a - b| <= eps; Constant: b is the one value *src2.
template <bool Constant>
IppStatus compareEqualEps(const Ipp32f* src1, int src1Step, const Ipp32f* src2, int src2Step, Ipp8u* dst,
                                 int dstStep, IppiSize roi, Ipp32f eps)
{
    if (IppStatus st = checkImage(roi, src1, src2, dst))
        return st;
    if (!stepHolds(src1Step, roi, 4) || (!Constant && !stepHolds(src2Step, roi, 4)) || !stepHolds(dstStep, roi, 1))
        return ippStsStepErr;
    const int width = roi.width;
    for (int y = 0; y < roi.height; ++y) {
        const Ipp32f* a = rowAt(src1, src1Step, y);
        Ipp8u* d = rowAt(dst, dstStep, y);
        if (!onGrid<Ipp32f>(a) || (!Constant && !onGrid<Ipp32f>(rowAt(src2, src2Step, y)))) {
            const Ipp32f* b = Constant ? src2 : rowAt(src2, src2Step, y);
            for (int x = 0; x < width; ++x)
                d[x] = std::fabs(loadElement(a + x) - loadElement(b + (Constant ? 0 : x))) <= eps ? 255 : 0;
        } else if (Constant) {
            const Ipp32f b = *src2;
#pragma omp simd
            for (int x = 0; x < width; ++x) // must vectorise
                d[x] = std::fabs(a[x] - b) <= eps ? 255 : 0;
        } else {
            const Ipp32f* b = rowAt(src2, src2Step, y);
#pragma omp simd
            for (int x = 0; x < width; ++x) // must vectorise
                d[x] = std::fabs(a[x] - b[x]) <= eps ? 255 : 0;
        }
    }
    return ippStsNoErr;
}

} // namespace ippkit

#endif

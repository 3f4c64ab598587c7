#ifndef IPP_SRC_ARITHTWO_H
#define IPP_SRC_ARITHTWO_H

// Arithmetic of two images: dst = src2 op src1 (Add and Mul are symmetric,
// Sub and Div take the second source as the minuend and the dividend).
// Integer forms: the exact result scaled by 2^-scaleFactor, nearest with
// ties to even, saturated. Unscaled sums, differences and products are
// OpenCV's, which saturates the exact value; other scales run the lanes of
// the constant family with the second operand per value. Quotients are
// computed in floating point: with operands below 2^16 a quotient that is
// no tie lies at least 2^-17 from one (bytes: 2^-9), far beyond the error
// of one division in double (bytes: in float), so rounding it gives the
// rule's value; a tie is exact in both.
//
// Loops that must vectorise: the flat loop of twoRow and the row loops of
// twoRows32f and accumulate (accumulate.h).
#include "arithimage.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ippkit {

template <typename T> struct CvDepth;
template <> struct CvDepth<Ipp8u> { static constexpr int value = CV_8U; };
template <> struct CvDepth<Ipp16u> { static constexpr int value = CV_16U; };
template <> struct CvDepth<Ipp16s> { static constexpr int value = CV_16S; };
template <> struct CvDepth<Ipp32f> { static constexpr int value = CV_32F; };

template <typename T, int Channels>
inline cv::Mat matOf(const T* data, int step, IppiSize roi)
{
    return cv::Mat(roi.height, roi.width, CV_MAKETYPE(CvDepth<T>::value, Channels), const_cast<T*>(data), std::size_t(step));
}

// OpenCV takes only steps of whole elements.
template <typename T>
inline bool cvTakes(int s1Step, int s2Step, int dstStep)
{
    constexpr int e = int(sizeof(T));
    return s1Step % e == 0 && s2Step % e == 0 && dstStep % e == 0;
}

// Nor rows off the element grid: it loads elements as their type.
template <typename T>
inline bool cvTakes(const T* src1, int s1Step, const T* src2, int s2Step, const T* dst, int dstStep)
{
    return rowsOnGrid(src1, s1Step) && rowsOnGrid(src2, s2Step) && rowsOnGrid(dst, dstStep);
}

// The check of a two-source primitive: pointers, ROI, then each step.
template <typename S, typename D>
inline IppStatus checkTriple(const S* a, int aStep, const S* b, int bStep, int srcPixel, const D* dst, int dstStep,
                             int dstPixel, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, a, b, dst))
        return st;
    if (!stepHolds(aStep, roi, srcPixel) || !stepHolds(bStep, roi, srcPixel) || !stepHolds(dstStep, roi, dstPixel))
        return ippStsStepErr;
    return ippStsNoErr;
}

// fn(aRow, bRow, dstRow, count) over runs of whole rows (one run for
// images without padding); count is in elements.
template <typename S, typename D, typename Fn>
void forTripleRunsOnGrid(const S* a, int aStep, const S* b, int bStep, int srcPixel, D* dst, int dstStep, int dstPixel,
                   IppiSize roi, int elements, Fn fn)
{
    const long long srcRow = static_cast<long long>(roi.width) * srcPixel;
    const long long dstRow = static_cast<long long>(roi.width) * dstPixel;
    const long long count = static_cast<long long>(roi.width) * roi.height * elements;
    if (aStep == srcRow && bStep == srcRow && dstStep == dstRow && count <= std::numeric_limits<int>::max()) {
        fn(a, b, dst, static_cast<int>(count));
        return;
    }
    for (int y = 0; y < roi.height; ++y)
        fn(rowAt(a, aStep, y), rowAt(b, bStep, y), rowAt(dst, dstStep, y), roi.width * elements);
}

// The same; rows off the element grid go through buffers on it.
template <typename S, typename D, typename Fn>
void forTripleRuns(const S* a, int aStep, const S* b, int bStep, int srcPixel, D* dst, int dstStep, int dstPixel,
                   IppiSize roi, int elements, Fn fn)
{
    if (rowsOnGrid(a, aStep) && rowsOnGrid(b, bStep) && rowsOnGrid(dst, dstStep)) {
        forTripleRunsOnGrid(a, aStep, b, bStep, srcPixel, dst, dstStep, dstPixel, roi, elements, fn);
        return;
    }
    forTripleRunsOnGrid(a, aStep, b, bStep, srcPixel, dst, dstStep, dstPixel, roi, elements,
                        [&fn](const S* ra, const S* rb, D* rd, int count) { stagedTriple(ra, rb, rd, count, fn); });
}

// One run: dst[i] = b[i] op a[i], scaled, through the constant family's lanes.
template <typename T, typename Op, typename L, Shift S>
inline void twoRow(const T* a, const T* b, T* dst, int count, const ScaleConsts<L>& consts)
{
    const ScaleConsts<L> k = consts;
#pragma omp simd
    for (int i = 0; i < count; ++i) // must vectorise
        dst[i] = scaledLane<T, Op, L, S>(b[i], L(a[i]), k);
}

template <typename T, typename Op>
void twoRowsScaled(const T* a, const T* b, T* dst, int count, int scaleFactor)
{
    using Narrow = typename Lanes<T>::Narrow;
    using Wide = typename Lanes<T>::Wide;
    if constexpr (hasOwnLane<T, Op>()) {
        if (laneIsOwn<T, Op>(scaleFactor)) {
            twoRow<T, Op, T, Shift::Right>(a, b, dst, count, scaleConsts<T, T>(scaleFactor));
            return;
        }
    }
    if (laneIsWide<T, Op>(scaleFactor))
        twoRow<T, Op, Wide, Shift::Right>(a, b, dst, count, scaleConsts<T, Wide>(scaleFactor));
    else if (scaleFactor > 0)
        twoRow<T, Op, Narrow, Shift::Right>(a, b, dst, count, scaleConsts<T, Narrow>(scaleFactor));
    else if (scaleFactor < 0)
        twoRow<T, Op, Narrow, Shift::Left>(a, b, dst, count, scaleConsts<T, Narrow>(scaleFactor));
    else
        twoRow<T, Op, Narrow, Shift::None>(a, b, dst, count, scaleConsts<T, Narrow>(0));
}

enum class TwoOp { Add, Sub, Mul };

template <TwoOp O, typename T> struct LaneOp;
template <typename T> struct LaneOp<TwoOp::Add, T> { using type = IntAdd; };
template <typename T> struct LaneOp<TwoOp::Sub, T> { using type = std::conditional_t<std::is_signed<T>::value, IntSubSigned, IntSub>; };
template <typename T> struct LaneOp<TwoOp::Mul, T> { using type = IntMul; };

// dst = src2 op src1 for the integer types.
template <typename T, int Channels, TwoOp O>
IppStatus twoImages(const T* src1, int s1Step, const T* src2, int s2Step, T* dst, int dstStep, IppiSize roi,
                    int scaleFactor)
{
    constexpr int pixel = Channels * int(sizeof(T));
    if (IppStatus st = checkTriple(src1, s1Step, src2, s2Step, pixel, dst, dstStep, pixel, roi))
        return st;
    if (scaleFactor == 0 && cvTakes<T>(src1, s1Step, src2, s2Step, dst, dstStep)) {
        const cv::Mat a = matOf<T, Channels>(src1, s1Step, roi);
        const cv::Mat b = matOf<T, Channels>(src2, s2Step, roi);
        cv::Mat d = matOf<T, Channels>(dst, dstStep, roi);
        if (O == TwoOp::Add)
            cv::add(b, a, d);
        else if (O == TwoOp::Sub)
            cv::subtract(b, a, d);
        else
            cv::multiply(b, a, d);
        return ippStsNoErr;
    }
    forTripleRuns(src1, s1Step, src2, s2Step, pixel, dst, dstStep, pixel, roi, Channels,
                  [scaleFactor](const T* a, const T* b, T* d, int count) {
                      twoRowsScaled<T, typename LaneOp<O, T>::type>(a, b, d, count, scaleFactor);
                  });
    return ippStsNoErr;
}

template <typename Op>
IppStatus twoImages32f(const float* src1, int s1Step, const float* src2, int s2Step, float* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkTriple(src1, s1Step, src2, s2Step, 4, dst, dstStep, 4, roi))
        return st;
    forTripleRuns(src1, s1Step, src2, s2Step, 4, dst, dstStep, 4, roi, 1, [](const float* a, const float* b, float* d, int count) {
#pragma omp simd
        for (int i = 0; i < count; ++i) // must vectorise
            d[i] = Op::apply(b[i], a[i]);
    });
    return ippStsNoErr;
}

// The real type of the quotients: bytes in single precision, whose error
// stays far below the distance 1 / 512 of a quotient of bytes from a tie;
// 16-bit data in double.
template <typename T>
using QuotientReal = std::conditional_t<sizeof(T) == 1, float, double>;

// One run: d = b / a scaled, nearest with ties to even, saturated; a zero
// divisor gives the type's top for a positive b, its bottom for a negative
// one and 0 for 0 / 0 (the real's inf, -inf, NaN). Counts the zero divisors.
template <typename T>
int quotientRow(const T* a, const T* b, T* d, int count, QuotientReal<T> scale)
{
    using R = QuotientReal<T>;
    const R top = R(std::numeric_limits<T>::max());
    const R bottom = R(std::numeric_limits<T>::lowest());
    // Adding and taking away 1.5 * 2^(mantissa bits) rounds a value this
    // small to the nearest integer, ties to even, in any vector unit.
    const R magic = R(1.5) * R(std::ldexp(1.0, std::numeric_limits<R>::digits - 1));
    int zeros = 0;
#pragma omp simd reduction(+ : zeros)
    for (int i = 0; i < count; ++i) { // must vectorise
        zeros += a[i] == 0;
        R q = R(b[i]) / R(a[i]) * scale;
        q = q != q ? R(0) : q;
        q = q < bottom ? bottom : q;
        q = q > top ? top : q;
        q = (q + magic) - magic;
        d[i] = static_cast<T>(static_cast<int>(q));
    }
    return zeros;
}

// dst = src2 / src1; any zero in src1 gives the warning ippStsDivByZero
// with the whole ROI written.
template <typename T, int Channels>
IppStatus divImages(const T* src1, int s1Step, const T* src2, int s2Step, T* dst, int dstStep, IppiSize roi, int scaleFactor)
{
    constexpr int pixel = Channels * int(sizeof(T));
    if (IppStatus st = checkTriple(src1, s1Step, src2, s2Step, pixel, dst, dstStep, pixel, roi))
        return st;
    // Beyond +-40 every quotient of 16-bit values is 0 or saturated, as
    // with +-40, and 2^-40 scales a float exactly.
    const int s = scaleFactor > 40 ? 40 : (scaleFactor < -40 ? -40 : scaleFactor);
    const QuotientReal<T> scale = QuotientReal<T>(std::ldexp(1.0, -s));
    bool zero = false;
    const long long values = static_cast<long long>(roi.width) * roi.height * Channels;
    if constexpr (sizeof(T) == 1) {
        // An image of more values than there are pairs of bytes takes the
        // quotients from a table of every pair, made by the same rule.
        if (values >= 65536) {
            std::vector<T> table(65536), divisors(256), dividends(256);
            for (int v = 0; v < 256; ++v)
                dividends[std::size_t(v)] = T(v);
            for (int v = 0; v < 256; ++v) {
                std::fill(divisors.begin(), divisors.end(), T(v));
                quotientRow<T>(divisors.data(), dividends.data(), table.data() + 256 * v, 256, scale);
            }
            // A copy of the table's address: the stores could alias the vector.
            const T* quotients = table.data();
            forTripleRuns(src1, s1Step, src2, s2Step, pixel, dst, dstStep, pixel, roi, Channels,
                          [quotients, &zero](const T* a, const T* b, T* d, int count) {
                              int zeros = 0;
                              for (int i = 0; i < count; ++i) {
                                  zeros += a[i] == 0;
                                  d[i] = quotients[std::size_t(a[i]) << 8 | b[i]];
                              }
                              zero = zeros != 0 || zero;
                          });
            return zero ? ippStsDivByZero : ippStsNoErr;
        }
    }
    forTripleRuns(src1, s1Step, src2, s2Step, pixel, dst, dstStep, pixel, roi, Channels,
                  [scale, &zero](const T* a, const T* b, T* d, int count) {
                      zero = quotientRow<T>(a, b, d, count, scale) != 0 || zero;
                  });
    return zero ? ippStsDivByZero : ippStsNoErr;
}

inline IppStatus divImages32f(const float* src1, int s1Step, const float* src2, int s2Step, float* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkTriple(src1, s1Step, src2, s2Step, 4, dst, dstStep, 4, roi))
        return st;
    bool zero = false;
    forTripleRuns(src1, s1Step, src2, s2Step, 4, dst, dstStep, 4, roi, 1, [&zero](const float* a, const float* b, float* d, int count) {
        int zeros = 0;
#pragma omp simd reduction(+ : zeros)
        for (int i = 0; i < count; ++i) { // must vectorise
            zeros += a[i] == 0.0f;
            d[i] = b[i] / a[i];
        }
        zero = zero || zeros != 0;
    });
    return zero ? ippStsDivByZero : ippStsNoErr;
}

// |src1 - src2| (OpenCV computes it exactly for every type it takes).
template <typename T, int Channels>
IppStatus absDiff(const T* src1, int s1Step, const T* src2, int s2Step, T* dst, int dstStep, IppiSize roi)
{
    constexpr int pixel = Channels * int(sizeof(T));
    if (IppStatus st = checkTriple(src1, s1Step, src2, s2Step, pixel, dst, dstStep, pixel, roi))
        return st;
    if (cvTakes<T>(src1, s1Step, src2, s2Step, dst, dstStep)) {
        cv::Mat d = matOf<T, Channels>(dst, dstStep, roi);
        cv::absdiff(matOf<T, Channels>(src1, s1Step, roi), matOf<T, Channels>(src2, s2Step, roi), d);
        return ippStsNoErr;
    }
    forTripleRuns(src1, s1Step, src2, s2Step, pixel, dst, dstStep, pixel, roi, Channels, [](const T* a, const T* b, T* d, int count) {
        for (int i = 0; i < count; ++i)
            d[i] = a[i] > b[i] ? T(a[i] - b[i]) : T(b[i] - a[i]);
    });
    return ippStsNoErr;
}

} // namespace ippkit

#endif

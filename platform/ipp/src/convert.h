#ifndef IPP_SRC_CONVERT_H
#define IPP_SRC_CONVERT_H

// Data-type conversion family. Exact widenings and the saturating 16u to 8u
// go through cv::Mat::convertTo (no scale, no shift: exact there too); float
// to integer is hand-written because OpenCV maps NaN, infinities and huge
// values to the type's minimum or to 0. The nearest-rounding row loop must
// vectorise (marked; checked by the ipp_vectorised test): clamp, NaN select
// and the 1.5 * 2^23 rounding are all branch-free selects.
#include "image.h"

#include <opencv2/core.hpp>

#include <cstring>
#include <limits>

namespace ippkit {

template <typename S> struct CvDepth;
template <> struct CvDepth<Ipp8u> { static constexpr int value = CV_8U; };
template <> struct CvDepth<Ipp8s> { static constexpr int value = CV_8S; };
template <> struct CvDepth<Ipp16u> { static constexpr int value = CV_16U; };
template <> struct CvDepth<Ipp16s> { static constexpr int value = CV_16S; };
template <> struct CvDepth<Ipp32f> { static constexpr int value = CV_32F; };

template <typename S, typename D>
IppStatus convertExact(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, src, dst))
        return st;
    if (!stepHolds(srcStep, roi, sizeof(S)) || !stepHolds(dstStep, roi, sizeof(D)))
        return ippStsStepErr;
    const cv::Mat s(roi.height, roi.width, CvDepth<S>::value, const_cast<S*>(src), static_cast<std::size_t>(srcStep));
    cv::Mat d(roi.height, roi.width, CvDepth<D>::value, dst, static_cast<std::size_t>(dstStep));
    s.convertTo(d, CvDepth<D>::value);
    return ippStsNoErr;
}

// One value: 0 for NaN, the type's ends for everything beyond them, else
// rounded by mode. The targets are at most 16 bits wide, so after the clamp
// |v| < 2^22 and adding 1.5 * 2^23 rounds to an integer, ties to even.
template <typename D>
inline D floatToInt(float v, IppRoundMode mode)
{
    constexpr float lo = static_cast<float>(std::numeric_limits<D>::min());
    constexpr float hi = static_cast<float>(std::numeric_limits<D>::max());
    float c = v == v ? v : 0.0f;
    c = c < lo ? lo : (c > hi ? hi : c);
    float r;
    if (mode == ippRndNear) {
        const float magic = 12582912.0f;
        r = (c + magic) - magic;
    } else if (mode == ippRndFinancial) {
        const float t = static_cast<float>(static_cast<int>(c));
        const float f = c - t;
        r = f >= 0.5f ? t + 1.0f : (f <= -0.5f ? t - 1.0f : t);
    } else {
        r = static_cast<float>(static_cast<int>(c));
    }
    return static_cast<D>(static_cast<int>(r));
}

// The same rule for ippRndNear without a branch, so that the row loop
// vectorises. After the clamp |c| < 2^22: c + 1.5 * 2^23 rounds to an
// integer, ties to even, and that integer sits in the low mantissa bits,
// so the bits minus those of 1.5 * 2^23 are the result, without a second
// subtraction and a conversion.
template <typename D>
inline D floatToNearest(float v)
{
    constexpr float lo = static_cast<float>(std::numeric_limits<D>::min());
    constexpr float hi = static_cast<float>(std::numeric_limits<D>::max());
    // The selects are in the form of the vector max and min (a NaN gives
    // the second operand), so NaN becomes lo: 0 for the unsigned targets,
    // and the signed ones take NaN to 0 first.
    float c = v;
    if constexpr (std::numeric_limits<D>::is_signed)
        c = c == c ? c : 0.0f;
    c = c > lo ? c : lo;
    c = c < hi ? c : hi;
    const float magic = 12582912.0f;
    const float shifted = c + magic;
    int bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    return static_cast<D>(bits - 0x4B400000);
}

template <typename D>
IppStatus convertFromFloat(const Ipp32f* src, int srcStep, D* dst, int dstStep, IppiSize roi, IppRoundMode mode)
{
    if (mode != ippRndZero && mode != ippRndNear && mode != ippRndFinancial)
        return ippStsBadArgErr;
    return forRuns(src, srcStep, 4, dst, dstStep, int(sizeof(D)), roi, [mode](const Ipp32f* s, D* d, int pixels) {
        if (mode == ippRndNear) {
#pragma omp simd
            for (int x = 0; x < pixels; ++x) // must vectorise
                d[x] = floatToNearest<D>(s[x]);
        } else {
            for (int x = 0; x < pixels; ++x)
                d[x] = floatToInt<D>(s[x], mode);
        }
    });
}

} // namespace ippkit

#endif

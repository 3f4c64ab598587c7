#ifndef IPP_SRC_MOMENTS_H
#define IPP_SRC_MOMENTS_H

// Mean and population standard deviation, whole or under a mask; of a
// three-channel image, the channel of interest (1 to 3). Everything but a
// whole one-channel byte image (OpenCV's own pass is as fast) is summed
// here in one pass: cv::meanStdDev takes two over an image, several over a
// masked one, and all channels of a colour image. A mask without a set byte
// gives 0 and 0, as OpenCV does.
#include "floatSums.h"
#include "statmat.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace ippkit {

// Lanes wide enough for a run of integer samples: byte sums and squares,
// and 16-bit sums, stay below 2^31 over 2^15 samples; 16-bit squares take
// 64 bits. Integers are summed exactly, floats in double.
template <typename T>
struct MomentLanes
{
    typedef unsigned Sum;
    typedef typename std::conditional<sizeof(T) == 1, unsigned, unsigned long long>::type Square;
};

struct MaskedMoments
{
    double sum = 0;
    double squares = 0;
    unsigned long long integerSum = 0;
    unsigned long long integerSquares = 0;
    unsigned long long count = 0;
};

// Loops that must vectorise: momentRun (the mask a select). Integer
// samples only: floats take floatSums' rows.
template <typename T, bool Masked, int Stride>
inline void momentRun(const T* a, const Ipp8u* m, int n, MaskedMoments& io)
{
    typedef typename MomentLanes<T>::Sum S;
    typedef typename MomentLanes<T>::Square Q;
    S sum = 0;
    Q squares = 0;
    unsigned count = 0;
#pragma omp simd reduction(+ : sum, squares, count)
    for (int i = 0; i < n; ++i) { // must vectorise
        const unsigned on = !Masked || m[i] != 0 ? 1u : 0u;
        if constexpr (sizeof(T) == 1) {
            // Selected as bytes, squared in 16 bits (255^2 fits): narrower
            // lanes than the 32-bit sums need.
            const unsigned short v = Ipp8u(a[i * Stride] & Ipp8u(0u - on));
            sum += v;
            squares += static_cast<unsigned short>(v * v);
        } else {
            const S v = S(a[i * Stride]) & (S(0) - S(on)); // a bool select does not vectorise
            sum += v;
            squares += Q(v) * Q(v);
        }
        count += on;
    }
    io.integerSum += sum;
    io.integerSquares += squares;
    io.count += count;
}

// Stride: samples a pixel (the channel of interest is at src).
template <typename T, bool Masked, int Stride>
void integerMoments(const T* src, int srcStep, const Ipp8u* mask, int maskStep, IppiSize roi, MaskedMoments& acc)
{
    constexpr int kRun = 1 << 15;
    for (int y = 0; y < roi.height; ++y) {
        const T* a = rowAt(src, srcStep, y);
        const Ipp8u* m = Masked ? rowAt(mask, maskStep, y) : nullptr;
        for (int x = 0; x < roi.width; x += kRun)
            momentRun<T, Masked, Stride>(a + x * Stride, Masked ? m + x : nullptr, std::min(kRun, roi.width - x), acc);
    }
}

// One channel of Stride-sample pixels, the first sample at src; mask null:
// every pixel.
template <typename T, int Stride>
void oneChannelMoments(const T* src, int srcStep, const Ipp8u* mask, int maskStep, IppiSize roi, Ipp64f* mean, Ipp64f* stdDev)
{
    MaskedMoments acc;
    if constexpr (std::is_floating_point<T>::value) {
        const FloatSums sums = floatSums<false>(src, srcStep, mask, maskStep, roi);
        acc.sum = sums.sum;
        acc.squares = sums.squares;
        acc.count = sums.count;
    } else if (mask) {
        integerMoments<T, true, Stride>(src, srcStep, mask, maskStep, roi, acc);
    } else {
        integerMoments<T, false, Stride>(src, srcStep, nullptr, 0, roi, acc);
    }
    if (acc.count == 0) {
        *mean = 0;
        *stdDev = 0;
        return;
    }
    const double n = double(acc.count);
    const double sum = std::is_floating_point<T>::value ? acc.sum : double(acc.integerSum);
    const double squares = std::is_floating_point<T>::value ? acc.squares : double(acc.integerSquares);
    const double mu = sum / n;
    *mean = mu;
    *stdDev = std::sqrt(std::max(squares / n - mu * mu, 0.0));
}

template <typename T, int Channels>
IppStatus meanStdDev(const T* src, int srcStep, const Ipp8u* mask, int maskStep, IppiSize roi, int coi, Ipp64f* mean,
                     Ipp64f* stdDev)
{
    if (mask) {
        if (IppStatus st = checkMasked<T, Channels>(src, srcStep, mask, maskStep, roi, mean, stdDev))
            return st;
    } else {
        if (IppStatus st = checkImage(roi, src, mean, stdDev))
            return st;
        if (!stepHolds(srcStep, roi, Channels * int(sizeof(T))))
            return ippStsStepErr;
    }
    if (Channels > 1 && (coi < 1 || coi > Channels))
        return ippStsCOIErr;
    // A whole byte image stays with OpenCV, whose 16-bit lanes are faster
    // than the byte select here.
    if (Channels == 1 && (mask || !std::is_same<T, Ipp8u>::value)) {
        oneChannelMoments<T, 1>(src, srcStep, mask, maskStep, roi, mean, stdDev);
        return ippStsNoErr;
    }
    if constexpr (Channels > 1 && std::is_integral<T>::value) {
        oneChannelMoments<T, Channels>(src + (coi - 1), srcStep, mask, maskStep, roi, mean, stdDev);
        return ippStsNoErr;
    }
    cv::Scalar mu, sigma;
    const cv::Mat image = regionOf<T, Channels>(src, srcStep, roi);
    if (mask)
        cv::meanStdDev(image, mu, sigma, maskOf(mask, maskStep, roi));
    else
        cv::meanStdDev(image, mu, sigma);
    const int c = Channels > 1 ? coi - 1 : 0;
    *mean = mu[c];
    *stdDev = sigma[c];
    return ippStsNoErr;
}

} // namespace ippkit

#endif

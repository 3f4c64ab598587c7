#ifndef IPP_SRC_MOMENTS_H
#define IPP_SRC_MOMENTS_H

// Mean and population standard deviation over cv::meanStdDev, whole or
// under a mask; of a three-channel image, the channel of interest (1 to 3).
// A mask without a set byte gives 0 and 0, as OpenCV does.
#include "statmat.h"

#include <opencv2/core.hpp>

namespace ippkit {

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

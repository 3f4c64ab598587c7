#ifndef IPP_SRC_COPY_H
#define IPP_SRC_COPY_H

// Copy family: whole pixels, channel selections, duplication, channel set
// and channel order.
#include "image.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>

namespace ippkit {

template <typename T, int Channels>
IppStatus copy(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi)
{
    return forRuns(src, srcStep, Channels * int(sizeof(T)), dst, dstStep, Channels * int(sizeof(T)), roi,
                   [](const T* s, T* d, int pixels) {
                       if (s != d)
                           std::memmove(d, s, static_cast<std::size_t>(pixels) * Channels * sizeof(T));
                   });
}

// Channel map of 8-bit pixels through cv::mixChannels: fromTo lists source
// and destination channel pairs; channels not named in the destination stay.
template <int SrcChannels, int DstChannels>
IppStatus mix(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, const int* fromTo, int pairs)
{
    if (IppStatus st = checkImage(roi, src, dst))
        return st;
    if (!stepHolds(srcStep, roi, SrcChannels) || !stepHolds(dstStep, roi, DstChannels))
        return ippStsStepErr;
    const cv::Mat s(roi.height, roi.width, CV_8UC(SrcChannels), const_cast<Ipp8u*>(src), static_cast<std::size_t>(srcStep));
    cv::Mat d(roi.height, roi.width, CV_8UC(DstChannels), dst, static_cast<std::size_t>(dstStep));
    cv::mixChannels(&s, 1, &d, 1, fromTo, static_cast<std::size_t>(pairs));
    return ippStsNoErr;
}

// One byte into all three channels: OpenCV's grey to RGB is exactly this.
inline IppStatus dup3(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, src, dst))
        return st;
    if (!stepHolds(srcStep, roi, 1) || !stepHolds(dstStep, roi, 3))
        return ippStsStepErr;
    const cv::Mat s(roi.height, roi.width, CV_8UC1, const_cast<Ipp8u*>(src), static_cast<std::size_t>(srcStep));
    cv::Mat d(roi.height, roi.width, CV_8UC3, dst, static_cast<std::size_t>(dstStep));
    cv::cvtColor(s, d, cv::COLOR_GRAY2RGB);
    return ippStsNoErr;
}

// One byte into all four channels of a pixel: shifts of a widened value,
// which vectorise (cv::mixChannels takes a slower general path for this).
inline IppStatus dup4(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    const int width = roi.width;
    return forRows(src, srcStep, 1, dst, dstStep, 4, roi, [width](const Ipp8u* s, Ipp8u* d) {
#pragma omp simd
        for (int x = 0; x < width; ++x) {
            const unsigned v = s[x];
            const unsigned quad = v | (v << 8) | (v << 16) | (v << 24);
            std::memcpy(d + 4 * x, &quad, 4);
        }
    });
}

// One channel of interest of a Channels-channel pixel; dst points at it.
template <int Channels>
IppStatus setChannel(Ipp8u value, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, dst))
        return st;
    // The pointer may sit on the last channel: the row ends Channels - 1 bytes early.
    if (dstStep <= 0 || static_cast<long long>(dstStep) < static_cast<long long>(roi.width) * Channels - (Channels - 1))
        return ippStsStepErr;
    for (int y = 0; y < roi.height; ++y) {
        Ipp8u* d = rowAt(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x)
            d[x * Channels] = value;
    }
    return ippStsNoErr;
}

inline IppStatus swapChannels4(Ipp8u* data, int step, IppiSize roi, const int order[4])
{
    if (IppStatus st = checkImage(roi, data, order))
        return st;
    for (int i = 0; i < 4; ++i)
        if (order[i] < 0 || order[i] > 3)
            return ippStsChannelOrderErr;
    if (!stepHolds(step, roi, 4))
        return ippStsStepErr;
    // A pixel as one little-endian 32-bit word: channel k is byte k, so the
    // new word is assembled from shifts by loop-invariant counts (vectorises).
    const unsigned s0 = 8u * unsigned(order[0]), s1 = 8u * unsigned(order[1]), s2 = 8u * unsigned(order[2]),
                   s3 = 8u * unsigned(order[3]);
    const int width = roi.width;
    for (int y = 0; y < roi.height; ++y) {
        Ipp8u* p = rowAt(data, step, y);
#pragma omp simd
        for (int x = 0; x < width; ++x) {
            unsigned w;
            std::memcpy(&w, p + 4 * x, 4);
            const unsigned v = ((w >> s0) & 0xffu) | (((w >> s1) & 0xffu) << 8) | (((w >> s2) & 0xffu) << 16)
                | (((w >> s3) & 0xffu) << 24);
            std::memcpy(p + 4 * x, &v, 4);
        }
    }
    return ippStsNoErr;
}

} // namespace ippkit

#endif

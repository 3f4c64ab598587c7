#ifndef IPP_SRC_COPY_H
#define IPP_SRC_COPY_H

// Copy family: whole pixels, channel selections, duplication, channel set
// and channel order.
#include "image.h"

#include <opencv2/core.hpp>

#include <cstring>

namespace ippkit {

template <typename T, int Channels>
IppStatus copy(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi)
{
    const std::size_t bytes = static_cast<std::size_t>(roi.width) * Channels * sizeof(T);
    return forRows(src, srcStep, Channels * int(sizeof(T)), dst, dstStep, Channels * int(sizeof(T)), roi,
                   [bytes](const T* s, T* d) {
                       if (s != d)
                           std::memmove(d, s, bytes);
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
    const int o0 = order[0], o1 = order[1], o2 = order[2], o3 = order[3];
    for (int y = 0; y < roi.height; ++y) {
        Ipp8u* p = rowAt(data, step, y);
        for (int x = 0; x < roi.width; ++x, p += 4) {
            const Ipp8u v[4] = {p[0], p[1], p[2], p[3]};
            p[0] = v[o0];
            p[1] = v[o1];
            p[2] = v[o2];
            p[3] = v[o3];
        }
    }
    return ippStsNoErr;
}

} // namespace ippkit

#endif

#ifndef IPP_SRC_CHANNEL_H
#define IPP_SRC_CHANNEL_H

// One channel of interest out of, or into, interleaved 8-bit pixels, and the
// colour set. The channel pointer may sit on the last channel of a pixel, so
// such a row ends Channels - 1 bytes before a whole pixel row.
#include "image.h"

#include <cstring>

namespace ippkit {

inline bool channelStepHolds(int step, IppiSize roi, int channels)
{
    return step > 0 && static_cast<long long>(step) >= static_cast<long long>(roi.width) * channels - (channels - 1);
}

template <int Channels>
IppStatus copyChannelOut(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, src, dst))
        return st;
    if (!channelStepHolds(srcStep, roi, Channels) || !stepHolds(dstStep, roi, 1))
        return ippStsStepErr;
    const int width = roi.width;
    for (int y = 0; y < roi.height; ++y) {
        const Ipp8u* s = rowAt(src, srcStep, y);
        Ipp8u* d = rowAt(dst, dstStep, y);
#pragma omp simd
        for (int x = 0; x < width; ++x)
            d[x] = s[x * Channels];
    }
    return ippStsNoErr;
}

template <int Channels>
IppStatus copyChannelIn(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, src, dst))
        return st;
    if (!stepHolds(srcStep, roi, 1) || !channelStepHolds(dstStep, roi, Channels))
        return ippStsStepErr;
    const int width = roi.width;
    for (int y = 0; y < roi.height; ++y) {
        const Ipp8u* s = rowAt(src, srcStep, y);
        Ipp8u* d = rowAt(dst, dstStep, y);
#pragma omp simd
        for (int x = 0; x < width; ++x)
            d[x * Channels] = s[x];
    }
    return ippStsNoErr;
}

template <int Channels>
IppStatus setPixels(const Ipp8u* value, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, value, dst))
        return st;
    if (!stepHolds(dstStep, roi, Channels))
        return ippStsStepErr;
    // The first row is written pixel by pixel, the others copy it.
    Ipp8u* first = dst;
    for (int x = 0; x < roi.width; ++x)
        std::memcpy(first + x * Channels, value, Channels);
    const std::size_t bytes = static_cast<std::size_t>(roi.width) * Channels;
    for (int y = 1; y < roi.height; ++y)
        std::memcpy(rowAt(dst, dstStep, y), first, bytes);
    return ippStsNoErr;
}

} // namespace ippkit

#endif

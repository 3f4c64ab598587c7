#ifndef IPP_SRC_CHANNEL_H
#define IPP_SRC_CHANNEL_H

// One channel of interest out of, or into, interleaved 8-bit pixels, and the
// colour set. The channel pointer may sit on the last channel of a pixel, so
// such a row ends Channels - 1 bytes before a whole pixel row.
#include "image.h"
#include "wide.h"

#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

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

#ifdef __x86_64__
// Eight bytes into every fourth byte of 32: each widened into the low byte
// of a 32-bit lane and merged with the three bytes that stay. The window
// ends at the last pixel's channel, so it stays inside the row.
__attribute__((target("avx2"))) inline int channelIn4Avx2(const Ipp8u* s, Ipp8u* d, int width)
{
    const __m256i keep = _mm256_set1_epi32(int(0xffffff00u));
    const int bytes = (width - 1) * 4 + 1;
    int x = 0;
    for (; 4 * x + 32 <= bytes; x += 8) {
        const __m256i v = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + x)));
        const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 4 * x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * x), _mm256_or_si256(_mm256_and_si256(old, keep), v));
    }
    return x;
}
#endif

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
        int x0 = 0;
#ifdef __x86_64__
        if (Channels == 4 && widestIsa() != Isa::Baseline)
            x0 = channelIn4Avx2(s, d, width);
#endif
#pragma omp simd
        for (int x = x0; x < width; ++x)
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

#ifndef IPP_SRC_LUT_H
#define IPP_SRC_LUT_H

// Look-up tables with nearest-level lookup on bytes. Init turns the levels
// and values into one 256-byte table per channel; the lookup itself is
// cv::LUT, which copies table entries and so is exact.
#include "image.h"

#include <opencv2/core.hpp>

#include <cstring>

namespace ippkit {

// The opaque specification, byte-aligned so that any buffer holds it.
struct LutSpec
{
    Ipp8u magic[4];
    Ipp8u channels;
    Ipp8u table[1][256]; // channels tables in the full block
};

constexpr Ipp8u kLutMagic[4] = {'L', 'U', 'T', '8'};

inline int lutSpecSize(int channels) { return int(offsetof(LutSpec, table)) + channels * 256; }

inline int channelCount(IppChannels ch) { return ch == ippC1 ? 1 : ch == ippC3 ? 3 : ch == ippC4 ? 4 : 0; }

inline IppStatus lutGetSize(IppiInterpolationType interpolation, IppDataType type, IppChannels channels, IppiSize roi,
                            const int nLevels[], int* pSpecSize)
{
    if (nLevels == nullptr || pSpecSize == nullptr)
        return ippStsNullPtrErr;
    if (IppStatus st = checkRoi(roi))
        return st;
    const int n = channelCount(channels);
    if (interpolation != ippNearest || type != ipp8u || n == 0)
        return ippStsBadArgErr;
    for (int c = 0; c < n; ++c)
        if (nLevels[c] < 2 || nLevels[c] > 256)
            return ippStsBadArgErr;
    *pSpecSize = lutSpecSize(n);
    return ippStsNoErr;
}

inline IppStatus lutInit(IppiInterpolationType interpolation, IppChannels channels, IppiSize roi, const Ipp32s* pValues[],
                         const Ipp32s* pLevels[], int nLevels[], IppiLUT_Spec* pSpec)
{
    if (pValues == nullptr || pLevels == nullptr || nLevels == nullptr || pSpec == nullptr)
        return ippStsNullPtrErr;
    if (IppStatus st = checkRoi(roi))
        return st;
    const int n = channelCount(channels);
    if (interpolation != ippNearest || n == 0)
        return ippStsBadArgErr;
    for (int c = 0; c < n; ++c) {
        if (pValues[c] == nullptr || pLevels[c] == nullptr)
            return ippStsNullPtrErr;
        if (nLevels[c] < 2 || nLevels[c] > 256)
            return ippStsBadArgErr;
        for (int k = 1; k < nLevels[c]; ++k)
            if (pLevels[c][k] <= pLevels[c][k - 1])
                return ippStsBadArgErr;
    }
    Ipp8u* base = reinterpret_cast<Ipp8u*>(pSpec);
    Ipp8u* tables = base + offsetof(LutSpec, table);
    for (int c = 0; c < n; ++c) {
        Ipp8u* t = tables + c * 256;
        const Ipp32s* lv = pLevels[c];
        const Ipp32s* vl = pValues[c];
        const int last = nLevels[c] - 1;
        int k = 0;
        for (int b = 0; b < 256; ++b) {
            if (b < lv[0] || b >= lv[last]) {
                t[b] = Ipp8u(b);
                continue;
            }
            while (b >= lv[k + 1])
                ++k;
            const Ipp32s v = vl[k];
            t[b] = Ipp8u(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    std::memcpy(base + offsetof(LutSpec, magic), kLutMagic, 4);
    base[offsetof(LutSpec, channels)] = Ipp8u(n);
    return ippStsNoErr;
}

template <int Channels>
IppStatus lutApply(Ipp8u* data, int step, IppiSize roi, const IppiLUT_Spec* pSpec)
{
    if (IppStatus st = checkImage(roi, data, pSpec))
        return st;
    if (!stepHolds(step, roi, Channels))
        return ippStsStepErr;
    const Ipp8u* base = reinterpret_cast<const Ipp8u*>(pSpec);
    if (std::memcmp(base + offsetof(LutSpec, magic), kLutMagic, 4) != 0 || base[offsetof(LutSpec, channels)] != Channels)
        return ippStsContextMatchErr;
    const Ipp8u* tables = base + offsetof(LutSpec, table);
    // One table for every channel: the row is one run of bytes, which
    // OpenCV's single-channel look-up takes on its fast path.
    bool same = true;
    for (int c = 1; c < Channels; ++c)
        same = same && std::memcmp(tables, tables + c * 256, 256) == 0;
    if (same) {
        const cv::Mat lut(1, 256, CV_8UC1, const_cast<Ipp8u*>(tables));
        cv::Mat img(roi.height, roi.width * Channels, CV_8UC1, data, static_cast<std::size_t>(step));
        cv::LUT(img, lut, img);
        return ippStsNoErr;
    }
    Ipp8u table[256 * Channels];
    for (int b = 0; b < 256; ++b)
        for (int c = 0; c < Channels; ++c)
            table[b * Channels + c] = tables[c * 256 + b];
    const cv::Mat lut(1, 256, CV_8UC(Channels), table);
    cv::Mat img(roi.height, roi.width, CV_8UC(Channels), data, static_cast<std::size_t>(step));
    cv::LUT(img, lut, img);
    return ippStsNoErr;
}

} // namespace ippkit

#endif

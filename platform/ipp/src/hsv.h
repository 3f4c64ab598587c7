#ifndef IPP_SRC_HSV_H
#define IPP_SRC_HSV_H

// RGB <-> HSV of 8-bit pixels on OpenCV's full-byte hue rule. Four-channel
// forms go through a three-channel strip so that alpha is neither read nor
// written; strips stay small enough for the cache.
#include "image.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace ippkit {

template <int Channels>
IppStatus hsvConvert(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, int code)
{
    if (IppStatus st = checkImage(roi, src, dst))
        return st;
    if (!stepHolds(srcStep, roi, Channels) || !stepHolds(dstStep, roi, Channels))
        return ippStsStepErr;
    const cv::Mat s(roi.height, roi.width, CV_8UC(Channels), const_cast<Ipp8u*>(src), static_cast<std::size_t>(srcStep));
    cv::Mat d(roi.height, roi.width, CV_8UC(Channels), dst, static_cast<std::size_t>(dstStep));
    if (Channels == 3) {
        // cvtColor works through its own rows, so src may equal dst.
        cv::cvtColor(s, d, code);
        return ippStsNoErr;
    }
    const int stripRows = roi.width > 0 ? std::max(1, 16384 / roi.width) : 1;
    cv::Mat colour, converted;
    const int pairs[] = {0, 0, 1, 1, 2, 2};
    for (int y = 0; y < roi.height; y += stripRows) {
        const int rows = std::min(stripRows, roi.height - y);
        const cv::Mat sStrip = s.rowRange(y, y + rows);
        cv::Mat dStrip = d.rowRange(y, y + rows);
        colour.create(rows, roi.width, CV_8UC3);
        cv::mixChannels(&sStrip, 1, &colour, 1, pairs, 3);
        cv::cvtColor(colour, converted, code);
        cv::mixChannels(&converted, 1, &dStrip, 1, pairs, 3);
    }
    return ippStsNoErr;
}

} // namespace ippkit

#endif

#ifndef IPP_SRC_IMAGE_H
#define IPP_SRC_IMAGE_H

// Region walking and the argument check shared by the image families.
#include "checks.h"
#include "opencvThreads.h"

#include <ipp/ippi.h>

#include <cstddef>
#include <limits>

namespace ippkit {

// Pointers, then the ROI, then each step against the bytes of one ROI row.
// Every image entry point passes the ROI check before it may call OpenCV.
inline IppStatus checkRoi(IppiSize roi)
{
    openCvOnCallingThread();
    return roi.width <= 0 || roi.height <= 0 ? ippStsSizeErr : ippStsNoErr;
}

inline bool stepHolds(int step, IppiSize roi, int pixelBytes)
{
    return step > 0 && static_cast<long long>(step) >= static_cast<long long>(roi.width) * pixelBytes;
}

template <typename... P>
inline IppStatus checkImage(IppiSize roi, const P*... ptrs)
{
    if (anyNull(ptrs...))
        return ippStsNullPtrErr;
    return checkRoi(roi);
}

template <typename T>
inline T* rowAt(T* base, int step, int y)
{
    return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(const_cast<std::remove_const_t<T>*>(base))
                                + static_cast<std::ptrdiff_t>(step) * y);
}

template <typename T>
inline const T* rowAt(const T* base, int step, int y)
{
    return reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(base) + static_cast<std::ptrdiff_t>(step) * y);
}

// The check of a source-to-destination primitive.
template <typename S, typename D>
inline IppStatus checkPair(const S* src, int srcStep, int srcPixel, const D* dst, int dstStep, int dstPixel, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, src, dst))
        return st;
    if (!stepHolds(srcStep, roi, srcPixel) || !stepHolds(dstStep, roi, dstPixel))
        return ippStsStepErr;
    return ippStsNoErr;
}

// Source-to-destination primitive: checks, then fn(srcRow, dstRow) per row.
template <typename S, typename D, typename Fn>
IppStatus forRows(const S* src, int srcStep, int srcPixel, D* dst, int dstStep, int dstPixel, IppiSize roi, Fn fn)
{
    if (IppStatus st = checkPair(src, srcStep, srcPixel, dst, dstStep, dstPixel, roi))
        return st;
    for (int y = 0; y < roi.height; ++y)
        fn(rowAt(src, srcStep, y), rowAt(dst, dstStep, y));
    return ippStsNoErr;
}

// Pixel-wise source-to-destination primitive: checks, then fn(src, dst,
// pixels) over runs of whole rows. Images whose rows follow each other
// without padding are one run, so a copy is one block copy and a row loop
// meets its tail once per image instead of once per row.
template <typename S, typename D, typename Fn>
IppStatus forRuns(const S* src, int srcStep, int srcPixel, D* dst, int dstStep, int dstPixel, IppiSize roi, Fn fn)
{
    if (IppStatus st = checkPair(src, srcStep, srcPixel, dst, dstStep, dstPixel, roi))
        return st;
    const long long srcRow = static_cast<long long>(roi.width) * srcPixel;
    const long long dstRow = static_cast<long long>(roi.width) * dstPixel;
    const long long pixels = static_cast<long long>(roi.width) * roi.height;
    if (srcStep == srcRow && dstStep == dstRow && pixels <= std::numeric_limits<int>::max()) {
        fn(src, dst, static_cast<int>(pixels));
        return ippStsNoErr;
    }
    for (int y = 0; y < roi.height; ++y)
        fn(rowAt(src, srcStep, y), rowAt(dst, dstStep, y), roi.width);
    return ippStsNoErr;
}

// The same in place.
template <typename T, typename Fn>
IppStatus forRunsInPlace(T* data, int step, int pixel, IppiSize roi, Fn fn)
{
    return forRuns(static_cast<const T*>(data), step, pixel, data, step, pixel, roi,
                   [&fn](const T*, T* d, int pixels) { fn(d, pixels); });
}

// In-place primitive: checks, then fn(row) per row.
template <typename T, typename Fn>
IppStatus forRowsInPlace(T* data, int step, int pixel, IppiSize roi, Fn fn)
{
    if (IppStatus st = checkImage(roi, data))
        return st;
    if (!stepHolds(step, roi, pixel))
        return ippStsStepErr;
    for (int y = 0; y < roi.height; ++y)
        fn(rowAt(data, step, y));
    return ippStsNoErr;
}

} // namespace ippkit

#endif

#ifndef IPP_SRC_IMAGE_H
#define IPP_SRC_IMAGE_H

// Region walking and the argument check shared by the image families.
#include "checks.h"

#include <ipp/ippi.h>

#include <cstddef>

namespace ippkit {

// Pointers, then the ROI, then each step against the bytes of one ROI row.
inline IppStatus checkRoi(IppiSize roi) { return roi.width <= 0 || roi.height <= 0 ? ippStsSizeErr : ippStsNoErr; }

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

// Source-to-destination primitive: checks, then fn(srcRow, dstRow) per row.
template <typename S, typename D, typename Fn>
IppStatus forRows(const S* src, int srcStep, int srcPixel, D* dst, int dstStep, int dstPixel, IppiSize roi, Fn fn)
{
    if (IppStatus st = checkImage(roi, src, dst))
        return st;
    if (!stepHolds(srcStep, roi, srcPixel) || !stepHolds(dstStep, roi, dstPixel))
        return ippStsStepErr;
    for (int y = 0; y < roi.height; ++y)
        fn(rowAt(src, srcStep, y), rowAt(dst, dstStep, y));
    return ippStsNoErr;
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

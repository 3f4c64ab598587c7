// Flood fill: cv::floodFill marks the region in a mask held in the caller's
// buffer (mask only, so every comparison sees the values before the fill),
// then the region is painted and measured here. UInt16 goes through a float
// plane, which holds every 16-bit value exactly.
#include "image.h"

#include <ipp/ippi.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using namespace ippkit;

namespace {

constexpr long long kAlign = 64;

long long alignUp(long long n)
{
    return (n + kAlign - 1) / kAlign * kAlign;
}

long long maskBytes(IppiSize roi)
{
    return alignUp((static_cast<long long>(roi.width) + 2) * (static_cast<long long>(roi.height) + 2));
}

IppStatus getSize(IppiSize roi, int* pBufSize)
{
    if (!pBufSize)
        return ippStsNullPtrErr;
    *pBufSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    // The mask, then room for a float copy of a 16-bit image.
    const long long bytes = maskBytes(roi) + alignUp(static_cast<long long>(roi.width) * roi.height * 4) + kAlign;
    if (bytes > INT_MAX)
        return ippStsSizeErr;
    *pBufSize = static_cast<int>(bytes);
    return ippStsNoErr;
}

enum EMode
{
    Simple,
    Grad,
    Range
};

template <typename T>
struct Cv;
template <>
struct Cv<Ipp8u>
{
    static constexpr int depth = CV_8U;
};
template <>
struct Cv<Ipp16u>
{
    static constexpr int depth = CV_16U;
};
template <>
struct Cv<Ipp32f>
{
    static constexpr int depth = CV_32F;
};

template <typename T>
bool badDelta(T v)
{
    return std::is_floating_point<T>::value && !(v >= T(0));
}

template <typename T, int C>
IppStatus fill(T* pImage, int step, IppiSize roi, IppiPoint seed, const T* newVal, const T* lo, const T* up, int connectivity,
               EMode mode, IppiConnectedComp* pRegion, Ipp8u* pBuffer)
{
    if (anyNull(pImage, pRegion, pBuffer, newVal))
        return ippStsNullPtrErr;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!stepHolds(step, roi, int(sizeof(T)) * C))
        return ippStsStepErr;
    if (seed.x < 0 || seed.y < 0 || seed.x >= roi.width || seed.y >= roi.height)
        return ippStsOutOfRangeErr;
    cv::Scalar loDiff = cv::Scalar::all(0), upDiff = cv::Scalar::all(0);
    if (mode != Simple) {
        for (int c = 0; c < C; ++c) {
            if (badDelta(lo[c]) || badDelta(up[c]))
                return ippStsBadArgErr;
            loDiff[c] = double(lo[c]);
            upDiff[c] = double(up[c]);
        }
    }
    try {
        Ipp8u* maskStart = reinterpret_cast<Ipp8u*>(alignUp(reinterpret_cast<long long>(pBuffer)));
        cv::Mat mask(roi.height + 2, roi.width + 2, CV_8U, maskStart);
        mask = cv::Scalar::all(0);
        cv::Mat image(roi.height, roi.width, CV_MAKETYPE(Cv<T>::depth, C), pImage, static_cast<size_t>(step));
        if (std::is_same<T, Ipp16u>::value) {
            cv::Mat wide(roi.height, roi.width, CV_32F, maskStart + maskBytes(roi));
            image.convertTo(wide, CV_32F);
            image = wide;
        }
        int flags = (connectivity == 4 ? 4 : 8) | cv::FLOODFILL_MASK_ONLY | (1 << 8);
        if (mode != Grad)
            flags |= cv::FLOODFILL_FIXED_RANGE;
        cv::floodFill(image, mask, cv::Point(seed.x, seed.y), cv::Scalar(), nullptr, loDiff, upDiff, flags);

        long long area = 0;
        int x0 = roi.width, y0 = roi.height, x1 = -1, y1 = -1;
        for (int y = 0; y < roi.height; ++y) {
            const Ipp8u* m = mask.ptr<Ipp8u>(y + 1) + 1;
            T* row = rowAt(pImage, step, y);
            for (int x = 0; x < roi.width; ++x) {
                if (!m[x])
                    continue;
                for (int c = 0; c < C; ++c)
                    row[x * C + c] = newVal[c];
                ++area;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
        pRegion->area = double(area);
        for (int c = 0; c < 3; ++c)
            pRegion->value[c] = c < C ? double(newVal[c]) : 0.0;
        pRegion->rect = IppiRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    } catch (...) {
        return ippStsErr;
    }
    return ippStsNoErr;
}

} // namespace

IppStatus ippiFloodFillGetSize(IppiSize roiSize, int* pBufSize)
{
    return getSize(roiSize, pBufSize);
}

IppStatus ippiFloodFillGetSize_Grad(IppiSize roiSize, int* pBufSize)
{
    return getSize(roiSize, pBufSize);
}

#define IPP_FLOODFILL_ONE(sfx, T)                                                                                              \
    IppStatus ippiFloodFill_4Con_##sfx(T* pImage, int imageStep, IppiSize roiSize, IppiPoint seed, T newVal,                   \
                                       IppiConnectedComp* pRegion, Ipp8u* pBuffer)                                             \
    {                                                                                                                          \
        return fill<T, 1>(pImage, imageStep, roiSize, seed, &newVal, nullptr, nullptr, 4, Simple, pRegion, pBuffer);           \
    }                                                                                                                          \
    IppStatus ippiFloodFill_8Con_##sfx(T* pImage, int imageStep, IppiSize roiSize, IppiPoint seed, T newVal,                   \
                                       IppiConnectedComp* pRegion, Ipp8u* pBuffer)                                             \
    {                                                                                                                          \
        return fill<T, 1>(pImage, imageStep, roiSize, seed, &newVal, nullptr, nullptr, 8, Simple, pRegion, pBuffer);           \
    }                                                                                                                          \
    IppStatus ippiFloodFill_Grad4Con_##sfx(T* pImage, int imageStep, IppiSize roiSize, IppiPoint seed, T newVal, T minDelta,   \
                                           T maxDelta, IppiConnectedComp* pRegion, Ipp8u* pBuffer)                             \
    {                                                                                                                          \
        return fill<T, 1>(pImage, imageStep, roiSize, seed, &newVal, &minDelta, &maxDelta, 4, Grad, pRegion, pBuffer);         \
    }                                                                                                                          \
    IppStatus ippiFloodFill_Grad8Con_##sfx(T* pImage, int imageStep, IppiSize roiSize, IppiPoint seed, T newVal, T minDelta,   \
                                           T maxDelta, IppiConnectedComp* pRegion, Ipp8u* pBuffer)                             \
    {                                                                                                                          \
        return fill<T, 1>(pImage, imageStep, roiSize, seed, &newVal, &minDelta, &maxDelta, 8, Grad, pRegion, pBuffer);         \
    }                                                                                                                          \
    IppStatus ippiFloodFill_Range4Con_##sfx(T* pImage, int imageStep, IppiSize roiSize, IppiPoint seed, T newVal, T minDelta,  \
                                            T maxDelta, IppiConnectedComp* pRegion, Ipp8u* pBuffer)                            \
    {                                                                                                                          \
        return fill<T, 1>(pImage, imageStep, roiSize, seed, &newVal, &minDelta, &maxDelta, 4, Range, pRegion, pBuffer);        \
    }                                                                                                                          \
    IppStatus ippiFloodFill_Range8Con_##sfx(T* pImage, int imageStep, IppiSize roiSize, IppiPoint seed, T newVal, T minDelta,  \
                                            T maxDelta, IppiConnectedComp* pRegion, Ipp8u* pBuffer)                            \
    {                                                                                                                          \
        return fill<T, 1>(pImage, imageStep, roiSize, seed, &newVal, &minDelta, &maxDelta, 8, Range, pRegion, pBuffer);        \
    }

IPP_FLOODFILL_ONE(8u_C1IR, Ipp8u)
IPP_FLOODFILL_ONE(16u_C1IR, Ipp16u)
IPP_FLOODFILL_ONE(32f_C1IR, Ipp32f)
#undef IPP_FLOODFILL_ONE

IppStatus ippiFloodFill_4Con_8u_C3IR(Ipp8u* pImage, int imageStep, IppiSize roiSize, IppiPoint seed, const Ipp8u* newVal,
                                     IppiConnectedComp* pRegion, Ipp8u* pBuffer)
{
    return fill<Ipp8u, 3>(pImage, imageStep, roiSize, seed, newVal, nullptr, nullptr, 4, Simple, pRegion, pBuffer);
}

IppStatus ippiFloodFill_8Con_8u_C3IR(Ipp8u* pImage, int imageStep, IppiSize roiSize, IppiPoint seed, const Ipp8u* newVal,
                                     IppiConnectedComp* pRegion, Ipp8u* pBuffer)
{
    return fill<Ipp8u, 3>(pImage, imageStep, roiSize, seed, newVal, nullptr, nullptr, 8, Simple, pRegion, pBuffer);
}

#define IPP_FLOODFILL_RGB(op, conn, mode)                                                                                      \
    IppStatus ippiFloodFill_##op##conn##Con_8u_C3IR(Ipp8u* pImage, int imageStep, IppiSize roiSize, IppiPoint seed,            \
                                                    const Ipp8u* newVal, const Ipp8u* minDelta, const Ipp8u* maxDelta,         \
                                                    IppiConnectedComp* pRegion, Ipp8u* pBuffer)                                \
    {                                                                                                                          \
        if (anyNull(minDelta, maxDelta))                                                                                       \
            return ippStsNullPtrErr;                                                                                           \
        return fill<Ipp8u, 3>(pImage, imageStep, roiSize, seed, newVal, minDelta, maxDelta, conn, mode, pRegion, pBuffer);     \
    }

IPP_FLOODFILL_RGB(Grad, 4, Grad)
IPP_FLOODFILL_RGB(Grad, 8, Grad)
IPP_FLOODFILL_RGB(Range, 4, Range)
IPP_FLOODFILL_RGB(Range, 8, Range)
#undef IPP_FLOODFILL_RGB

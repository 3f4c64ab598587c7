// Segmentation helpers: marker labelling and speckles by breadth-first
// search with the queue and the per-pixel marks in the caller's buffer, and
// segment bounds over two copied rows.
#include "image.h"

#include <ipp/ippi.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

using namespace ippkit;

namespace {

constexpr long long kAlign = 64;

long long alignUp(long long n)
{
    return (n + kAlign - 1) / kAlign * kAlign;
}

struct Step
{
    int dx, dy;
};
const Step kNeighbours[8] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

int neighbourCount(IppiNorm norm)
{
    return norm == ippiNormL1 ? 4 : 8;
}

// A mark (32-bit) and a queue entry (32-bit) per pixel.
IppStatus searchBytes(IppiSize roi, int* pBufSize)
{
    if (!pBufSize)
        return ippStsNullPtrErr;
    *pBufSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    const long long n = static_cast<long long>(roi.width) * roi.height;
    const long long bytes = alignUp(n * 4) * 2 + kAlign;
    if (bytes > INT_MAX)
        return ippStsSizeErr;
    *pBufSize = static_cast<int>(bytes);
    return ippStsNoErr;
}

struct Search
{
    Search(Ipp8u* i_buffer, long long i_n)
        : mark(reinterpret_cast<std::int32_t*>(alignUp(reinterpret_cast<long long>(i_buffer)))),
          queue(mark + alignUp(i_n * 4) / 4)
    {
        std::memset(mark, 0, static_cast<size_t>(i_n) * 4);
    }
    std::int32_t* mark;
    std::int32_t* queue;
};

template <typename T>
IppStatus labelMarkers(T* pMarker, int step, IppiSize roi, int minLabel, int maxLabel, IppiNorm norm, int* pNumber, Ipp8u* pBuffer)
{
    if (anyNull(pMarker, pNumber, pBuffer))
        return ippStsNullPtrErr;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!stepHolds(step, roi, int(sizeof(T))))
        return ippStsStepErr;
    const int top = std::is_same<T, Ipp8u>::value ? 254 : 65534;
    if (minLabel < 1 || maxLabel < minLabel || maxLabel > top || (norm != ippiNormL1 && norm != ippiNormInf))
        return ippStsBadArgErr;
    const int w = roi.width, h = roi.height;
    Search s(pBuffer, static_cast<long long>(w) * h);
    const int neighbours = neighbourCount(norm);
    int next = minLabel;
    long long components = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::int32_t start = std::int32_t(static_cast<long long>(y) * w + x);
            if (rowAt(pMarker, step, y)[x] == 0 || s.mark[start])
                continue;
            const T label = T(next);
            if (next < maxLabel)
                ++next;
            ++components;
            int head = 0, tail = 0;
            s.queue[tail++] = start;
            s.mark[start] = 1;
            while (head < tail) {
                const std::int32_t p = s.queue[head++];
                const int px = int(p % w), py = int(p / w);
                rowAt(pMarker, step, py)[px] = label;
                for (int k = 0; k < neighbours; ++k) {
                    const int qx = px + kNeighbours[k].dx, qy = py + kNeighbours[k].dy;
                    if (qx < 0 || qy < 0 || qx >= w || qy >= h)
                        continue;
                    const std::int32_t q = std::int32_t(static_cast<long long>(qy) * w + qx);
                    if (s.mark[q] || rowAt(pMarker, step, qy)[qx] == 0)
                        continue;
                    s.mark[q] = 1;
                    s.queue[tail++] = q;
                }
            }
        }
    const long long room = static_cast<long long>(maxLabel) - minLabel + 1;
    *pNumber = int(components < room ? components : room);
    return ippStsNoErr;
}

template <typename T>
bool near(T a, T b, T maxDiff)
{
    if (std::is_floating_point<T>::value)
        return std::fabs(double(a) - double(b)) <= double(maxDiff);
    const long long d = static_cast<long long>(a) - static_cast<long long>(b);
    return (d < 0 ? -d : d) <= static_cast<long long>(maxDiff);
}

template <typename T>
IppStatus markSpeckles(T* pImage, int step, IppiSize roi, T speckleVal, int maxSpeckleSize, T maxDiff, IppiNorm norm, Ipp8u* pBuffer)
{
    if (anyNull(pImage, pBuffer))
        return ippStsNullPtrErr;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!stepHolds(step, roi, int(sizeof(T))))
        return ippStsStepErr;
    if (!(maxDiff >= T(0)) || (norm != ippiNormL1 && norm != ippiNormInf))
        return ippStsBadArgErr;
    const int w = roi.width, h = roi.height;
    Search s(pBuffer, static_cast<long long>(w) * h);
    const int neighbours = neighbourCount(norm);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::int32_t start = std::int32_t(static_cast<long long>(y) * w + x);
            if (s.mark[start] || rowAt(pImage, step, y)[x] == speckleVal)
                continue;
            int head = 0, tail = 0;
            s.queue[tail++] = start;
            s.mark[start] = 1;
            while (head < tail) {
                const std::int32_t p = s.queue[head++];
                const int px = int(p % w), py = int(p / w);
                const T v = rowAt(pImage, step, py)[px];
                for (int k = 0; k < neighbours; ++k) {
                    const int qx = px + kNeighbours[k].dx, qy = py + kNeighbours[k].dy;
                    if (qx < 0 || qy < 0 || qx >= w || qy >= h)
                        continue;
                    const std::int32_t q = std::int32_t(static_cast<long long>(qy) * w + qx);
                    const T u = rowAt(pImage, step, qy)[qx];
                    if (s.mark[q] || u == speckleVal || !near(u, v, maxDiff))
                        continue;
                    s.mark[q] = 1;
                    s.queue[tail++] = q;
                }
            }
            // The queue holds the blob.
            if (tail <= maxSpeckleSize)
                for (int i = 0; i < tail; ++i)
                    rowAt(pImage, step, int(s.queue[i] / w))[s.queue[i] % w] = speckleVal;
        }
    return ippStsNoErr;
}

template <typename T>
IppStatus boundSegments(T* pMarker, int step, IppiSize roi, T val, IppiNorm norm)
{
    if (anyNull(pMarker))
        return ippStsNullPtrErr;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!stepHolds(step, roi, int(sizeof(T))))
        return ippStsStepErr;
    if (norm != ippiNormL1 && norm != ippiNormInf)
        return ippStsBadArgErr;
    const int w = roi.width, h = roi.height;
    const int neighbours = neighbourCount(norm);
    // The rows above, at and below y before the call.
    std::vector<T> rows(size_t(w) * 3);
    T* above = rows.data();
    T* here = above + w;
    T* below = here + w;
    std::memcpy(here, rowAt(pMarker, step, 0), sizeof(T) * size_t(w));
    for (int y = 0; y < h; ++y) {
        if (y + 1 < h)
            std::memcpy(below, rowAt(pMarker, step, y + 1), sizeof(T) * size_t(w));
        const T* line[3] = {above, here, below};
        T* out = rowAt(pMarker, step, y);
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < neighbours; ++k) {
                const int qx = x + kNeighbours[k].dx, qy = y + kNeighbours[k].dy;
                if (qx < 0 || qy < 0 || qx >= w || qy >= h)
                    continue;
                if (line[kNeighbours[k].dy + 1][qx] < here[x]) {
                    out[x] = val;
                    break;
                }
            }
        T* old = above;
        above = here;
        here = below;
        below = old;
    }
    return ippStsNoErr;
}

} // namespace

IppStatus ippiLabelMarkersGetBufferSize_8u_C1R(IppiSize roiSize, int* pBufSize)
{
    return searchBytes(roiSize, pBufSize);
}

IppStatus ippiLabelMarkersGetBufferSize_16u_C1R(IppiSize roiSize, int* pBufSize)
{
    return searchBytes(roiSize, pBufSize);
}

IppStatus ippiLabelMarkers_8u_C1IR(Ipp8u* pMarker, int markerStep, IppiSize roiSize, int minLabel, int maxLabel, IppiNorm norm,
                                   int* pNumber, Ipp8u* pBuffer)
{
    return labelMarkers(pMarker, markerStep, roiSize, minLabel, maxLabel, norm, pNumber, pBuffer);
}

IppStatus ippiLabelMarkers_16u_C1IR(Ipp16u* pMarker, int markerStep, IppiSize roiSize, int minLabel, int maxLabel, IppiNorm norm,
                                    int* pNumber, Ipp8u* pBuffer)
{
    return labelMarkers(pMarker, markerStep, roiSize, minLabel, maxLabel, norm, pNumber, pBuffer);
}

IppStatus ippiMarkSpecklesGetBufferSize(IppiSize roiSize, IppDataType dataType, int numChannels, int* pBufSize)
{
    if (pBufSize && ((dataType != ipp8u && dataType != ipp16u && dataType != ipp16s && dataType != ipp32f) || numChannels != 1)) {
        *pBufSize = 0;
        return ippStsBadArgErr;
    }
    return searchBytes(roiSize, pBufSize);
}

#define IPP_SPECKLES(sfx, T)                                                                                           \
    IppStatus ippiMarkSpeckles_##sfx(T* pSrcDst, int srcDstStep, IppiSize roiSize, T speckleVal, int maxSpeckleSize,   \
                                     T maxPixDiff, IppiNorm norm, Ipp8u* pBuffer)                                      \
    {                                                                                                                  \
        return markSpeckles(pSrcDst, srcDstStep, roiSize, speckleVal, maxSpeckleSize, maxPixDiff, norm, pBuffer);      \
    }
IPP_SPECKLES(8u_C1IR, Ipp8u)
IPP_SPECKLES(16u_C1IR, Ipp16u)
IPP_SPECKLES(16s_C1IR, Ipp16s)
IPP_SPECKLES(32f_C1IR, Ipp32f)
#undef IPP_SPECKLES

IppStatus ippiBoundSegments_8u_C1IR(Ipp8u* pMarker, int markerStep, IppiSize roiSize, Ipp8u val, IppiNorm norm)
{
    return boundSegments(pMarker, markerStep, roiSize, val, norm);
}

IppStatus ippiBoundSegments_16u_C1IR(Ipp16u* pMarker, int markerStep, IppiSize roiSize, Ipp16u val, IppiNorm norm)
{
    return boundSegments(pMarker, markerStep, roiSize, val, norm);
}

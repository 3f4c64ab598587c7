// Segmentation: marker labelling and speckles by breadth-first search with
// the queue and the per-pixel marks in the caller's buffer, segment bounds
// over two copied rows, and watershed and gradient flooding over one FIFO
// queue per priority (or a heap when distances break ties), again in the
// caller's buffer.
#include "image.h"

#include <ipp/ippi.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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


// ---- flooding ----

// The flood's queue and the pixel states: one state byte and either a
// successor link (FIFO queues) or a heap entry of 16 bytes per pixel.
struct HeapEntry
{
    std::uint64_t key; // priority in the high word, the distance's bits in the low
    std::uint32_t seq;
    std::int32_t pixel;
};

IppStatus floodBytes(IppiSize roi, long long perPixel, int* pBufSize)
{
    if (!pBufSize)
        return ippStsNullPtrErr;
    *pBufSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    const long long n = static_cast<long long>(roi.width) * roi.height;
    const long long bytes = alignUp(n) + alignUp(n * perPixel) + kAlign;
    if (bytes > INT_MAX)
        return ippStsSizeErr;
    *pBufSize = static_cast<int>(bytes);
    return ippStsNoErr;
}

constexpr long long kWatershedPerPixel = sizeof(HeapEntry);
constexpr long long kGradientPerPixel = sizeof(std::int32_t);
// The largest gradient priority: three channel differences summed.
constexpr int kMaxKey = 3 * 255;

// Lowest key first, first in first out within one key.
class BucketQueue
{
public:
    explicit BucketQueue(std::int32_t* i_next) : m_next(i_next)
    {
        m_head.fill(-1);
        m_tail.fill(-1);
    }
    bool empty() const { return m_size == 0; }
    void push(int i_key, float, std::int32_t i_pixel)
    {
        m_next[i_pixel] = -1;
        if (m_tail[size_t(i_key)] < 0)
            m_head[size_t(i_key)] = i_pixel;
        else
            m_next[m_tail[size_t(i_key)]] = i_pixel;
        m_tail[size_t(i_key)] = i_pixel;
        m_lowest = std::min(m_lowest, i_key);
        ++m_size;
    }
    std::int32_t pop(float& o_distance)
    {
        while (m_head[size_t(m_lowest)] < 0)
            ++m_lowest;
        const std::int32_t p = m_head[size_t(m_lowest)];
        m_head[size_t(m_lowest)] = m_next[p];
        if (m_head[size_t(m_lowest)] < 0)
            m_tail[size_t(m_lowest)] = -1;
        --m_size;
        o_distance = 0.0f;
        return p;
    }

private:
    std::int32_t* m_next;
    std::array<std::int32_t, kMaxKey + 1> m_head;
    std::array<std::int32_t, kMaxKey + 1> m_tail;
    int m_lowest = kMaxKey;
    long long m_size = 0;
};

// Lowest key, then the least distance, then first in first out.
class HeapQueue
{
public:
    explicit HeapQueue(HeapEntry* i_heap) : m_heap(i_heap) {}
    bool empty() const { return m_size == 0; }
    void push(int i_key, float i_distance, std::int32_t i_pixel)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &i_distance, sizeof bits); // non-negative floats order as their bits
        m_heap[m_size++] = HeapEntry{std::uint64_t(i_key) << 32 | bits, m_seq++, i_pixel};
        std::push_heap(m_heap, m_heap + m_size, later);
    }
    std::int32_t pop(float& o_distance)
    {
        std::pop_heap(m_heap, m_heap + m_size, later);
        const HeapEntry e = m_heap[--m_size];
        const std::uint32_t bits = std::uint32_t(e.key);
        std::memcpy(&o_distance, &bits, sizeof o_distance);
        return e.pixel;
    }

private:
    static bool later(const HeapEntry& a, const HeapEntry& b) { return a.key != b.key ? a.key > b.key : a.seq > b.seq; }
    HeapEntry* m_heap;
    std::ptrdiff_t m_size = 0;
    std::uint32_t m_seq = 0;
};

// Labels are taken in the order N, W, E, S (kNeighbours); the flood queues
// in the order W, E, N, S, as cv::watershed does.
const Step kQueueOrder[8] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

struct FloodRule
{
    int floodNeighbours; // 4 or 8
    int meetNeighbours;  // 0: no borders, else 4 or 8
    float diagonalStep;
};

// The marker's flood. startKey(x, y) is the priority of an unlabelled pixel
// with a labelled neighbour at the start, stepKey(p, q) that of q queued by
// the labelled p (pixel indices).
template <typename M, typename Queue, typename StartKey, typename StepKey>
void flood(M* pMarker, int step, int w, int h, const FloodRule& rule, std::uint8_t* queued, Queue& queue, StartKey startKey,
           StepKey stepKey)
{
    const M border = std::numeric_limits<M>::max();
    const auto isLabel = [border](M v) { return v != 0 && v != border; };
    const auto inside = [w, h](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
    const auto length = [&rule](int k) { return k < 4 ? 1.0f : rule.diagonalStep; };
    for (int y = 0; y < h; ++y) {
        const M* row = rowAt(pMarker, step, y);
        for (int x = 0; x < w; ++x) {
            if (row[x] != 0)
                continue;
            float d = -1.0f;
            for (int k = 0; k < rule.floodNeighbours; ++k) {
                const int qx = x + kNeighbours[k].dx, qy = y + kNeighbours[k].dy;
                if (inside(qx, qy) && isLabel(rowAt(pMarker, step, qy)[qx]))
                    d = d < 0.0f ? length(k) : std::min(d, length(k));
            }
            if (d < 0.0f)
                continue;
            const std::int32_t p = std::int32_t(static_cast<long long>(y) * w + x);
            queued[p] = 1;
            queue.push(startKey(x, y), d, p);
        }
    }
    while (!queue.empty()) {
        float d = 0.0f;
        const std::int32_t p = queue.pop(d);
        const int px = int(p % w), py = int(p / w);
        const auto labelAt = [&](int k) -> M {
            const int qx = px + kNeighbours[k].dx, qy = py + kNeighbours[k].dy;
            const M v = inside(qx, qy) ? rowAt(pMarker, step, qy)[qx] : M(0);
            return isLabel(v) ? v : M(0);
        };
        M label = 0;
        for (int k = 0; label == 0 && k < rule.floodNeighbours; ++k)
            label = labelAt(k);
        bool meets = false;
        for (int k = 0; !meets && k < rule.meetNeighbours; ++k) {
            const M v = labelAt(k);
            meets = v != 0 && v != label;
        }
        M* out = rowAt(pMarker, step, py) + px;
        if (meets) {
            *out = border;
            continue;
        }
        *out = label;
        for (int k = 0; k < rule.floodNeighbours; ++k) {
            const int qx = px + kQueueOrder[k].dx, qy = py + kQueueOrder[k].dy;
            if (!inside(qx, qy))
                continue;
            const std::int32_t q = std::int32_t(static_cast<long long>(qy) * w + qx);
            if (queued[q] || rowAt(pMarker, step, qy)[qx] != 0)
                continue;
            queued[q] = 1;
            queue.push(stepKey(p, q), d + length(k), q);
        }
    }
}

template <typename M, typename StartKey, typename StepKey>
void floodWith(M* pMarker, int step, IppiSize roi, const FloodRule& rule, bool byDistance, Ipp8u* pBuffer, StartKey startKey,
               StepKey stepKey)
{
    const long long n = static_cast<long long>(roi.width) * roi.height;
    auto* queued = reinterpret_cast<std::uint8_t*>(alignUp(reinterpret_cast<long long>(pBuffer)));
    std::memset(queued, 0, static_cast<size_t>(n));
    void* rest = queued + alignUp(n);
    if (byDistance) {
        HeapQueue queue(static_cast<HeapEntry*>(rest));
        flood(pMarker, step, roi.width, roi.height, rule, queued, queue, startKey, stepKey);
    } else {
        BucketQueue queue(static_cast<std::int32_t*>(rest));
        flood(pMarker, step, roi.width, roi.height, rule, queued, queue, startKey, stepKey);
    }
}

// The border bits of a flag word: 0 (none), 4 or 8; -1 for both.
int meetNeighboursOf(int flag)
{
    const int bits = flag & (IPP_SEGMENT_BORDER_4 | IPP_SEGMENT_BORDER_8);
    return bits == 0 ? 0 : bits == IPP_SEGMENT_BORDER_4 ? 4 : bits == IPP_SEGMENT_BORDER_8 ? 8 : -1;
}

template <typename M>
IppStatus watershed(const Ipp8u* pSrc, int srcStep, M* pMarker, int markerStep, IppiSize roi, IppiNorm norm, int flag,
                    Ipp8u* pBuffer)
{
    if (anyNull(pSrc, pMarker, pBuffer))
        return ippStsNullPtrErr;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!stepHolds(srcStep, roi, 1) || !stepHolds(markerStep, roi, int(sizeof(M))))
        return ippStsStepErr;
    const int mode = flag & (IPP_SEGMENT_QUEUE | IPP_SEGMENT_DISTANCE);
    const int meet = meetNeighboursOf(flag);
    if (norm < ippiNormInf || norm > ippiNormFM || meet < 0 || mode == (IPP_SEGMENT_QUEUE | IPP_SEGMENT_DISTANCE)
        || (flag & ~(IPP_SEGMENT_QUEUE | IPP_SEGMENT_DISTANCE | IPP_SEGMENT_BORDER_4 | IPP_SEGMENT_BORDER_8)))
        return ippStsBadArgErr;
    const FloodRule rule{norm == ippiNormL1 ? 4 : 8, meet, norm == ippiNormInf ? 1.0f : float(std::sqrt(2.0))};
    const int w = roi.width;
    const auto value = [pSrc, srcStep, w](std::int32_t p) { return int(rowAt(pSrc, srcStep, int(p / w))[p % w]); };
    floodWith(
        pMarker, markerStep, roi, rule, mode == IPP_SEGMENT_DISTANCE, pBuffer,
        [pSrc, srcStep](int x, int y) { return int(rowAt(pSrc, srcStep, y)[x]); },
        [value](std::int32_t, std::int32_t q) { return value(q); });
    return ippStsNoErr;
}

// The difference of two pixels of C channels by the norm.
template <int C>
int differenceOf(const Ipp8u* a, const Ipp8u* b, IppiNorm norm)
{
    if (C == 1)
        return std::abs(int(a[0]) - int(b[0]));
    int d[3];
    for (int c = 0; c < 3; ++c)
        d[c] = std::abs(int(a[c]) - int(b[c]));
    if (norm == ippiNormInf)
        return std::max(d[0], std::max(d[1], d[2]));
    if (norm == ippiNormL1)
        return d[0] + d[1] + d[2];
    return int(std::lround(std::sqrt(double(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]))));
}

template <int C>
IppStatus gradient(const Ipp8u* pSrc, int srcStep, Ipp8u* pMarker, int markerStep, IppiSize roi, IppiNorm norm, int flag,
                   Ipp8u* pBuffer)
{
    if (anyNull(pSrc, pMarker, pBuffer))
        return ippStsNullPtrErr;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!stepHolds(srcStep, roi, C) || !stepHolds(markerStep, roi, 1))
        return ippStsStepErr;
    const int meet = meetNeighboursOf(flag);
    if (norm < ippiNormInf || norm > ippiNormL2 || meet < 0 || (flag & ~(IPP_SEGMENT_BORDER_4 | IPP_SEGMENT_BORDER_8)))
        return ippStsBadArgErr;
    const FloodRule rule{4, meet, 1.0f};
    const int w = roi.width, h = roi.height;
    const auto pixel = [pSrc, srcStep](int x, int y) { return rowAt(pSrc, srcStep, y) + x * C; };
    const auto step = [pixel, w, norm](std::int32_t p, std::int32_t q) {
        return differenceOf<C>(pixel(int(p % w), int(p / w)), pixel(int(q % w), int(q / w)), norm);
    };
    // At the start: the least difference to a labelled 4-neighbour.
    const auto start = [pixel, pMarker, markerStep, w, h, norm](int x, int y) {
        int key = kMaxKey;
        for (int k = 0; k < 4; ++k) {
            const int qx = x + kNeighbours[k].dx, qy = y + kNeighbours[k].dy;
            if (qx < 0 || qy < 0 || qx >= w || qy >= h)
                continue;
            const Ipp8u v = rowAt(pMarker, markerStep, qy)[qx];
            if (v != 0 && v != 255)
                key = std::min(key, differenceOf<C>(pixel(x, y), pixel(qx, qy), norm));
        }
        return key;
    };
    floodWith(pMarker, markerStep, roi, rule, false, pBuffer, start, step);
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

IppStatus ippiSegmentWatershedGetBufferSize_8u_C1R(IppiSize roiSize, int* pBufSize)
{
    return floodBytes(roiSize, kWatershedPerPixel, pBufSize);
}

IppStatus ippiSegmentWatershedGetBufferSize_8u16u_C1R(IppiSize roiSize, int* pBufSize)
{
    return floodBytes(roiSize, kWatershedPerPixel, pBufSize);
}

IppStatus ippiSegmentWatershed_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pMarker, int markerStep, IppiSize roiSize,
                                       IppiNorm norm, int flag, Ipp8u* pBuffer)
{
    return watershed(pSrc, srcStep, pMarker, markerStep, roiSize, norm, flag, pBuffer);
}

IppStatus ippiSegmentWatershed_8u16u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp16u* pMarker, int markerStep, IppiSize roiSize,
                                          IppiNorm norm, int flag, Ipp8u* pBuffer)
{
    return watershed(pSrc, srcStep, pMarker, markerStep, roiSize, norm, flag, pBuffer);
}

IppStatus ippiSegmentGradientGetBufferSize_8u_C1R(IppiSize roiSize, int* pBufSize)
{
    return floodBytes(roiSize, kGradientPerPixel, pBufSize);
}

IppStatus ippiSegmentGradientGetBufferSize_8u_C3R(IppiSize roiSize, int* pBufSize)
{
    return floodBytes(roiSize, kGradientPerPixel, pBufSize);
}

IppStatus ippiSegmentGradient_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pMarker, int markerStep, IppiSize roiSize,
                                      IppiNorm norm, int flag, Ipp8u* pBuffer)
{
    return gradient<1>(pSrc, srcStep, pMarker, markerStep, roiSize, norm, flag, pBuffer);
}

IppStatus ippiSegmentGradient_8u_C3IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pMarker, int markerStep, IppiSize roiSize,
                                      IppiNorm norm, int flag, Ipp8u* pBuffer)
{
    return gradient<3>(pSrc, srcStep, pMarker, markerStep, roiSize, norm, flag, pBuffer);
}

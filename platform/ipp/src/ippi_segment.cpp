// Segmentation: marker labelling and speckles as forests of runs in the
// caller's buffer, segment bounds
// over two copied rows, and watershed and gradient flooding over one FIFO
// queue per priority (or a heap when distances break ties), again in the
// caller's buffer; the gradient's flood on byte states with queues of
// blocks that carry each pixel's source offset. Images with rows off the
// element grid are worked on in aligned copies.
#include "bytewords.h"
#include "image.h"
#include "offgrid.h"
#include "runForest.h"
#include "runRows.h"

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

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

IppStatus answerBytes(IppiSize roi, long long (*bytesOf)(IppiSize), int* pBufSize)
{
    if (!pBufSize)
        return ippStsNullPtrErr;
    *pBufSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    const long long bytes = bytesOf(roi);
    if (bytes > INT_MAX)
        return ippStsSizeErr;
    *pBufSize = static_cast<int>(bytes);
    return ippStsNoErr;
}

long long labelBytes(IppiSize roi) { return cRunForest::bytesFor(roi.height, (roi.width + 1) / 2); }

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
    if (!rowsOnGrid(pMarker, step))
        return onAlignedImage(pMarker, step, roi.width, roi.height, [=](T* m, int ms) {
            return labelMarkers(m, ms, roi, minLabel, maxLabel, norm, pNumber, pBuffer);
        });
    cRunForest forest(pBuffer, roi.height, (roi.width + 1) / 2);
    LabelRows<T> rows{pMarker, step, roi.width};
    forest.scan(rows, norm == ippiNormL1 ? 0 : 1);
    // Regions are numbered by their first run, which holds their first
    // pixel in raster order.
    int next = minLabel;
    long long components = 0;
    forest.resolve([&](std::int32_t) {
        ++components;
        return next < maxLabel ? next++ : maxLabel;
    });
    for (int y = 0; y < roi.height; ++y) {
        T* row = rowAt(pMarker, step, y);
        for (std::int32_t i = forest.rowFirst(y); i < forest.rowFirst(y + 1); ++i)
            std::fill(row + forest.run(i).start, row + forest.run(i).end, T(forest.valueOf(i)));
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

// Speckles: runs of pixels other than the speckle value, each within
// maxDiff of the one before it; a run joins one above where a pixel of it
// and a neighbour above (straight, or diagonal with 8 neighbours) are
// within maxDiff.
template <typename T>
struct SpeckleRows
{
    T* base;
    int step, w;
    T speckleVal, maxDiff;
    int reach;
    template <typename Add>
    void runsOf(int y, Add add) const
    {
        const T* row = rowAt(base, step, y);
        for (int x = 0; x < w;) {
            while (x < w && row[x] == speckleVal)
                ++x;
            if (x == w)
                break;
            const int start = x++;
            while (x < w && row[x] != speckleVal && near(row[x], row[x - 1], maxDiff))
                ++x;
            add(start, x);
        }
    }
    bool joined(int y, const Run& here, const Run& above) const
    {
        const T* row = rowAt(base, step, y);
        const T* up = rowAt(base, step, y - 1);
        const int from = std::max(here.start, above.start - reach), to = std::min(here.end, above.end + reach);
        for (int x = from; x < to; ++x)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int ux = x + dx;
                if (ux >= above.start && ux < above.end && near(row[x], up[ux], maxDiff))
                    return true;
            }
        return false;
    }
};

long long speckleBytes(IppiSize roi) { return cRunForest::bytesFor(roi.height, roi.width); }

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
    if (!rowsOnGrid(pImage, step))
        return onAlignedImage(pImage, step, roi.width, roi.height, [=](T* m, int ms) {
            return markSpeckles(m, ms, roi, speckleVal, maxSpeckleSize, maxDiff, norm, pBuffer);
        });
    cRunForest forest(pBuffer, roi.height, roi.width);
    const int reach = norm == ippiNormL1 ? 0 : 1;
    SpeckleRows<T> rows{pImage, step, roi.width, speckleVal, maxDiff, reach};
    forest.scan(rows, reach);
    forest.resolve([&](std::int32_t root) { return std::int32_t(forest.rootSize(root) <= maxSpeckleSize); });
    for (int y = 0; y < roi.height; ++y) {
        T* row = rowAt(pImage, step, y);
        for (std::int32_t i = forest.rowFirst(y); i < forest.rowFirst(y + 1); ++i)
            if (forest.valueOf(i))
                std::fill(row + forest.run(i).start, row + forest.run(i).end, speckleVal);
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
    if (!rowsOnGrid(pMarker, step))
        return onAlignedImage(pMarker, step, roi.width, roi.height,
                              [=](T* m, int ms) { return boundSegments(m, ms, roi, val, norm); });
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

// The flood works on states of the region framed by one pixel of walls (no
// bounds checks), one word per pixel: free, queued, wall (a border, or
// outside the region) or a label + kLabel0, and writes the labels back at
// the end. Then comes its queue: nodes of (pixel, next) in push order, or
// heap entries of 16 bytes. 8-bit markers take 16-bit states, 16-bit
// markers 32-bit ones.
constexpr std::uint32_t kFree = 0, kQueued = 1, kWall = 2, kLabel0 = 2;

struct HeapEntry
{
    std::uint64_t key; // priority in the high word, the distance's bits in the low
    std::uint32_t seq;
    std::int32_t pixel;
};

IppStatus floodBytes(IppiSize roi, long long stateBytes, long long queueBytes, int* pBufSize)
{
    if (!pBufSize)
        return ippStsNullPtrErr;
    *pBufSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    const long long n = static_cast<long long>(roi.width) * roi.height;
    const long long framed = (static_cast<long long>(roi.width) + 2) * (static_cast<long long>(roi.height) + 2);
    const long long bytes = alignUp(framed * stateBytes) + alignUp(n * queueBytes) + kAlign;
    if (bytes > INT_MAX)
        return ippStsSizeErr;
    *pBufSize = static_cast<int>(bytes);
    return ippStsNoErr;
}

constexpr long long kWatershedQueue = sizeof(HeapEntry);
constexpr long long kGradientQueue = 2 * sizeof(std::int32_t);
// The largest gradient priority: three channel differences summed.
constexpr int kMaxKey = 3 * 255;

// Lowest key first, first in first out within one key.
class BucketQueue
{
public:
    explicit BucketQueue(void* i_storage) : m_nodes(static_cast<Node*>(i_storage))
    {
        m_head.fill(-1);
        m_tail.fill(-1);
    }
    bool empty() const { return m_size == 0; }
    void push(int i_key, float, std::int32_t i_pixel)
    {
        const std::int32_t node = m_used++;
        m_nodes[node] = Node{i_pixel, -1};
        std::int32_t& tail = m_tail[size_t(i_key)];
        if (tail < 0)
            m_head[size_t(i_key)] = node;
        else
            m_nodes[tail].next = node;
        tail = node;
        m_lowest = std::min(m_lowest, i_key);
        ++m_size;
    }
    std::int32_t pop(float& o_distance)
    {
        while (m_head[size_t(m_lowest)] < 0)
            ++m_lowest;
        std::int32_t& head = m_head[size_t(m_lowest)];
        const Node n = m_nodes[head];
        head = n.next;
        if (head < 0)
            m_tail[size_t(m_lowest)] = -1;
        --m_size;
        o_distance = 0.0f;
        return n.pixel;
    }

private:
    struct Node
    {
        std::int32_t pixel, next;
    };
    Node* m_nodes;
    std::array<std::int32_t, kMaxKey + 1> m_head;
    std::array<std::int32_t, kMaxKey + 1> m_tail;
    std::int32_t m_used = 0;
    int m_lowest = kMaxKey;
    long long m_size = 0;
};

// Lowest key, then the least distance, then first in first out.
class HeapQueue
{
public:
    explicit HeapQueue(void* i_storage) : m_heap(static_cast<HeapEntry*>(i_storage)) {}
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

// The marker's flood; key(px, py, qx, qy) is the priority of q queued by
// the labelled p, at the start the least over q's labelled neighbours.
template <typename M, typename S, typename Queue, typename Key>
void flood(M* pMarker, int step, int w, int h, const FloodRule& rule, S* state, Queue& queue, Key key)
{
    const M border = std::numeric_limits<M>::max();
    const int fw = w + 2;
    std::ptrdiff_t labelOffset[8], queueOffset[8];
    for (int k = 0; k < 8; ++k) {
        labelOffset[k] = kNeighbours[k].dy * fw + kNeighbours[k].dx;
        queueOffset[k] = kQueueOrder[k].dy * fw + kQueueOrder[k].dx;
    }
    const auto length = [&rule](int k) { return k < 4 ? 1.0f : rule.diagonalStep; };
    std::fill(state, state + fw, S(kWall));
    std::fill(state + std::ptrdiff_t(h + 1) * fw, state + std::ptrdiff_t(h + 2) * fw, S(kWall));
    for (int y = 0; y < h; ++y) {
        S* s = state + std::ptrdiff_t(y + 1) * fw;
        const M* row = rowAt(pMarker, step, y);
        s[0] = s[w + 1] = S(kWall);
        for (int x = 0; x < w; ++x)
            s[x + 1] = row[x] == 0 ? S(kFree) : row[x] == border ? S(kWall) : S(row[x] + kLabel0);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::ptrdiff_t i = std::ptrdiff_t(y + 1) * fw + x + 1;
            if (state[i] != kFree)
                continue;
            int best = INT_MAX;
            float d = 0.0f;
            for (int k = 0; k < rule.floodNeighbours; ++k)
                if (state[i + labelOffset[k]] > kWall) {
                    best = std::min(best, key(x + kNeighbours[k].dx, y + kNeighbours[k].dy, x, y));
                    d = d == 0.0f ? length(k) : std::min(d, length(k));
                }
            if (best == INT_MAX)
                continue;
            state[i] = S(kQueued);
            queue.push(best, d, std::int32_t(i));
        }
    while (!queue.empty()) {
        float d = 0.0f;
        const std::int32_t i = queue.pop(d);
        S label = 0;
        for (int k = 0; label == 0 && k < rule.floodNeighbours; ++k)
            if (state[i + labelOffset[k]] > kWall)
                label = state[i + labelOffset[k]];
        bool meets = false;
        for (int k = 0; !meets && k < rule.meetNeighbours; ++k)
            meets = state[i + labelOffset[k]] > kWall && state[i + labelOffset[k]] != label;
        if (meets) {
            state[i] = S(kWall);
            continue;
        }
        state[i] = label;
        const int x = i % fw - 1, y = i / fw - 1;
        for (int k = 0; k < rule.floodNeighbours; ++k) {
            const std::ptrdiff_t j = i + queueOffset[k];
            if (state[j] != kFree)
                continue;
            state[j] = S(kQueued);
            queue.push(key(x, y, x + kQueueOrder[k].dx, y + kQueueOrder[k].dy), d + length(k), std::int32_t(j));
        }
    }
    // Labels, borders (walls inside), and 0 where nothing reached.
    for (int y = 0; y < h; ++y) {
        const S* s = state + std::ptrdiff_t(y + 1) * fw + 1;
        M* row = rowAt(pMarker, step, y);
        for (int x = 0; x < w; ++x)
            row[x] = s[x] > kWall ? M(s[x] - kLabel0) : s[x] == kWall ? border : M(0);
    }
}

template <typename M, typename Key>
void floodWith(M* pMarker, int step, IppiSize roi, const FloodRule& rule, bool byDistance, Ipp8u* pBuffer, Key key)
{
    typedef std::conditional_t<sizeof(M) == 1, std::uint16_t, std::uint32_t> S;
    const long long framed = (static_cast<long long>(roi.width) + 2) * (static_cast<long long>(roi.height) + 2);
    auto* state = reinterpret_cast<S*>(alignUp(reinterpret_cast<long long>(pBuffer)));
    void* rest = reinterpret_cast<Ipp8u*>(state) + alignUp(framed * static_cast<long long>(sizeof(S)));
    if (byDistance) {
        HeapQueue queue(rest);
        flood(pMarker, step, roi.width, roi.height, rule, state, queue, key);
    } else {
        BucketQueue queue(rest);
        flood(pMarker, step, roi.width, roi.height, rule, state, queue, key);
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
    if (!rowsOnGrid(pMarker, markerStep))
        return onAlignedImage(pMarker, markerStep, roi.width, roi.height, [=](M* m, int ms) {
            return watershed(pSrc, srcStep, m, ms, roi, norm, flag, pBuffer);
        });
    const FloodRule rule{norm == ippiNormL1 ? 4 : 8, meet, norm == ippiNormInf ? 1.0f : float(std::sqrt(2.0))};
    floodWith(pMarker, markerStep, roi, rule, mode == IPP_SEGMENT_DISTANCE, pBuffer,
              [pSrc, srcStep](int, int, int qx, int qy) { return int(rowAt(pSrc, srcStep, qy)[qx]); });
    return ippStsNoErr;
}

// The difference of two pixels of C channels by the norm N.
template <int C, IppiNorm N>
inline int differenceOf(const Ipp8u* a, const Ipp8u* b)
{
    if (C == 1)
        return std::abs(int(a[0]) - int(b[0]));
    const int d0 = std::abs(int(a[0]) - int(b[0])), d1 = std::abs(int(a[1]) - int(b[1])), d2 = std::abs(int(a[2]) - int(b[2]));
    if (N == ippiNormInf)
        return std::max(d0, std::max(d1, d2));
    if (N == ippiNormL1)
        return d0 + d1 + d2;
    return int(std::lround(std::sqrt(double(d0 * d0 + d1 * d1 + d2 * d2))));
}

// The gradient's queue: per priority a first-in first-out list of blocks
// of entries (the pixel's state and its source offset, so that nothing is
// divided out), blocks taken from and given back to one pool, and a bit per
// priority for the lowest non-empty one. Each pixel is queued at most once
// and a block in use holds an entry not yet popped, so the pool needs a
// block per pixel, or one per block length of pixels and two per priority;
// blocks are as long as that fits the bytes the caller gave (up to 64
// entries; one, for small images).
class BlockQueue
{
public:
    struct Entry
    {
        std::int32_t state;
        std::uint32_t src;
    };
    static constexpr int kWords = (kMaxKey + 1 + 63) / 64;

    // The pool's bytes in i_bytes for i_pixels pixels and i_keys priorities.
    static long long bytesPerPixel() { return 16; }
    static long long blocksFor(long long i_pixels, int i_keys, int i_block)
    {
        return std::min(i_pixels, i_pixels / i_block + 2 * i_keys + 2);
    }
    static long long poolBytes(long long i_pixels, int i_keys, int i_block)
    {
        return blocksFor(i_pixels, i_keys, i_block) * (i_block * 8LL + 4);
    }
    static int blockFor(long long i_pixels, int i_keys)
    {
        int block = 64;
        while (block > 1 && poolBytes(i_pixels, i_keys, block) > i_pixels * bytesPerPixel())
            block /= 2;
        return block;
    }

    BlockQueue(void* i_storage, long long i_pixels, int i_keys)
        : m_block(blockFor(i_pixels, i_keys)),
          m_entries(static_cast<Entry*>(i_storage)),
          m_next(reinterpret_cast<std::int32_t*>(m_entries + blocksFor(i_pixels, i_keys, m_block) * m_block))
    {
        m_tail.fill(-1);
        m_busy.fill(0);
    }

    void push(int i_key, Entry i_entry)
    {
        Bucket& b = m_buckets[size_t(i_key)];
        if (m_tail[size_t(i_key)] < 0) {
            b.head = m_tail[size_t(i_key)] = take();
            b.read = b.write = 0;
            m_busy[size_t(i_key / 64)] |= std::uint64_t(1) << (i_key % 64);
            m_lowest = std::min(m_lowest, i_key);
        } else if (b.write == m_block) {
            const std::int32_t block = take();
            m_next[m_tail[size_t(i_key)]] = block;
            m_tail[size_t(i_key)] = block;
            b.write = 0;
        }
        m_entries[std::ptrdiff_t(m_tail[size_t(i_key)]) * m_block + b.write++] = i_entry;
    }

    // The next entry, lowest priority first; false when none is left. The
    // entry a few places behind it has its state and source lines fetched.
    template <typename Fetch>
    bool pop(Entry& o_entry, Fetch fetch)
    {
        if (!(m_busy[size_t(m_lowest / 64)] >> (m_lowest % 64) & 1) && !advance())
            return false;
        const int key = m_lowest;
        Bucket& b = m_buckets[size_t(key)];
        const Entry* block = m_entries + std::ptrdiff_t(b.head) * m_block;
        o_entry = block[b.read++];
        const bool last = b.head == m_tail[size_t(key)];
        const int end = last ? b.write : m_block;
        if (b.read + kAhead < end)
            fetch(block[b.read + kAhead]);
        if (b.read == end) {
            const std::int32_t used = b.head;
            if (last) {
                m_tail[size_t(key)] = -1;
                m_busy[size_t(key / 64)] &= ~(std::uint64_t(1) << (key % 64));
            } else {
                b.head = m_next[used];
                b.read = 0;
            }
            give(used);
        }
        return true;
    }

private:
    static constexpr int kAhead = 6;
    struct Bucket
    {
        std::int32_t head;
        int read, write;
    };

    // m_lowest to the lowest non-empty priority at or above it.
    bool advance()
    {
        for (int word = m_lowest / 64; word < kWords; ++word) {
            std::uint64_t bits = m_busy[size_t(word)];
            if (word == m_lowest / 64)
                bits &= ~std::uint64_t(0) << (m_lowest % 64);
            if (bits) {
                m_lowest = word * 64 + __builtin_ctzll(bits);
                return true;
            }
        }
        m_lowest = kMaxKey;
        return false;
    }
    // Blocks given back are taken again first, while they are warm.
    std::int32_t take()
    {
        if (m_freeHead < 0)
            return m_fresh++;
        const std::int32_t block = m_freeHead;
        m_freeHead = m_next[block];
        return block;
    }
    void give(std::int32_t i_block)
    {
        m_next[i_block] = m_freeHead;
        m_freeHead = i_block;
    }

    const int m_block;
    Entry* m_entries;
    std::int32_t* m_next;
    std::array<Bucket, kMaxKey + 1> m_buckets{};
    std::array<std::int32_t, kMaxKey + 1> m_tail;
    std::array<std::uint64_t, kWords> m_busy;
    std::int32_t m_freeHead = -1;
    std::int32_t m_fresh = 0;
    int m_lowest = kMaxKey;
};

// Gradient states, one byte a pixel framed by walls: free, shut (queued, or
// a wall: every queued pixel is settled before the end) or label + 1.
constexpr std::uint8_t kOpen = 0, kShut = 1;

// Whether a byte above kShut (a label) lies in the n bytes from p.
inline bool anyLabel(const std::uint8_t* p, int n)
{
    return (orOfBytes(p, n) & 0xfefefefefefefefeull) != 0;
}

// The gradient's flood over 4 neighbours for the norm, with byte states;
// the same steps in the same order as flood() with its bucket queue.
template <int C, IppiNorm N>
void gradientFlood(const Ipp8u* pSrc, int srcStep, Ipp8u* pMarker, int markerStep, IppiSize roi, int meet, Ipp8u* pBuffer)
{
    const int w = roi.width, h = roi.height, fw = w + 2;
    const long long framed = static_cast<long long>(fw) * (h + 2);
    auto* state = reinterpret_cast<std::uint8_t*>(alignUp(reinterpret_cast<long long>(pBuffer)));
    // Priorities run to the largest difference of the norm.
    constexpr int keys = C == 1 || N == ippiNormInf ? 256 : N == ippiNormL2 ? 443 : kMaxKey + 1;
    BlockQueue queue(state + alignUp(framed * 2), static_cast<long long>(w) * h, keys);
    std::fill(state, state + fw, kShut);
    std::fill(state + std::ptrdiff_t(h + 1) * fw, state + framed, kShut);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* s = state + std::ptrdiff_t(y + 1) * fw;
        const Ipp8u* row = rowAt(pMarker, markerStep, y);
        s[0] = s[w + 1] = kShut;
        for (int x = 0; x < w; ++x)
            s[x + 1] = row[x] == 0 ? kOpen : row[x] == 255 ? kShut : std::uint8_t(row[x] + 1);
    }
    // Neighbours N, W, E, S (labels are taken in this order) and the
    // diagonals NW, NE, SW, SE; queued W, E, N, S.
    const std::ptrdiff_t at[8] = {-fw, -1, 1, fw, -fw - 1, -fw + 1, fw - 1, fw + 1};
    const std::ptrdiff_t src[4] = {-srcStep, -C, C, srcStep};
    constexpr int kQueued[4] = {1, 2, 0, 3};

    // Seeds in raster order, each at the least priority from its labelled
    // neighbours; 32 pixels at a time are passed over when no label lies
    // in or beside them.
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* s = state + std::ptrdiff_t(y + 1) * fw + 1;
        for (int x0 = 0; x0 < w; x0 += 32) {
            const int n = std::min(32, w - x0);
            if (!anyLabel(s + x0 - fw, n) && !anyLabel(s + x0 - 1, n + 2) && !anyLabel(s + x0 + fw, n))
                continue;
            for (int x = x0; x < x0 + n; ++x) {
                const std::ptrdiff_t i = std::ptrdiff_t(y + 1) * fw + x + 1;
                if (state[i] != kOpen)
                    continue;
                const std::uint32_t q = std::uint32_t(std::ptrdiff_t(y) * srcStep + x * C);
                int best = INT_MAX;
                for (int k = 0; k < 4; ++k)
                    if (state[i + at[k]] > kShut)
                        best = std::min(best, differenceOf<C, N>(pSrc + q + src[k], pSrc + q));
                if (best == INT_MAX)
                    continue;
                state[i] = kShut;
                queue.push(best, {std::int32_t(i), q});
            }
        }
    }
    const auto fetch = [state, pSrc, fw, srcStep](const BlockQueue::Entry& e) {
        __builtin_prefetch(state + e.state - fw);
        __builtin_prefetch(state + e.state);
        __builtin_prefetch(state + e.state + fw);
        __builtin_prefetch(pSrc + e.src - srcStep);
        __builtin_prefetch(pSrc + e.src);
        __builtin_prefetch(pSrc + e.src + srcStep);
    };
    BlockQueue::Entry e;
    while (queue.pop(e, fetch)) {
        std::uint8_t* s = state + e.state;
        std::uint8_t label = 0;
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            if (label == 0 && s[at[k]] > kShut)
                label = s[at[k]];
        bool meets = false;
        for (int k = 0; k < meet; ++k)
            meets |= s[at[k]] > kShut && s[at[k]] != label;
        if (meets)
            continue; // stays shut: a border
        *s = label;
        const Ipp8u* p = pSrc + e.src;
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            const int k = kQueued[j];
            if (s[at[k]] != kOpen)
                continue;
            s[at[k]] = kShut;
            queue.push(differenceOf<C, N>(p, p + src[k]), {std::int32_t(e.state + at[k]), std::uint32_t(e.src + src[k])});
        }
    }
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* s = state + std::ptrdiff_t(y + 1) * fw + 1;
        Ipp8u* row = rowAt(pMarker, markerStep, y);
        for (int x = 0; x < w; ++x)
            row[x] = s[x] > kShut ? Ipp8u(s[x] - 1) : s[x] == kShut ? Ipp8u(255) : Ipp8u(0);
    }
}

// The flood with the difference inlined for the norm: byte states over the
// block queue, or where source offsets do not fit 32 bits the general flood.
template <int C, IppiNorm N>
void gradientFlood(const Ipp8u* pSrc, int srcStep, Ipp8u* pMarker, int markerStep, IppiSize roi, const FloodRule& rule,
                   Ipp8u* pBuffer)
{
    if (static_cast<long long>(roi.height) * srcStep <= static_cast<long long>(UINT32_MAX))
        return gradientFlood<C, N>(pSrc, srcStep, pMarker, markerStep, roi, rule.meetNeighbours, pBuffer);
    const auto pixel = [pSrc, srcStep](int x, int y) { return rowAt(pSrc, srcStep, y) + x * C; };
    floodWith(pMarker, markerStep, roi, rule, false, pBuffer,
              [pixel](int px, int py, int qx, int qy) { return differenceOf<C, N>(pixel(px, py), pixel(qx, qy)); });
}

// The general flood's states and queue, or the block queue's.
long long gradientBytes(IppiSize roi)
{
    const long long n = static_cast<long long>(roi.width) * roi.height;
    const long long framed = (static_cast<long long>(roi.width) + 2) * (static_cast<long long>(roi.height) + 2);
    return alignUp(framed * 2) + alignUp(std::max(n * kGradientQueue, n * BlockQueue::bytesPerPixel())) + kAlign;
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
    if (C == 1 || norm == ippiNormInf)
        gradientFlood<C, ippiNormInf>(pSrc, srcStep, pMarker, markerStep, roi, rule, pBuffer);
    else if (norm == ippiNormL1)
        gradientFlood<C, ippiNormL1>(pSrc, srcStep, pMarker, markerStep, roi, rule, pBuffer);
    else
        gradientFlood<C, ippiNormL2>(pSrc, srcStep, pMarker, markerStep, roi, rule, pBuffer);
    return ippStsNoErr;
}

} // namespace

IppStatus ippiLabelMarkersGetBufferSize_8u_C1R(IppiSize roiSize, int* pBufSize)
{
    return answerBytes(roiSize, labelBytes, pBufSize);
}

IppStatus ippiLabelMarkersGetBufferSize_16u_C1R(IppiSize roiSize, int* pBufSize)
{
    return answerBytes(roiSize, labelBytes, pBufSize);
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
    return answerBytes(roiSize, speckleBytes, pBufSize);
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
    return floodBytes(roiSize, sizeof(std::uint16_t), kWatershedQueue, pBufSize);
}

IppStatus ippiSegmentWatershedGetBufferSize_8u16u_C1R(IppiSize roiSize, int* pBufSize)
{
    return floodBytes(roiSize, sizeof(std::uint32_t), kWatershedQueue, pBufSize);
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
    return answerBytes(roiSize, gradientBytes, pBufSize);
}

IppStatus ippiSegmentGradientGetBufferSize_8u_C3R(IppiSize roiSize, int* pBufSize)
{
    return answerBytes(roiSize, gradientBytes, pBufSize);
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

// Fast marching and inpainting. The marching front is an indexed binary
// heap in the caller's buffer (heap, heap positions, one state byte per
// pixel), so a call allocates nothing; the march reads and writes only
// around the non-zero pixels, blocks of zeros are passed over whole.
// Inpainting is cv::inpaint over the mask the state refers to, called for
// each group of nearby holes on a tile around it; the state is a small
// record in the caller's state buffer.
#include "bytewords.h"
#include "image.h"
#include "offgrid.h"
#include "runForest.h"
#include "runRows.h"

#include <ipp/ippi.h>

#include <opencv2/core.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

using namespace ippkit;

struct IppiInpaintStateTag
{
    std::uint32_t magic;
    int channels;
    const Ipp8u* mask;
    int maskStep;
    IppiSize roi;
    float radius;
    int flags;
};

namespace {

constexpr long long kAlign = 64;
constexpr std::uint32_t kMagic = 0x1d9a17e5u;

long long alignUp(long long n)
{
    return (n + kAlign - 1) / kAlign * kAlign;
}

enum EState : std::uint8_t
{
    Far,
    Band,
    Known
};

// The front: pixels of the band ordered by their time.
class cFront
{
public:
    cFront(Ipp8u* i_buffer, long long i_n, const float* i_time)
        : m_heap(reinterpret_cast<std::int32_t*>(alignUp(reinterpret_cast<long long>(i_buffer)))),
          m_pos(m_heap + i_n),
          m_time(i_time)
    {
    }
    bool empty() const { return m_size == 0; }
    std::int32_t top() const { return m_heap[0]; }
    void push(std::int32_t i_p)
    {
        m_heap[m_size] = i_p;
        m_pos[i_p] = m_size;
        up(m_size++);
    }
    // After the time of i_p fell.
    void decreased(std::int32_t i_p) { up(m_pos[i_p]); }
    void pop()
    {
        m_heap[0] = m_heap[--m_size];
        m_pos[m_heap[0]] = 0;
        down(0);
    }

private:
    void place(int i_at, std::int32_t i_p)
    {
        m_heap[i_at] = i_p;
        m_pos[i_p] = i_at;
    }
    void up(int i)
    {
        const std::int32_t p = m_heap[i];
        while (i > 0) {
            const int parent = (i - 1) / 2;
            if (m_time[m_heap[parent]] <= m_time[p])
                break;
            place(i, m_heap[parent]);
            i = parent;
        }
        place(i, p);
    }
    void down(int i)
    {
        const std::int32_t p = m_heap[i];
        for (;;) {
            int c = 2 * i + 1;
            if (c >= m_size)
                break;
            if (c + 1 < m_size && m_time[m_heap[c + 1]] < m_time[m_heap[c]])
                ++c;
            if (m_time[m_heap[c]] >= m_time[p])
                break;
            place(i, m_heap[c]);
            i = c;
        }
        place(i, p);
    }

    std::int32_t* m_heap;
    std::int32_t* m_pos;
    const float* m_time;
    int m_size = 0;
};

int blockCount(int width) { return (width + 63) / 64; }

IppStatus marchingBytes(IppiSize roi, long long& o_bytes)
{
    if (checkRoi(roi))
        return ippStsSizeErr;
    const long long n = static_cast<long long>(roi.width) * roi.height;
    // Times, heap and positions as 32-bit words, the state bytes, then a
    // byte per 64 pixels of a row.
    o_bytes = alignUp(n * 4) * 3 + alignUp(n) + alignUp(blockCount(roi.width) * roi.height) + kAlign;
    if (o_bytes > INT_MAX)
        return ippStsSizeErr;
    return ippStsNoErr;
}

} // namespace

IppStatus ippiFastMarchingGetBufferSize_8u32f_C1R(IppiSize roiSize, int* pBufsize)
{
    if (!pBufsize)
        return ippStsNullPtrErr;
    *pBufsize = 0;
    long long bytes = 0;
    if (IppStatus st = marchingBytes(roiSize, bytes))
        return st;
    *pBufsize = static_cast<int>(bytes);
    return ippStsNoErr;
}

// The march touches only what lies next to the non-zero pixels: the zero
// pixels are known at time 0 from the source itself, and a block of 64
// pixels of a row that holds none of them is passed over as a whole, by
// the seeding (unless a neighbour's block holds one) and by the output
// (all zeros). Times and states of the others are made as the march comes
// to them; the order of every step is that of the plain scan.
namespace {

IppStatus fastMarching(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize, Ipp32f radius, Ipp8u* pBuffer)
{
    if (IppStatus st = checkPair(pSrc, srcStep, 1, pDst, dstStep, 4, roiSize))
        return st;
    if (!pBuffer)
        return ippStsNullPtrErr;
    if (std::isnan(radius))
        return ippStsBadArgErr;
    const int w = roiSize.width, h = roiSize.height;
    const long long n = static_cast<long long>(w) * h;
    const int blocks = blockCount(w);
    // Times in the buffer (the destination's rows may be padded), the heap behind them.
    float* time = reinterpret_cast<float*>(alignUp(reinterpret_cast<long long>(pBuffer)));
    cFront front(reinterpret_cast<Ipp8u*>(time) + alignUp(n * 4), n, time);
    std::uint8_t* state = reinterpret_cast<std::uint8_t*>(time) + alignUp(n * 4) * 3;
    // Per row and block of 64 pixels: whether it holds a non-zero pixel.
    std::uint8_t* busy = state + alignUp(n);
    for (int y = 0; y < h; ++y) {
        const Ipp8u* s = rowAt(pSrc, srcStep, y);
        std::uint8_t* rowBusy = busy + static_cast<long long>(y) * blocks;
        std::uint8_t* rowState = state + static_cast<long long>(y) * w;
        for (int b = 0; b < blocks; ++b) {
            const int x0 = b * 64, x1 = std::min(w, x0 + 64);
            rowBusy[b] = orOfBytes(s + x0, x1 - x0) != 0;
            if (rowBusy[b])
                for (int x = x0; x < x1; ++x)
                    rowState[x] = s[x] == 0 ? Known : Far;
        }
    }
    auto isZero = [&](int x, int y) { return rowAt(pSrc, srcStep, y)[x] == 0; };
    auto knownTime = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return FLT_MAX;
        if (isZero(x, y))
            return 0.0f;
        const long long i = static_cast<long long>(y) * w + x;
        return state[i] == Known ? time[i] : FLT_MAX;
    };
    // The upwind solution at (x, y) from its known neighbours.
    auto solve = [&](int x, int y) {
        const double a = std::min(knownTime(x - 1, y), knownTime(x + 1, y));
        const double b = std::min(knownTime(x, y - 1), knownTime(x, y + 1));
        if (a >= FLT_MAX && b >= FLT_MAX)
            return double(FLT_MAX);
        if (std::fabs(a - b) >= 1.0)
            return std::min(a, b) + 1.0;
        return (a + b + std::sqrt(2.0 - (a - b) * (a - b))) / 2.0;
    };
    auto relax = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h || isZero(x, y))
            return;
        const std::int32_t i = std::int32_t(static_cast<long long>(y) * w + x);
        if (state[i] == Known)
            return;
        const float t = float(solve(x, y));
        if (state[i] == Far) {
            if (t >= FLT_MAX)
                return;
            time[i] = t;
            state[i] = Band;
            front.push(i);
        } else if (t < time[i]) {
            time[i] = t;
            front.decreased(i);
        }
    };
    auto busyAt = [&](int b, int y) { return b >= 0 && b < blocks && y >= 0 && y < h && busy[static_cast<long long>(y) * blocks + b]; };
    // Bit i set where pixel 64 b + i of row y is not zero (none outside).
    auto nonZeroAt = [&](int b, int y) -> std::uint64_t {
        if (!busyAt(b, y))
            return 0;
        const Ipp8u* s = rowAt(pSrc, srcStep, y) + b * 64;
        const int n = std::min(64, w - b * 64);
        if (n == 64)
            return nonZeroBits(s);
        std::uint64_t bits = 0;
        for (int i = 0; i < n; ++i)
            bits |= std::uint64_t(s[i] != 0) << i;
        return bits;
    };
    // Only a zero pixel beside a non-zero one relaxes anything; the others
    // are passed over, which leaves the order of the steps that count.
    for (int y = 0; y < h; ++y)
        for (int b = 0; b < blocks; ++b) {
            // The block's zeros have neighbours only in these blocks.
            if (!busyAt(b, y) && !busyAt(b, y - 1) && !busyAt(b, y + 1) && !busyAt(b - 1, y) && !busyAt(b + 1, y))
                continue;
            const std::uint64_t here = nonZeroAt(b, y);
            const std::uint64_t beside = here << 1 | here >> 1 | nonZeroAt(b - 1, y) >> 63 | nonZeroAt(b + 1, y) << 63
                                         | nonZeroAt(b, y - 1) | nonZeroAt(b, y + 1);
            const int n = std::min(64, w - b * 64);
            const std::uint64_t inside = n == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1;
            for (std::uint64_t seeds = ~here & beside & inside; seeds; seeds &= seeds - 1) {
                const int x = b * 64 + __builtin_ctzll(seeds);
                relax(x - 1, y);
                relax(x + 1, y);
                relax(x, y - 1);
                relax(x, y + 1);
            }
        }
    while (!front.empty()) {
        const std::int32_t p = front.top();
        // Every later time is larger still: the rest is clamped below.
        if (radius > 0 && time[p] > radius)
            break;
        front.pop();
        state[p] = Known;
        const int x = int(p % w), y = int(p / w);
        relax(x - 1, y);
        relax(x + 1, y);
        relax(x, y - 1);
        relax(x, y + 1);
    }
    for (int y = 0; y < h; ++y) {
        Ipp32f* d = rowAt(pDst, dstStep, y);
        const std::uint8_t* rowBusy = busy + static_cast<long long>(y) * blocks;
        const std::uint8_t* rowState = state + static_cast<long long>(y) * w;
        const float* rowTime = time + static_cast<long long>(y) * w;
        const Ipp8u* s = rowAt(pSrc, srcStep, y);
        for (int b = 0; b < blocks; ++b) {
            const int x0 = b * 64, x1 = std::min(w, x0 + 64);
            if (!rowBusy[b]) {
                std::fill(d + x0, d + x1, 0.0f);
                continue;
            }
            for (int x = x0; x < x1; ++x) {
                const float t = s[x] == 0 ? 0.0f : rowState[x] == Known ? rowTime[x] : FLT_MAX;
                d[x] = radius > 0 && t > radius ? radius : t;
            }
        }
    }
    return ippStsNoErr;
}

} // namespace

// A destination off the element grid goes through an aligned copy; the
// check sits out here, so that the march is compiled as it is alone.
IppStatus ippiFastMarching_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize, Ipp32f radius,
                                     Ipp8u* pBuffer)
{
    if (pBuffer && !rowsOnGrid(pDst, dstStep) && checkPair(pSrc, srcStep, 1, pDst, dstStep, 4, roiSize) == ippStsNoErr)
        return onAlignedCopies(pSrc, srcStep, 1, pDst, dstStep, 1, roiSize, Around{0, 0, 0, 0},
                               [=](const Ipp8u* s, int ss, Ipp32f* d, int ds) { return fastMarching(s, ss, d, ds, roiSize, radius, pBuffer); });
    return fastMarching(pSrc, srcStep, pDst, dstStep, roiSize, radius, pBuffer);
}

namespace {

IppStatus checkInpaintArgs(IppiSize roi, float radius, IppiInpaintFlag flags, int channels)
{
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!(radius >= 1.0f) || std::isinf(radius) || (flags != IPP_INPAINT_TELEA && flags != IPP_INPAINT_NS)
        || (channels != 1 && channels != 3))
        return ippStsBadArgErr;
    return ippStsNoErr;
}

IppStatus init(IppiInpaintStateTag** ppState, int channels, const Ipp32f* pDist, int distStep, const Ipp8u* pMask, int maskStep,
               IppiSize roi, Ipp32f radius, IppiInpaintFlag flags, Ipp8u* pStateBuf)
{
    if (anyNull(ppState, pDist, pMask, pStateBuf))
        return ippStsNullPtrErr;
    if (IppStatus st = checkInpaintArgs(roi, radius, flags, channels))
        return st;
    if (!stepHolds(maskStep, roi, 1) || !stepHolds(distStep, roi, 4))
        return ippStsStepErr;
    auto* state = new (pStateBuf) IppiInpaintStateTag{kMagic, channels, pMask, maskStep, roi, radius, int(flags)};
    *ppState = state;
    return ippStsNoErr;
}

// cv::inpaint keeps its front in a list sorted by time and walks the list
// from its end for every pixel it adds, so over a frame of many separate
// holes each step crosses the fronts of all of them. The holes are
// therefore restored in groups, each on a tile of its own: a group is a
// region (8 neighbours) of the mask grown by range + 3 pixels, its tile the
// region's bounding box. A restored pixel reads pixels within range + 1 of
// it, and its time and turn depend only on its own group (the list keeps
// equal times first come, first served, and a tile's raster order is the
// frame's), so each tile gives its holes the bytes the whole frame would;
// the holes of other groups a tile holds lie beyond every read of its own.
void inpaintInGroups(const cv::Mat& src, const cv::Mat& mask, cv::Mat& dst, double radius, int method)
{
    const int range = std::min(std::max(cvRound(radius), 1), 100), margin = range + 3;
    cv::Mat grown;
    cv::dilate(mask, grown, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * margin + 1, 2 * margin + 1)));
    // A grown run is at least margin + 1 long (clipped at an edge) and the
    // gaps between runs at least 1.
    const int runsPerRow = mask.cols / (margin + 2) + 2;
    std::unique_ptr<unsigned char[]> forestBytes(new unsigned char[std::size_t(cRunForest::bytesFor(mask.rows, runsPerRow))]);
    cRunForest forest(forestBytes.get(), mask.rows, runsPerRow);
    LabelRows<Ipp8u> rows{grown.data, int(grown.step), grown.cols};
    forest.scan(rows, 1);
    int groups = 0;
    forest.resolve([&](std::int32_t) { return groups++; });
    if (src.data != dst.data)
        src.copyTo(dst);
    if (groups == 0)
        return;
    // Each group's box (left, top, right, bottom; its first run gives the
    // top), and its runs in raster order with their rows.
    std::vector<cv::Vec4i> boxes(std::size_t(groups), cv::Vec4i(INT_MAX, -1, INT_MIN, 0));
    std::vector<std::int32_t> first(std::size_t(groups) + 1, 0), order(std::size_t(forest.runCount())),
        rowOf(std::size_t(forest.runCount()));
    for (int y = 0; y < mask.rows; ++y)
        for (std::int32_t i = forest.rowFirst(y); i < forest.rowFirst(y + 1); ++i) {
            rowOf[std::size_t(i)] = y;
            cv::Vec4i& box = boxes[std::size_t(forest.valueOf(i))];
            box[0] = std::min(box[0], forest.run(i).start);
            box[1] = box[1] < 0 ? y : box[1];
            box[2] = std::max(box[2], forest.run(i).end);
            box[3] = y + 1;
            ++first[std::size_t(forest.valueOf(i)) + 1];
        }
    for (int g = 0; g < groups; ++g)
        first[std::size_t(g) + 1] += first[std::size_t(g)];
    {
        std::vector<std::int32_t> next(first.begin(), first.end() - 1);
        for (std::int32_t i = 0; i < forest.runCount(); ++i)
            order[std::size_t(next[std::size_t(forest.valueOf(i))]++)] = i;
    }
    cv::Mat tileMask, restored;
    for (int g = 0; g < groups; ++g) {
        const cv::Vec4i& edges = boxes[std::size_t(g)];
        const cv::Rect box(edges[0], edges[1], edges[2] - edges[0], edges[3] - edges[1]);
        tileMask.create(box.size(), CV_8UC1);
        tileMask.setTo(0);
        for (std::int32_t k = first[std::size_t(g)]; k < first[std::size_t(g) + 1]; ++k) {
            const std::int32_t i = order[std::size_t(k)];
            const int y = rowOf[std::size_t(i)];
            const Run& run = forest.run(i);
            std::copy(mask.ptr<Ipp8u>(y) + run.start, mask.ptr<Ipp8u>(y) + run.end, tileMask.ptr<Ipp8u>(y - box.y) + run.start - box.x);
        }
        cv::inpaint(src(box), tileMask, restored, radius, method);
        cv::Mat place = dst(box);
        restored.copyTo(place, tileMask);
    }
}

IppStatus inpaint(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, const IppiInpaintStateTag* pState,
                  int channels)
{
    if (anyNull(pState))
        return ippStsNullPtrErr;
    if (IppStatus st = checkPair(pSrc, srcStep, channels, pDst, dstStep, channels, roi))
        return st;
    if (pState->magic != kMagic || pState->channels != channels)
        return ippStsContextMatchErr;
    if (roi.width != pState->roi.width || roi.height != pState->roi.height)
        return ippStsSizeErr;
    try {
        const cv::Mat src(roi.height, roi.width, CV_8UC(channels), const_cast<Ipp8u*>(pSrc), static_cast<size_t>(srcStep));
        const cv::Mat mask(roi.height, roi.width, CV_8UC1, const_cast<Ipp8u*>(pState->mask), static_cast<size_t>(pState->maskStep));
        cv::Mat dst(roi.height, roi.width, CV_8UC(channels), pDst, static_cast<size_t>(dstStep));
        inpaintInGroups(src, mask, dst, double(pState->radius), pState->flags == IPP_INPAINT_TELEA ? cv::INPAINT_TELEA : cv::INPAINT_NS);
        if (dst.data != pDst)
            return ippStsErr;
    } catch (...) {
        return ippStsErr;
    }
    return ippStsNoErr;
}

} // namespace

IppStatus ippiInpaintGetSize(const Ipp8u* pMask, int maskStep, IppiSize roiSize, Ipp32f radius, IppiInpaintFlag flags, int channels,
                             int* pStateSize, int* pBufferSize)
{
    if (anyNull(pMask, pStateSize, pBufferSize))
        return ippStsNullPtrErr;
    *pStateSize = 0;
    *pBufferSize = 0;
    if (IppStatus st = checkInpaintArgs(roiSize, radius, flags, channels))
        return st;
    if (!stepHolds(maskStep, roiSize, 1))
        return ippStsStepErr;
    *pStateSize = int(sizeof(IppiInpaintStateTag));
    return ippStsNoErr;
}

IppStatus ippiInpaintInit_8u_C1R(IppiInpaintState_8u_C1R** ppState, const Ipp32f* pDist, int distStep, const Ipp8u* pMask,
                                 int maskStep, IppiSize roiSize, Ipp32f radius, IppiInpaintFlag flags, Ipp8u* pStateBuf, Ipp8u*)
{
    return init(ppState, 1, pDist, distStep, pMask, maskStep, roiSize, radius, flags, pStateBuf);
}

IppStatus ippiInpaintInit_8u_C3R(IppiInpaintState_8u_C3R** ppState, const Ipp32f* pDist, int distStep, const Ipp8u* pMask,
                                 int maskStep, IppiSize roiSize, Ipp32f radius, IppiInpaintFlag flags, Ipp8u* pStateBuf, Ipp8u*)
{
    return init(ppState, 3, pDist, distStep, pMask, maskStep, roiSize, radius, flags, pStateBuf);
}

IppStatus ippiInpaint_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                             IppiInpaintState_8u_C1R* pState, Ipp8u*)
{
    return inpaint(pSrc, srcStep, pDst, dstStep, roiSize, pState, 1);
}

IppStatus ippiInpaint_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                             IppiInpaintState_8u_C3R* pState, Ipp8u*)
{
    return inpaint(pSrc, srcStep, pDst, dstStep, roiSize, pState, 3);
}

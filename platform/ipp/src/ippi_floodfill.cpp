// Flood fill: a scan-line fill over the values before the fill. Each run
// of the region (a stretch of one row) is found whole, marked in a bit
// plane and queued; a queued run looks for new runs in the rows above and
// below it. The runs are painted and measured once the region is complete,
// so that every comparison sees the image as it was. The plane and the
// runs live in the caller's buffer.
#include "image.h"

#include <ipp/ippi.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace ippkit;

namespace {

// Replaces the connected region around a seed and reports its area, bounding box and new value.
// The entry points lead to fill, which checks the arguments, sets up cScanFill on the caller's
// buffer, then calls run and paint in that order, since paint works from the run list and count
// that run leaves. A pixel's bit is set when a run takes it, which keeps the runs apart and bounds
// their number. The buffer must have the size getSize gives for the same region, as the layout is
// worked out again from it.
constexpr long long kAlign = 64;

// Rounds up to a multiple of 64 for n of zero or more: 64 stays 64, 65 becomes 128.
long long alignUp(long long n)
{
    return (n + kAlign - 1) / kAlign * kAlign;
}

// One bit per pixel, with each row starting on a new word: a width of 65 takes two words. Widening
// comes before the addition, so it cannot overflow int.
long long wordsPerRow(IppiSize roi) { return (static_cast<long long>(roi.width) + 63) / 64; }

struct FillRun
{
    std::int32_t y, start, end; // [start, end)
};

// Rounded up so that the run list behind the plane starts aligned too. A region of 100 x 10 needs
// 2 x 10 x 8 = 160 bytes, which becomes 192.
long long planeBytes(IppiSize roi) { return alignUp(wordsPerRow(roi) * roi.height * 8); }

IppStatus getSize(IppiSize roi, int* pBufSize)
{
    if (!pBufSize)
        return ippStsNullPtrErr;
    *pBufSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    // The plane, then a run per pixel at most (a gradient can end a run at
    // any pixel).
    const long long bytes =
        planeBytes(roi) + alignUp(static_cast<long long>(roi.width) * roi.height * long(sizeof(FillRun))) + kAlign;
    // The total is kept in 64 bits until it is known to fit an int. The extra kAlign covers what
    // is lost in aligning the caller's pointer. For 100 x 10 it is 192 + 12032 + 64 = 12288 bytes.
    if (bytes > INT_MAX)
        return ippStsSizeErr;
    *pBufSize = static_cast<int>(bytes);
    return ippStsNoErr;
}

// Simple takes pixels equal to the seed, Range those within the deltas of the seed, and Grad those
// within the deltas of an adjacent pixel already in the region, so a Grad fill can drift far from
// the seed's value.
enum EMode
{
    Simple,
    Grad,
    Range
};

// Written as a negated comparison so that NaN is refused along with negative values. Integer types
// pass without a test.
template <typename T>
bool badDelta(T v)
{
    return std::is_floating_point<T>::value && !(v >= T(0));
}

template <typename T, int C>
class cScanFill
{
public:
    cScanFill(T* image, int step, IppiSize roi, EMode mode, const double* lo, const double* up, Ipp8u* buffer)
        : m_image(image), m_step(step), m_w(roi.width), m_h(roi.height), m_words(wordsPerRow(roi)), m_mode(mode)
    {
        // The caller's pointer may have any alignment; the plane starts at the next multiple of
        // 64.
        auto* at = reinterpret_cast<Ipp8u*>(alignUp(reinterpret_cast<long long>(buffer)));
        m_plane = reinterpret_cast<std::uint64_t*>(at);
        // The plane must start clear, as a set bit means the pixel is taken. The run list needs no
        // clearing: an entry is written before it is read.
        std::memset(m_plane, 0, static_cast<size_t>(m_words * m_h * 8));
        // This offset must stay in step with the layout that getSize adds up.
        m_runs = reinterpret_cast<FillRun*>(at + planeBytes(roi));
        for (int c = 0; c < C; ++c) {
            m_lo[c] = lo[c];
            m_up[c] = up[c];
        }
    }

    // The run list is both queue and result: entries before next have been expanded, those from
    // next to count still wait, and none is removed.
    void run(IppiPoint seed, int connectivity)
    {
        const T* s = pixel(seed.x, seed.y);
        for (int c = 0; c < C; ++c)
            m_seed[c] = double(s[c]);
        if constexpr (C == 1 && std::is_integral<T>::value) {
            // v >= seed - lo is v >= ceil(seed - lo) for whole v; the bounds stay within the type.
            m_wholeBounds = m_mode != Grad;
            // For bytes, a seed of 100 with deltas 10 and 200 gives the bounds 90 and 255; a seed
            // of 5 with a lower delta of 10 gives 0, not a wrapped value. In a simple fill both
            // bounds equal the seed.
            m_low = T(std::max(0.0, std::ceil(m_seed[0] - m_lo[0])));
            m_high = T(std::min(double(std::numeric_limits<T>::max()), std::floor(m_seed[0] + m_up[0])));
        }
        // Diagonal neighbours lie one column beyond the run at either end, so 8-connectivity
        // widens the search by one.
        const int reach = connectivity == 4 ? 0 : 1;
        int count = 0;
        m_runs[count++] = grow(seed.x, seed.y);
        // The count grows inside the loop. It ends because a new run takes at least one free
        // pixel, which also keeps the list within one run per pixel.
        for (int next = 0; next < count; ++next) {
            const FillRun r = m_runs[next];
            // The run's own row is not searched, as grow has already followed it both ways.
            for (int y : {r.y - 1, r.y + 1}) {
                if (y < 0 || y >= m_h)
                    continue;
                // The end stays exclusive: run [3, 6) with a reach of 1 searches columns 2 to 6.
                const int end = std::min(m_w, r.end + reach);
                for (int x = nextFree(y, std::max(0, r.start - reach), end); x < end; x = nextFree(y, x + 1, end)) {
                    if (!reachedFrom(r, x, y, reach))
                        continue;
                    m_runs[count] = grow(x, y);
                    // Moves to the last column of the new run, so the search resumes just behind
                    // it: after [4, 9), x is 8 and the next look starts at 9. The run may extend
                    // outside the searched columns.
                    x = m_runs[count++].end - 1;
                }
            }
        }
        m_count = count;
    }

    // Must follow run. There is at least the seed's run, so the inverted starting box is replaced
    // by real limits.
    void paint(const T* newVal, IppiConnectedComp* pRegion) const
    {
        long long area = 0;
        int x0 = m_w, y0 = m_h, x1 = -1, y1 = -1;
        for (int i = 0; i < m_count; ++i) {
            const FillRun& r = m_runs[i];
            T* row = rowAt(m_image, m_step, r.y);
            if (C == 1) {
                std::fill(row + r.start, row + r.end, newVal[0]);
            } else {
                for (int x = r.start; x < r.end; ++x)
                    for (int c = 0; c < C; ++c)
                        row[x * C + c] = newVal[c];
            }
            // Runs do not overlap, so their lengths add up to the pixel count.
            area += r.end - r.start;
            x0 = std::min(x0, r.start);
            // The box is gathered with inclusive limits, hence the 1 taken off here and added back
            // for the width: columns 3 to 5 give 3.
            x1 = std::max(x1, r.end - 1);
            y0 = std::min(y0, r.y);
            y1 = std::max(y1, r.y);
        }
        pRegion->area = double(area);
        // The result has three value slots; a single-channel fill sets the other two to zero.
        for (int c = 0; c < 3; ++c)
            pRegion->value[c] = c < C ? double(newVal[c]) : 0.0;
        pRegion->rect = IppiRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }

private:
    const T* pixel(int x, int y) const { return rowAt(m_image, m_step, y) + x * C; }

    // Whether q may join a region holding `from`: against the seed's value
    // (simple, range) or the neighbour's (gradient).
    bool accepts(const T* from, const T* q) const
    {
        for (int c = 0; c < C; ++c) {
            // In the fixed modes from is ignored, so callers may pass any pixel for it.
            const double base = m_mode == Grad ? double(from[c]) : m_seed[c];
            const double v = double(q[c]);
            // Both limits are inclusive and all channels must pass. In double, a base of 5 less a
            // delta of 10 is -5 and does not wrap as an unsigned type would.
            if (v < base - m_lo[c] || v > base + m_up[c])
                return false;
        }
        return true;
    }

    // Column 70 is bit 6 of word 1. The shift binds tighter than the mask with 1.
    bool isFree(int x, int y) const { return !(m_plane[y * m_words + (x >> 6)] >> (x & 63) & 1); }

    // The first column from x on, before end, not in the region yet; end if none.
    int nextFree(int y, int x, int end) const
    {
        const std::uint64_t* row = m_plane + y * m_words;
        while (x < end) {
            // Inverted, so free columns are ones, then shifted to put column x at bit 0. Zeros
            // enter from the top, so columns past the word never look free.
            const std::uint64_t free = ~row[x >> 6] >> (x & 63);
            // The zero test is needed because __builtin_ctzll is undefined for 0. With columns 70
            // to 72 taken, a search from 70 finds three trailing zeros and answers 73. The minimum
            // with end drops hits beyond the range, including the unused bits after the row's
            // width.
            if (free)
                return std::min(end, x + __builtin_ctzll(free));
            // On to the first column of the next word: from 70, (70 | 63) + 1 = 128.
            x = (x | 63) + 1;
        }
        return end;
    }

    // Whether a pixel of run r beside (x, y) lets it in.
    bool reachedFrom(const FillRun& r, int x, int y, int reach) const
    {
        const T* q = pixel(x, y);
        if (m_wholeBounds)
            return within(*q);
        // A fixed rule depends on q alone, so it stands in for its own neighbour.
        if (m_mode != Grad)
            return accepts(q, q);
        // The gradient rule needs one touching pixel of the run that lets q in: the one in the
        // same column, or up to three with diagonals. For x = 5 and run [6, 9) the clipping leaves
        // column 6.
        for (int px = std::max(r.start, x - reach); px <= std::min(r.end - 1, x + reach); ++px)
            if (accepts(pixel(px, r.y), q))
                return true;
        return false;
    }

    // Simple and range fills of one integer channel: whole bounds.
    bool within(T v) const { return v >= m_low && v <= m_high; }

    // Whether the 16 pixels from p are all within them.
    bool allWithin(const T* p) const
    {
#ifdef __SSE2__
        if constexpr (sizeof(T) == 1) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // SSE2 has no unsigned byte comparison, so v >= low is tested as max(v, low) == v, and
            // v <= high as min(v, high) == v.
            const __m128i in = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(char(m_low))), v),
                                             _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(char(m_high))), v));
            // One mask bit per byte; all sixteen must be set.
            return _mm_movemask_epi8(in) == 0xffff;
        }
#endif
        bool all = true;
        for (int i = 0; i < 16; ++i)
            all &= within(p[i]);
        return all;
    }

    // The run through (x, y), already let in: as far along the row as each
    // next pixel is free and joins the one before it. Marked.
    FillRun grow(int x, int y)
    {
        int start = x, end = x + 1;
        if (m_wholeBounds) {
            // Runs of a fixed rule are whole: no pixel beside one is in
            // the region without it, so nothing on the way is marked.
            const T* row = rowAt(m_image, m_step, y);
            // Blocks of 16 are tried while the row has that many pixels left, which keeps the
            // reads inside it. A block with a misfit is not taken, and the single steps then find
            // the exact edge: 20 fitting pixels take one block and four steps.
            while (start >= 16 && allWithin(row + start - 16))
                start -= 16;
            while (start > 0 && within(row[start - 1]))
                --start;
            while (end + 16 <= m_w && allWithin(row + end))
                end += 16;
            while (end < m_w && within(row[end]))
                ++end;
        } else {
            // Each pixel is compared with the one taken just before it, which the gradient rule
            // needs. Here the bits do matter: a neighbour may already belong to another run. Float
            // and three-channel fills come this way in all modes.
            while (start > 0 && isFree(start - 1, y) && accepts(pixel(start, y), pixel(start - 1, y)))
                --start;
            while (end < m_w && isFree(end, y) && accepts(pixel(end - 1, y), pixel(end, y)))
                ++end;
        }
        std::uint64_t* row = m_plane + y * m_words;
        for (int i = start; i < end;) {
            // Sets the bits a word at a time. Run [60, 70) marks bits 60 to 63 of the first word,
            // then bits 0 to 5 of the next.
            const int bit = i & 63, n = std::min(64 - bit, end - i);
            // A full word is a case of its own, as shifting a 64-bit value by 64 is undefined.
            row[i >> 6] |= (n == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << n) - 1)) << bit;
            i += n;
        }
        return FillRun{y, start, end};
    }

    T* m_image;
    int m_step, m_w, m_h;
    // Words per plane row, in 64 bits so that the product with y is formed in 64 bits too.
    long long m_words;
    EMode m_mode;
    double m_lo[C], m_up[C], m_seed[C];
    // Set by run for simple and range fills of one integer channel. While it is true, m_low and
    // m_high replace the comparisons in double.
    bool m_wholeBounds = false;
    T m_low{}, m_high{};
    // The plane and the run list point into the caller's buffer, so the object frees nothing and
    // must not outlive it.
    std::uint64_t* m_plane;
    FillRun* m_runs;
    int m_count = 0;
};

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
    // The seed must lie inside the region, because run reads its pixel and marks it without a
    // further test.
    if (seed.x < 0 || seed.y < 0 || seed.x >= roi.width || seed.y >= roi.height)
        return ippStsOutOfRangeErr;
    // Simple fills keep these zeros, so only equal values join. Their lo and up are null and must
    // not be read.
    double loDiff[C] = {}, upDiff[C] = {};
    if (mode != Simple) {
        for (int c = 0; c < C; ++c) {
            if (badDelta(lo[c]) || badDelta(up[c]))
                return ippStsBadArgErr;
            loDiff[c] = double(lo[c]);
            upDiff[c] = double(up[c]);
        }
    }
    cScanFill<T, C> filler(pImage, step, roi, mode, loDiff, upDiff, pBuffer);
    filler.run(seed, connectivity);
    filler.paint(newVal, pRegion);
    return ippStsNoErr;
}

} // namespace

IppStatus ippiFloodFillGetSize(IppiSize roiSize, int* pBufSize)
{
    return getSize(roiSize, pBufSize);
}

// The gradient fill needs no more room, as the common size already allows for one run per pixel.
IppStatus ippiFloodFillGetSize_Grad(IppiSize roiSize, int* pBufSize)
{
    return getSize(roiSize, pBufSize);
}

// The scalar value and deltas are passed by address as arrays of one, so those pointers cannot be
// null. Simple forms pass null deltas, which fill leaves alone in that mode.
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
    // The new value is an array of three here, and a null one is caught in fill.
    return fill<Ipp8u, 3>(pImage, imageStep, roiSize, seed, newVal, nullptr, nullptr, 4, Simple, pRegion, pBuffer);
}

IppStatus ippiFloodFill_8Con_8u_C3IR(Ipp8u* pImage, int imageStep, IppiSize roiSize, IppiPoint seed, const Ipp8u* newVal,
                                     IppiConnectedComp* pRegion, Ipp8u* pBuffer)
{
    return fill<Ipp8u, 3>(pImage, imageStep, roiSize, seed, newVal, nullptr, nullptr, 8, Simple, pRegion, pBuffer);
}

// The deltas are tested here because fill reads them without a null check, so a null delta is
// reported before any other error. The conn argument is used twice: as part of the name and as the
// connectivity passed on.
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

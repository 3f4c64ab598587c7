// Canny edges: the shared derivatives into the work buffer (read straight
// from the source where OpenCV's border is the kit's; the 3 x 3 Sobel pair
// with a replicated border in one sweep), then OpenCV's non-maximum
// suppression and hysteresis rule on them, within the one call: a pixel
// above the low threshold that is a peak across its gradient's direction
// (of four, by OpenCV's fixed-point tangents) is a candidate, one above
// the high threshold a seed, and the edges are the candidates 8-connected
// to a seed. A side read from memory adds one row of derivatives there, so
// that the suppression at a strip's seam sees the neighbour's magnitudes;
// a strip thus reads 1 + the kernel's reach rows beyond each such seam.
#include "derivative.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

using namespace ippkit;

namespace {

bool cannyKernel(int filter) { return filter == ippFilterSobel || filter == ippFilterScharr; }

// The ROI with a seam row on either side, as the widest call sees it.
IppiSize widest(IppiSize roi) { return IppiSize{roi.width, roi.height + 2}; }

// dx or dy of the rows as 16-bit sums, with a spare row on either side for
// the one-sweep derivatives' rows read from memory.
long long sumBytes(IppiSize rows) { return nbh::alignUp(static_cast<long long>(rows.width) * (rows.height + 2) * 2); }

// The map of the rows with a frame of one pixel all round.
long long mapBytes(IppiSize rows) { return nbh::alignUp((static_cast<long long>(rows.width) + 2) * (rows.height + 2)); }

// Three lines of magnitudes with a zero on either side.
long long magnitudeBytes(IppiSize rows) { return nbh::alignUp(3 * (static_cast<long long>(rows.width) + 2) * 4); }

// The tracing's stack, one entry per pixel at most (each is pushed once,
// as it becomes an edge), then room for one row's entries.
long long stackBytes(IppiSize rows)
{
    return nbh::alignUp(static_cast<long long>(rows.width) * rows.height * 4) + nbh::alignUp((static_cast<long long>(rows.width) + 2) * 4);
}

// The padded plane, dx and dy, the map, the magnitude lines and the stack.
long long cannyBytes(IppiSize roi, int reach)
{
    const IppiSize rows = widest(roi);
    return deriv::paddedBytes<Ipp8u>(rows, reach, 1) + 2 * sumBytes(rows) + mapBytes(rows) + magnitudeBytes(rows) + stackBytes(rows);
}

// The map's codes: a candidate, neither, a seed not yet traced, an edge.
// A trace goes on through the even ones.
constexpr Ipp8u kCandidate = 0, kNone = 1, kSeed = 2, kEdge = 3;

// OpenCV's tangent of 22.5 degrees in 15 fractional bits; a gradient whose
// |dy| is below tan 22.5 x |dx| points across a row, one above tan 67.5 x
// |dx| (tan 22.5 + 2) along a column, and any other along a diagonal.
constexpr int kTangentShift = 15;
constexpr int kTan22 = static_cast<int>(0.4142135623730950488016887242097 * (1 << kTangentShift) + 0.5);

struct Thresholds
{
    int low, high;
};

// OpenCV's integer thresholds: ordered, squared for the L2 norm (whose
// magnitudes are squared too) after clamping to 32767, then floored.
Thresholds thresholdsOf(float low, float high, bool l2)
{
    double lo = low, hi = high;
    if (lo > hi)
        std::swap(lo, hi);
    if (l2) {
        lo = std::min(32767.0, lo);
        hi = std::min(32767.0, hi);
        if (lo > 0)
            lo *= lo;
        if (hi > 0)
            hi *= hi;
    }
    // A NaN or a value beyond an int floors to INT_MIN, as the processor's
    // conversion that OpenCV's floor uses gives it.
    const auto floorOf = [](double v) { return v >= -2147483648.0 && v < 2147483648.0 ? static_cast<int>(std::floor(v)) : INT_MIN; };
    return {floorOf(lo), floorOf(hi)};
}

// Every candidate 8-connected to a seed becomes an edge, traced while the
// suppression goes on, so that the rows it visits are still in cache: once
// a row's codes are known, the row above it is complete, and its seeds are
// traced through every row known so far; an edge pixel of the newest row
// waits (in `waiting`) until the row below it is known.
class Tracer
{
public:
    Tracer(Ipp8u* map, std::size_t stride, std::uint32_t* stack, std::uint32_t* waiting)
        : m_map(map), m_stride(stride), m_stack(stack), m_waiting(waiting)
    {
    }

    // The codes of the map's line y are known (the last frame line at the
    // end): traces everything that lines 1 .. y - 1 reach, starting from
    // the seeds of line y - 1 and from the pixels that waited for line y.
    void lineKnown(int y)
    {
        const std::uint32_t limit = static_cast<std::uint32_t>(m_stride * static_cast<std::size_t>(y));
        std::size_t top = 0;
        for (std::size_t k = 0; k < m_waitingCount; ++k)
            m_stack[top++] = m_waiting[k];
        m_waitingCount = 0;
        trace(top, limit);
        if (y < 2)
            return;
        Ipp8u* from = m_map + m_stride * static_cast<std::size_t>(y - 1) + 1;
        Ipp8u* const end = from + (m_stride - 2);
        while (from < end && (from = static_cast<Ipp8u*>(std::memchr(from, kSeed, static_cast<std::size_t>(end - from))))) {
            *from = kEdge;
            m_stack[0] = static_cast<std::uint32_t>(from - m_map);
            trace(1, limit);
            ++from;
        }
    }

private:
    // Pops until the stack is empty; pixels at or past limit wait. The
    // neighbours of a pixel come as three words of the lines above, at and
    // below it (the fourth byte unused: the map is followed by more of the
    // buffer), so one test per line finds those a trace goes on through.
    void trace(std::size_t top, std::uint32_t limit)
    {
        const std::uint32_t s = static_cast<std::uint32_t>(m_stride);
        while (top) {
            const std::uint32_t q = m_stack[--top];
            if (q >= limit) {
                m_waiting[m_waitingCount++] = q;
                continue;
            }
            const std::uint32_t starts[3] = {q - s - 1, q - 1, q + s - 1};
            const std::uint32_t lanes[3] = {0x010101u, 0x010001u, 0x010101u};
            for (int k = 0; k < 3; ++k) {
                std::uint32_t word;
                std::memcpy(&word, m_map + starts[k], 4);
                for (std::uint32_t open = ~word & lanes[k]; open; open &= open - 1) {
                    const std::uint32_t r = starts[k] + (static_cast<std::uint32_t>(__builtin_ctz(open)) >> 3);
                    m_map[r] = kEdge;
                    m_stack[top++] = r;
                }
            }
        }
    }

    Ipp8u* m_map;
    std::size_t m_stride;
    std::uint32_t* m_stack;
    std::uint32_t* m_waiting;
    std::size_t m_waitingCount = 0;
};

// The edges of dx and dy (rows x width, continuous) into the map (rows + 2
// lines of width + 2 codes, the frame kNone): the suppression row by row,
// and the tracing behind it.
void cannyEdges(const Ipp16s* dxAll, const Ipp16s* dyAll, IppiSize rows, Thresholds t, bool l2, Ipp8u* map, int* magnitudes,
                std::uint32_t* stack, std::uint32_t* waiting)
{
    const int w = rows.width, h = rows.height;
    const std::size_t stride = static_cast<std::size_t>(w) + 2;
    std::memset(map, kNone, stride);
    std::memset(map + stride * (static_cast<std::size_t>(h) + 1), kNone, stride);
    for (int k = 0; k < 3 * (w + 2); ++k)
        magnitudes[k] = 0;
    // The loops take locals: the closure is in memory, and stores through
    // a byte pointer could change it.
    Tracer tracer(map, stride, stack, waiting);
    onWidestIsa([&, w, h, stride, l2](auto) {
        const int low = t.low, high = t.high;
        const Ipp16s* const dxs = dxAll;
        const Ipp16s* const dys = dyAll;
        int* const lines = magnitudes;
        Ipp8u* const codes = map;
        // Line k of the magnitudes holds row y with y % 3 == k; rows
        // outside are zeros.
        const auto line = [lines, w](int y) { return lines + static_cast<std::size_t>(y % 3) * (w + 2) + 1; };
        const auto magnitudeRow = [&](int y) {
            const Ipp16s* dx = dxs + static_cast<std::size_t>(y) * w;
            const Ipp16s* dy = dys + static_cast<std::size_t>(y) * w;
            int* m = line(y);
            if (l2) {
#pragma omp simd
                for (int x = 0; x < w; ++x)
                    m[x] = int(dx[x]) * dx[x] + int(dy[x]) * dy[x];
            } else {
#pragma omp simd
                for (int x = 0; x < w; ++x)
                    m[x] = std::abs(int(dx[x])) + std::abs(int(dy[x]));
            }
        };
        magnitudeRow(0);
        for (int y = 0; y < h; ++y) {
            // Row y + 1's magnitudes, or zeros past the last row (the
            // line of row y - 2, which nothing reads any more).
            int* next = line(y + 1);
            if (y + 1 < h) {
                magnitudeRow(y + 1);
            } else {
                for (int x = 0; x < w; ++x)
                    next[x] = 0;
            }
            // Above the first row, zeros in the line no row uses yet.
            int* previous = y > 0 ? line(y - 1) : line(2);
            if (y == 0)
                for (int x = 0; x < w; ++x)
                    previous[x] = 0;
            const int* current = line(y);
            const Ipp16s* dx = dxs + static_cast<std::size_t>(y) * w;
            const Ipp16s* dy = dys + static_cast<std::size_t>(y) * w;
            Ipp8u* out = codes + stride * (static_cast<std::size_t>(y) + 1);
            out[0] = out[w + 1] = kNone;
            ++out;
#pragma omp simd
            for (int x = 0; x < w; ++x) {
                const int m = current[x];
                const int xs = dx[x], ys = dy[x];
                const int ax = xs < 0 ? -xs : xs;
                const int ay = (ys < 0 ? -ys : ys) << kTangentShift;
                const int tan22 = ax * kTan22;
                const int tan67 = tan22 + (ax << (kTangentShift + 1));
                const bool across = ay < tan22, along = ay > tan67;
                // Of a diagonal, the two neighbours the gradient's signs
                // point to.
                const bool falling = (xs ^ ys) < 0;
                const int left = current[x - 1], right = current[x + 1];
                const int up = previous[x], upLeft = previous[x - 1], upRight = previous[x + 1];
                const int down = next[x], downLeft = next[x - 1], downRight = next[x + 1];
                const int before = across ? left : along ? up : falling ? upRight : upLeft;
                const int after = across ? right : along ? down : falling ? downLeft : downRight;
                const bool diagonal = !across && !along;
                const bool peak = m > low && m > before && (diagonal ? m > after : m >= after);
                out[x] = peak ? (m > high ? kSeed : kCandidate) : kNone;
            }
            tracer.lineKnown(y + 1);
        }
    });
    tracer.lineKnown(h + 1);
}

// Rows first .. first + count - 1 of the map as 255 for an edge, 0 else.
void edgesOut(const Ipp8u* map, IppiSize rows, int first, int count, Ipp8u* dst, int dstStep)
{
    const std::size_t stride = static_cast<std::size_t>(rows.width) + 2;
    onWidestIsa([&, count](auto) {
        const int w = rows.width;
        for (int y = 0; y < count; ++y) {
            const Ipp8u* in = map + stride * (static_cast<std::size_t>(first + y) + 1) + 1;
            Ipp8u* out = rowAt(dst, dstStep, y);
#pragma omp simd
            for (int x = 0; x < w; ++x)
                out[x] = in[x] == kEdge ? 255 : 0;
        }
    });
}

// The 3 x 3 Sobel pair with a replicated border in one sweep over the
// source, the values of the two cv::Sobel calls: the sweep covers the
// rows the in-memory flags let it read and writes their sums into the
// spare rows around dx and dy, which nothing reads; its own border applies
// only beyond them.
bool sobelPairInOneSweep(const Ipp8u* first, int srcStep, IppiSize rows, int border, int filter, int reach, cv::Mat& dx,
                         cv::Mat& dy)
{
    if (filter != ippFilterSobel || reach != 1 || !(border & ippBorderRepl))
        return false;
    const int top = border & ippBorderInMemTop ? 1 : 0;
    const int bottom = border & ippBorderInMemBottom ? 1 : 0;
    const int height = rows.height + top + bottom;
    const cv::Mat whole(height, rows.width, CV_8U, const_cast<Ipp8u*>(rowAt(first, srcStep, -top)), static_cast<std::size_t>(srcStep));
    cv::Mat wholeDx(height, rows.width, CV_16S, dx.ptr<Ipp16s>(0) - static_cast<std::ptrdiff_t>(top) * rows.width);
    cv::Mat wholeDy(height, rows.width, CV_16S, dy.ptr<Ipp16s>(0) - static_cast<std::ptrdiff_t>(top) * rows.width);
    cv::spatialGradient(whole, wholeDx, wholeDy, 3, cv::BORDER_REPLICATE);
    return true;
}

} // namespace

IppStatus ippiCannyBorderGetSize(IppiSize roi, IppiDifferentialKernel filter, IppiMaskSize mask, IppDataType dataType, int* pSize)
{
    if (!pSize)
        return ippStsNullPtrErr;
    *pSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (dataType != ipp8u || !cannyKernel(filter))
        return ippStsBadArgErr;
    const int reach = deriv::reachOf(filter, mask);
    if (reach == 0)
        return ippStsMaskSizeErr;
    return nbh::answerSize(cannyBytes(roi, reach), pSize);
}

IppStatus ippiCannyBorder_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi, IppiDifferentialKernel filter,
                                 IppiMaskSize mask, IppiBorderType border, Ipp8u value, Ipp32f low, Ipp32f high, IppNormType norm,
                                 Ipp8u* pBuffer)
{
    if (IppStatus st = checkPair(pSrc, srcStep, 1, pDst, dstStep, 1, roi))
        return st;
    if (!pBuffer)
        return ippStsNullPtrErr;
    if (!cannyKernel(filter) || (norm != ippNormL1 && norm != ippNormL2))
        return ippStsBadArgErr;
    const int reach = deriv::reachOf(filter, mask);
    if (reach == 0)
        return ippStsMaskSizeErr;
    if (!deriv::borderValid(border))
        return ippStsBorderErr;
    const int above = border & ippBorderInMemTop ? 1 : 0;
    const int below = border & ippBorderInMemBottom ? 1 : 0;
    const IppiSize rows{roi.width, roi.height + above + below};
    Ipp8u* plane = nbh::aligned(pBuffer);
    Ipp8u* sums = plane + deriv::paddedBytes<Ipp8u>(rows, reach, 1);
    const std::ptrdiff_t spare = static_cast<std::ptrdiff_t>(rows.width) * 2;
    cv::Mat dx(rows.height, rows.width, CV_16S, sums + spare);
    cv::Mat dy(rows.height, rows.width, CV_16S, sums + sumBytes(rows) + spare);
    const Ipp8u* first = rowAt(pSrc, srcStep, -above);
    if (!sobelPairInOneSweep(first, srcStep, rows, border, filter, reach, dx, dy)
        && !deriv::derivativesInPlace(first, srcStep, rows, reach, filter, border, value, dx, dy)) {
        const cv::Mat padded = deriv::padSource(first, srcStep, rows, 1, reach, border, &value, plane);
        deriv::derivatives(padded, reach, filter, dx, dy);
    }
    // The seam rows' edges belong to the neighbour and stay in the map.
    Ipp8u* map = sums + 2 * sumBytes(widest(roi));
    int* magnitudes = reinterpret_cast<int*>(map + mapBytes(widest(roi)));
    auto* stack = reinterpret_cast<std::uint32_t*>(reinterpret_cast<Ipp8u*>(magnitudes) + magnitudeBytes(widest(roi)));
    auto* waiting = stack + nbh::alignUp(static_cast<long long>(roi.width) * widest(roi).height * 4) / 4;
    cannyEdges(dx.ptr<Ipp16s>(0), dy.ptr<Ipp16s>(0), rows, thresholdsOf(low, high, norm == ippNormL2), norm == ippNormL2, map,
               magnitudes, stack, waiting);
    edgesOut(map, rows, above, roi.height, pDst, dstStep);
    return ippStsNoErr;
}

// Hough lines as OpenCV's standard and probabilistic transforms, cut to the
// caller's capacity. The standard one is computed here in the work buffer;
// the probabilistic one here too, in arrays of its own (as OpenCV keeps
// them: their size depends on the points), so its work buffer only has to
// exist; a standard one too large for a buffer is OpenCV's. Steps so
// coarse that the transform has no cell find no line, here, without
// OpenCV (whose probabilistic transform writes into its empty counts).
#include "cpu.h"
#include "image.h"
#include "neighbourhood.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace ippkit;

struct IppiHoughProbSpecTag
{
    unsigned magic;
    IppiSize roi;
    IppPointPolar delta;
};

namespace {

constexpr unsigned kProbMagic = 0x48504c31; // "HPL1"
constexpr int kBufferBytes = 64;

bool deltaValid(IppPointPolar delta) { return delta.rho > 0 && delta.theta > 0 && std::isfinite(delta.rho) && std::isfinite(delta.theta); }

cv::Mat imageOf(const Ipp8u* pSrc, int srcStep, IppiSize roi)
{
    return cv::Mat(roi.height, roi.width, CV_8U, const_cast<Ipp8u*>(pSrc), static_cast<std::size_t>(srcStep));
}

// The lines in OpenCV's order, cut to the capacity.
IppStatus deliver(const std::vector<cv::Vec2f>& lines, IppPointPolar* pLine, int maxLineCount, int* pLineCount)
{
    const std::size_t n = std::min(lines.size(), static_cast<std::size_t>(maxLineCount));
    for (std::size_t i = 0; i < n; ++i)
        pLine[i] = IppPointPolar{lines[i][0], lines[i][1]};
    *pLineCount = int(n);
    return lines.size() > n ? ippStsDstSizeLessExpected : ippStsNoErr;
}

IppStatus checkLines(const Ipp8u* pSrc, int srcStep, IppiSize roi, IppPointPolar delta, int threshold, const void* pLine,
                     int maxLineCount, const int* pLineCount, const Ipp8u* pBuffer)
{
    if (!pSrc || !pLine || !pLineCount || !pBuffer)
        return ippStsNullPtrErr;
    if (checkRoi(roi) || maxLineCount <= 0)
        return ippStsSizeErr;
    if (!stepHolds(srcStep, roi, 1))
        return ippStsStepErr;
    return deltaValid(delta) && threshold > 0 ? ippStsNoErr : ippStsBadArgErr;
}

// The transform's cells over an angle span, as OpenCV counts them: angles
// and positions (both may round to none).
struct Cells
{
    double angles = 0;
    float rhos = 0;
};

Cells cellsOf(IppiSize roi, IppPointPolar delta, double span)
{
    return {std::nearbyint(span / double(delta.theta)), std::nearbyint(float((roi.width + roi.height) * 2 + 1) / delta.rho)};
}

bool hasCells(const Cells& c) { return c.angles >= 1 && c.rhos >= 1; }

// Whether OpenCV's own counts, sized in int, can be had for cells beyond the
// kit's limits; else such a call reports the memory it cannot have.
bool openCvCanCount(const Cells& c) { return (c.angles + 2) * (double(c.rhos) + 2) < double(1 << 29); }

IppStatus noLines(int* pLineCount)
{
    *pLineCount = 0;
    return ippStsNoErr;
}

// The standard transform as OpenCV's: its accumulator of (angles + 2) rows
// of (rhos + 2) counts, its trigonometric tables and rounding, its local
// maxima and their order; the votes are cast angle by angle over blocks of
// points, so that each angle's row of counts stays in cache while the
// points pass (OpenCV casts every angle of one point before the next, a
// miss in a frame-sized accumulator per vote). The counts are the same.
struct Standard
{
    int angles = 0, rhos = 0;
    long long counts = 0; // (angles + 2) * (rhos + 2)
};

constexpr int kPointBlock = 1 << 15;

// The transform's sizes for the image and the angles [minTheta, maxTheta),
// false where the work would not fit the buffer a size query can answer
// (then OpenCV runs it with its own).
bool standardOf(IppiSize roi, IppPointPolar delta, double minTheta, double maxTheta, Standard& s)
{
    const Cells c = cellsOf(roi, delta, maxTheta - minTheta);
    const double angles = c.angles;
    const float rhos = c.rhos;
    if (!(hasCells(c) && angles < 1 << 20 && rhos < 1 << 24))
        return false;
    s.angles = int(angles);
    s.rhos = int(rhos);
    s.counts = static_cast<long long>(s.angles + 2) * (s.rhos + 2);
    return s.counts < (1LL << 26);
}

// Bytes of the work buffer: the counts, the two tables, room for every
// cell as a maximum, a block of points twice (as found, interleaved) and
// their positions at one angle.
long long standardBytes(const Standard& s)
{
    return 4 * (s.counts + 2LL * s.angles + static_cast<long long>(s.angles) * s.rhos + 5LL * kPointBlock) + 64;
}

#ifdef __x86_64__
// One angle's rounded positions of the points, sixteen at once, into at;
// returns how many points it took.
__attribute__((target("avx512f"))) inline int positionsAvx512(const float* xs, const float* ys, int count, float c, float sn, int* at)
{
    const __mmask16 all = 0xffff;
    const __m512 vc = _mm512_set1_ps(c), vs = _mm512_set1_ps(sn);
    int k = 0;
    for (; k + 16 <= count; k += 16)
        _mm512_storeu_si512(at + k, _mm512_maskz_cvtps_epi32(all, _mm512_add_ps(_mm512_mul_ps(_mm512_loadu_ps(xs + k), vc),
                                                                                _mm512_mul_ps(_mm512_loadu_ps(ys + k), vs))));
    return k;
}

// positionsAvx512 eight at a time.
__attribute__((target("avx2"))) inline int positionsAvx2(const float* xs, const float* ys, int count, float c, float sn, int* at)
{
    const __m256 vc = _mm256_set1_ps(c), vs = _mm256_set1_ps(sn);
    int k = 0;
    for (; k + 8 <= count; k += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + k),
                            _mm256_cvtps_epi32(_mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(xs + k), vc), _mm256_mul_ps(_mm256_loadu_ps(ys + k), vs))));
    return k;
}
#endif

// OpenCV's rounding of a position: to nearest, ties to even (the
// processor's conversion; lrint would be a library call here, as it may
// set errno).
inline int roundPosition(float v)
{
#ifdef __x86_64__
    return _mm_cvt_ss2si(_mm_set_ss(v));
#else
    return int(std::lrint(v));
#endif
}

// The votes of count points for every angle. Neighbouring points often
// vote for one count (a row of edge pixels at angles near pi/2), and
// increments of one count in a row wait for each other; the points go
// through in sixteen interleaved streams from far parts of the block
// instead (into xi, yi), so that votes close in time fall apart.
void castVotes(const float* xs, const float* ys, int count, const Standard& s, const float* tabCos, const float* tabSin, int* accum,
               float* xi, float* yi, int* at)
{
    const int stride = count / 16;
    for (int j = 0; j < stride; ++j)
        for (int i = 0; i < 16; ++i) {
            xi[j * 16 + i] = xs[i * stride + j];
            yi[j * 16 + i] = ys[i * stride + j];
        }
    std::copy(xs + 16 * stride, xs + count, xi + 16 * stride);
    std::copy(ys + 16 * stride, ys + count, yi + 16 * stride);
    xs = xi;
    ys = yi;
    onWidestIsa([&](auto isa) {
        for (int n = 0; n < s.angles; ++n) {
            int* row = accum + static_cast<std::ptrdiff_t>(n + 1) * (s.rhos + 2) + 1 + (s.rhos - 1) / 2;
            const float c = tabCos[n], sn = tabSin[n];
            // The positions first, then the counts from them: the
            // increments then never wait for a rounding.
            int k = 0;
#ifdef __x86_64__
            if constexpr (decltype(isa)::value == Isa::Avx512)
                k = positionsAvx512(xs, ys, count, c, sn, at);
            if constexpr (decltype(isa)::value == Isa::Avx2)
                k = positionsAvx2(xs, ys, count, c, sn, at);
#endif
            for (; k < count; ++k)
                at[k] = roundPosition(xs[k] * c + ys[k] * sn);
            for (k = 0; k < count; ++k)
                ++row[at[k]];
        }
    });
}

// The lines of the transform over [minTheta, maxTheta) in OpenCV's order,
// cut to the capacity.
IppStatus houghStandard(const Ipp8u* pSrc, int srcStep, IppiSize roi, IppPointPolar delta, int threshold, double minTheta,
                        const Standard& s, IppPointPolar* pLine, int maxLineCount, int* pLineCount, Ipp8u* pBuffer)
{
    auto* accum = reinterpret_cast<int*>(nbh::aligned(pBuffer));
    float* tabSin = reinterpret_cast<float*>(accum + s.counts);
    float* tabCos = tabSin + s.angles;
    int* maxima = reinterpret_cast<int*>(tabCos + s.angles);
    float* xs = reinterpret_cast<float*>(maxima + static_cast<std::ptrdiff_t>(s.angles) * s.rhos);
    float* ys = xs + kPointBlock; // then the interleaved pair
    int* at = reinterpret_cast<int*>(ys + 3 * kPointBlock);
    std::memset(accum, 0, static_cast<std::size_t>(s.counts) * sizeof(int));
    const float irho = 1 / delta.rho;
    float ang = float(minTheta);
    for (int n = 0; n < s.angles; ang += delta.theta, ++n) {
        tabSin[n] = float(std::sin(double(ang)) * irho);
        tabCos[n] = float(std::cos(double(ang)) * irho);
    }
    int points = 0;
    for (int y = 0; y < roi.height; ++y) {
        const Ipp8u* row = rowAt(pSrc, srcStep, y);
        int x = 0;
        // Edge maps are mostly zero: eight bytes at a time where they are.
        for (; x < roi.width; ) {
            if (x + 8 <= roi.width) {
                std::uint64_t word;
                std::memcpy(&word, row + x, 8);
                if (word == 0) {
                    x += 8;
                    continue;
                }
            }
            const int end = std::min(x + 8, roi.width);
            for (; x < end; ++x)
                if (row[x]) {
                    xs[points] = float(x);
                    ys[points] = float(y);
                    if (++points == kPointBlock) {
                        castVotes(xs, ys, points, s, tabCos, tabSin, accum, xs + 2 * kPointBlock, ys + 2 * kPointBlock, at);
                        points = 0;
                    }
                }
        }
    }
    castVotes(xs, ys, points, s, tabCos, tabSin, accum, xs + 2 * kPointBlock, ys + 2 * kPointBlock, at);
    // The local maxima; their order is the sort's alone (ties go to the
    // lower cell), whatever order they are found in.
    int found = 0;
    for (int n = 0; n < s.angles; ++n)
        for (int r = 0; r < s.rhos; ++r) {
            const int base = (n + 1) * (s.rhos + 2) + r + 1;
            const int v = accum[base];
            if (v > threshold && v > accum[base - 1] && v >= accum[base + 1] && v > accum[base - s.rhos - 2]
                && v >= accum[base + s.rhos + 2])
                maxima[found++] = base;
        }
    const auto stronger = [accum](int a, int b) { return accum[a] > accum[b] || (accum[a] == accum[b] && a < b); };
    const int kept = std::min(found, maxLineCount);
    std::partial_sort(maxima, maxima + kept, maxima + found, stronger);
    for (int i = 0; i < kept; ++i) {
        const int idx = maxima[i];
        const int n = idx / (s.rhos + 2) - 1;
        const int r = idx - (n + 1) * (s.rhos + 2) - 1;
        pLine[i] = IppPointPolar{(float(r) - float(s.rhos - 1) * 0.5f) * delta.rho, float(minTheta) + float(n) * delta.theta};
    }
    *pLineCount = kept;
    return found > kept ? ippStsDstSizeLessExpected : ippStsNoErr;
}

} // namespace

IppStatus ippiHoughLineGetSize_8u_C1R(IppiSize roi, IppPointPolar delta, int maxLineCount, int* pBufSize)
{
    if (!pBufSize)
        return ippStsNullPtrErr;
    *pBufSize = 0;
    if (checkRoi(roi) || maxLineCount <= 0)
        return ippStsSizeErr;
    if (!deltaValid(delta))
        return ippStsBadArgErr;
    Standard s;
    *pBufSize = standardOf(roi, delta, 0, CV_PI, s) ? int(standardBytes(s)) : kBufferBytes;
    return ippStsNoErr;
}

IppStatus ippiHoughLine_8u32f_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roi, IppPointPolar delta, int threshold, IppPointPolar* pLine,
                                  int maxLineCount, int* pLineCount, Ipp8u* pBuffer)
{
    if (IppStatus st = checkLines(pSrc, srcStep, roi, delta, threshold, pLine, maxLineCount, pLineCount, pBuffer))
        return st;
    Standard s;
    if (standardOf(roi, delta, 0, CV_PI, s))
        return houghStandard(pSrc, srcStep, roi, delta, threshold, 0, s, pLine, maxLineCount, pLineCount, pBuffer);
    const Cells c = cellsOf(roi, delta, CV_PI);
    if (!hasCells(c))
        return noLines(pLineCount);
    if (!openCvCanCount(c))
        return ippStsMemAllocErr;
    std::vector<cv::Vec2f> lines;
    try {
        cv::HoughLines(imageOf(pSrc, srcStep, roi), lines, delta.rho, delta.theta, threshold);
    } catch (const std::exception&) {
        return ippStsMemAllocErr;
    }
    return deliver(lines, pLine, maxLineCount, pLineCount);
}

IppStatus ippiHoughLine_Region_8u32f_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roi, IppPointPolar* pLine, IppPointPolar dstRoi[2],
                                         int maxLineCount, int* pLineCount, IppPointPolar delta, int threshold, Ipp8u* pBuffer)
{
    if (!dstRoi)
        return ippStsNullPtrErr;
    if (IppStatus st = checkLines(pSrc, srcStep, roi, delta, threshold, pLine, maxLineCount, pLineCount, pBuffer))
        return st;
    const IppPointPolar lower = dstRoi[0], upper = dstRoi[1];
    // OpenCV needs at least one angle step between the bounds.
    if (!(lower.rho <= upper.rho) || !(upper.theta - lower.theta >= delta.theta) || !std::isfinite(lower.theta)
        || !std::isfinite(upper.theta))
        return ippStsBadArgErr;
    const Cells c = cellsOf(roi, delta, double(upper.theta) - double(lower.theta));
    if (!hasCells(c))
        return noLines(pLineCount);
    if (!openCvCanCount(c))
        return ippStsMemAllocErr;
    std::vector<cv::Vec2f> found;
    try {
        cv::HoughLines(imageOf(pSrc, srcStep, roi), found, delta.rho, delta.theta, threshold, 0, 0, lower.theta, upper.theta);
    } catch (const cv::Exception&) {
        return ippStsBadArgErr;
    } catch (const std::exception&) {
        return ippStsMemAllocErr;
    }
    std::vector<cv::Vec2f> kept;
    for (const cv::Vec2f& line : found)
        if (line[0] >= lower.rho && line[0] <= upper.rho)
            kept.push_back(line);
    return deliver(kept, pLine, maxLineCount, pLineCount);
}

namespace {

// The probabilistic transform as OpenCV's: its tables, its random order of
// the points (the same generator and seed), its walks along a found line and
// the votes it takes back. Only the counts differ in width: 16 bits where no
// count can leave that range, which halves the accumulator the votes miss in.
// A count never exceeds the points of one cell's strip, nor falls below its
// negative (the votes taken back): at most about sqrt(2) * rho + 1 points of
// a row (or column) round to one position, so the strip holds at most that
// many times the longer side.
struct Probabilistic
{
    int width = 0, height = 0, angles = 0, rhos = 0;
    std::vector<float> tabCos, tabSin;
    std::vector<int> rowOf; // each angle's offset of position 0 in the counts
};

bool probabilisticOf(IppiSize roi, IppPointPolar delta, Probabilistic& p)
{
    const float irho = 1 / delta.rho;
    const Cells c = cellsOf(roi, delta, CV_PI);
    const double angles = c.angles;
    const float rhos = c.rhos;
    if (!(hasCells(c) && angles < 1 << 16 && angles * rhos < double(1LL << 31)))
        return false;
    p.width = roi.width;
    p.height = roi.height;
    p.angles = int(angles);
    p.rhos = int(rhos);
    const int pad = (p.angles + 15) / 16 * 16;
    p.tabCos.assign(std::size_t(pad), 0.f);
    p.tabSin.assign(std::size_t(pad), 0.f);
    p.rowOf.assign(std::size_t(pad), 0);
    for (int n = 0; n < p.angles; ++n) {
        p.tabCos[std::size_t(n)] = float(std::cos(double(n) * double(delta.theta)) * irho);
        p.tabSin[std::size_t(n)] = float(std::sin(double(n) * double(delta.theta)) * irho);
        p.rowOf[std::size_t(n)] = n * p.rhos + (p.rhos - 1) / 2;
    }
    return true;
}

bool narrowCountsFit(const Probabilistic& p, float rho)
{
    const double perLine = std::floor(1.5 * double(rho)) + 2;
    return perLine * std::max(p.width, p.height) <= 32767;
}

// Every angle's cell of the point (x, y), as indices into the counts.
void cellsOf(const Probabilistic& p, int x, int y, int* at)
{
    onWidestIsa([&](auto isa) {
        int n = 0;
#ifdef __x86_64__
        if constexpr (decltype(isa)::value == Isa::Avx512)
            n = positionsAvx512(p.tabCos.data(), p.tabSin.data(), p.angles, float(x), float(y), at);
        if constexpr (decltype(isa)::value == Isa::Avx2)
            n = positionsAvx2(p.tabCos.data(), p.tabSin.data(), p.angles, float(x), float(y), at);
#endif
        for (; n < p.angles; ++n)
            at[n] = roundPosition(p.tabCos[std::size_t(n)] * float(x) + p.tabSin[std::size_t(n)] * float(y));
        for (n = 0; n < p.angles; ++n)
            at[n] += p.rowOf[std::size_t(n)];
    });
}

template <typename Count>
void houghProbabilistic(const Ipp8u* pSrc, int srcStep, const Probabilistic& p, int threshold, int lineLength, int lineGap,
                        std::vector<cv::Vec4i>& lines)
{
    const int width = p.width, height = p.height;
    std::vector<Count> accum(static_cast<std::size_t>(p.angles) * p.rhos, Count(0));
    std::vector<Ipp8u> mask(static_cast<std::size_t>(width) * height);
    std::vector<cv::Point> points;
    for (int y = 0; y < height; ++y) {
        const Ipp8u* row = pSrc + static_cast<std::ptrdiff_t>(y) * srcStep;
        Ipp8u* m = mask.data() + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            m[x] = row[x] != 0;
            if (row[x])
                points.emplace_back(x, y);
        }
    }
    std::vector<int> at(p.rowOf.size()), next(p.rowOf.size());
    cv::Point nextPoint(-1, -1);
    const int shift = 16;
    Count* counts = accum.data();
    // The order of the points depends on their number alone, so it is drawn
    // ahead: the points, their mask bytes and the next point's counts are
    // fetched before they are needed, as all are misses in frame-sized
    // arrays.
    constexpr int kAhead = 32, kMaskAhead = 8;
    int order[kAhead];
    cv::RNG rng(~std::uint64_t(0));
    const int total = int(points.size());
    int drawn = 0;
    const auto draw = [&] {
        order[drawn % kAhead] = rng.uniform(0, total - drawn);
        ++drawn;
    };
    while (drawn < std::min(total, kAhead))
        draw();
    for (int t = 0, count = total; count > 0; ++t, --count) {
        const int idx = order[t % kAhead];
        if (drawn < total)
            draw();
        if (t + kAhead - 1 < drawn)
            __builtin_prefetch(&points[std::size_t(order[(t + kAhead - 1) % kAhead])]);
        if (t + kMaskAhead < drawn) {
            const cv::Point q = points[std::size_t(order[(t + kMaskAhead) % kAhead])];
            __builtin_prefetch(&mask[std::size_t(q.y) * width + q.x]);
        }
        const cv::Point point = points[std::size_t(idx)];
        points[std::size_t(idx)] = points[std::size_t(count - 1)];
        if (!mask[std::size_t(point.y) * width + point.x])
            continue;
        if (point == nextPoint)
            at.swap(next);
        else
            cellsOf(p, point.x, point.y, at.data());
        nextPoint = cv::Point(-1, -1);
        if (t + 1 < drawn) {
            const cv::Point q = points[std::size_t(order[(t + 1) % kAhead])];
            if (mask[std::size_t(q.y) * width + q.x]) {
                cellsOf(p, q.x, q.y, next.data());
                for (int n = 0; n < p.angles; ++n)
                    __builtin_prefetch(&counts[next[std::size_t(n)]], 1);
                nextPoint = q;
            }
        }
        int maxVal = threshold - 1, maxN = 0;
        for (int n = 0; n < p.angles; ++n) {
            const int val = ++counts[at[std::size_t(n)]];
            if (maxVal < val) {
                maxVal = val;
                maxN = n;
            }
        }
        if (maxVal < threshold)
            continue;

        // Walk both ways along the line in fixed point, the major axis by
        // whole pixels.
        const float a = -p.tabSin[std::size_t(maxN)], b = p.tabCos[std::size_t(maxN)];
        int x0 = point.x, y0 = point.y, dx0, dy0;
        const bool xMajor = std::fabs(a) > std::fabs(b);
        if (xMajor) {
            dx0 = a > 0 ? 1 : -1;
            dy0 = roundPosition(b * (1 << shift) / std::fabs(a));
            y0 = (y0 << shift) + (1 << (shift - 1));
        } else {
            dy0 = b > 0 ? 1 : -1;
            dx0 = roundPosition(a * (1 << shift) / std::fabs(b));
            x0 = (x0 << shift) + (1 << (shift - 1));
        }
        cv::Point end[2];
        for (int k = 0; k < 2; ++k) {
            int gap = 0, x = x0, y = y0;
            const int dx = k ? -dx0 : dx0, dy = k ? -dy0 : dy0;
            for (;; x += dx, y += dy) {
                const int j1 = xMajor ? x : x >> shift, i1 = xMajor ? y >> shift : y;
                if (j1 < 0 || j1 >= width || i1 < 0 || i1 >= height)
                    break;
                if (mask[std::size_t(i1) * width + j1]) {
                    gap = 0;
                    end[k] = cv::Point(j1, i1);
                } else if (++gap > lineGap)
                    break;
            }
        }
        const bool good = std::abs(end[1].x - end[0].x) >= lineLength || std::abs(end[1].y - end[0].y) >= lineLength;
        for (int k = 0; k < 2; ++k) {
            int x = x0, y = y0;
            const int dx = k ? -dx0 : dx0, dy = k ? -dy0 : dy0;
            for (;; x += dx, y += dy) {
                const int j1 = xMajor ? x : x >> shift, i1 = xMajor ? y >> shift : y;
                Ipp8u& m = mask[std::size_t(i1) * width + j1];
                if (m) {
                    if (good) {
                        cellsOf(p, j1, i1, at.data());
                        for (int n = 0; n < p.angles; ++n)
                            --counts[at[std::size_t(n)]];
                    }
                    m = 0;
                }
                if (i1 == end[k].y && j1 == end[k].x)
                    break;
            }
        }
        if (good)
            lines.emplace_back(end[0].x, end[0].y, end[1].x, end[1].y);
    }
}

} // namespace

IppStatus ippiHoughProbLineGetSize_8u_C1R(IppiSize roi, IppPointPolar delta, int* pSpecSize, int* pBufSize)
{
    if (!pSpecSize || !pBufSize)
        return ippStsNullPtrErr;
    *pSpecSize = *pBufSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!deltaValid(delta))
        return ippStsBadArgErr;
    *pSpecSize = int(sizeof(IppiHoughProbSpec));
    *pBufSize = kBufferBytes;
    return ippStsNoErr;
}

IppStatus ippiHoughProbLineInit_8u32f_C1R(IppiSize roi, IppPointPolar delta, IppHintAlgorithm, IppiHoughProbSpec* pSpec)
{
    if (!pSpec)
        return ippStsNullPtrErr;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!deltaValid(delta))
        return ippStsBadArgErr;
    *pSpec = IppiHoughProbSpec{kProbMagic, roi, delta};
    return ippStsNoErr;
}

IppStatus ippiHoughProbLine_8u32f_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roi, int threshold, int lineLength, int lineGap,
                                      IppiPoint* pLine, int maxLineCount, int* pLineCount, Ipp8u* pBuffer, const IppiHoughProbSpec* pSpec)
{
    if (!pSpec)
        return ippStsNullPtrErr;
    if (pSpec->magic != kProbMagic)
        return ippStsContextMatchErr;
    if (IppStatus st = checkLines(pSrc, srcStep, roi, pSpec->delta, threshold, pLine, maxLineCount, pLineCount, pBuffer))
        return st;
    if (roi.width != pSpec->roi.width || roi.height != pSpec->roi.height)
        return ippStsSizeErr;
    if (lineLength < 0 || lineGap < 0)
        return ippStsBadArgErr;
    // The pixel order is seeded with a fixed value on every call.
    std::vector<cv::Vec4i> lines;
    Probabilistic p;
    if (!probabilisticOf(roi, pSpec->delta, p)) {
        const Cells c = cellsOf(roi, pSpec->delta, CV_PI);
        if (!hasCells(c))
            return noLines(pLineCount);
        if (!openCvCanCount(c))
            return ippStsMemAllocErr;
        try {
            cv::HoughLinesP(imageOf(pSrc, srcStep, roi), lines, pSpec->delta.rho, pSpec->delta.theta, threshold, lineLength, lineGap);
        } catch (const std::exception&) {
            return ippStsMemAllocErr;
        }
    } else if (narrowCountsFit(p, pSpec->delta.rho))
        houghProbabilistic<std::int16_t>(pSrc, srcStep, p, threshold, lineLength, lineGap, lines);
    else
        houghProbabilistic<int>(pSrc, srcStep, p, threshold, lineLength, lineGap, lines);
    const std::size_t n = std::min(lines.size(), static_cast<std::size_t>(maxLineCount));
    for (std::size_t i = 0; i < n; ++i) {
        pLine[2 * i] = IppiPoint{lines[i][0], lines[i][1]};
        pLine[2 * i + 1] = IppiPoint{lines[i][2], lines[i][3]};
    }
    *pLineCount = int(n);
    return lines.size() > n ? ippStsDstSizeLessExpected : ippStsNoErr;
}

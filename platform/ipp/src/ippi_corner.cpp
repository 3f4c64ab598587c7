// Corner detectors. Harris: for Sobel and Scharr cv::cornerHarris's
// response (its derivative scaling is the kit's), made row by row over
// rings of rows in the caller's buffer for windows up to 16, by
// cv::cornerHarris itself for wider ones; the central difference by hand
// over two planes of the caller's buffer and the destination, with
// cv::boxFilter for the window. FAST-N: the segment test and the arc score on 16, 32 or 64
// centres at once (compass points, then the arcs beyond the threshold, then
// the scores of the sides with corners), the suppression over three rows
// of scores and their corners' columns in the caller's buffer; without it
// each row is made in the buffer and streamed out whole. The spec keeps each corner's type (one bit a pixel, so that
// the scattered marks stay in cache) and angle for the listing.
#include "cpu.h"
#include "image.h"
#include "neighbourhood.h"
#include "offgrid.h"

#include <ipp/ippi.h>

#include <opencv2/core.hpp>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __x86_64__
#include <immintrin.h>
#endif
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

using namespace ippkit;

// ---------------------------------------------------------------- Harris

namespace {

bool harrisBorderValid(int border) { return border == ippBorderConst || border == ippBorderRepl; }

// The aperture of cv::cornerHarris for the kernel, or 0 for a pair it has not.
int apertureOf(int filter, int mask)
{
    if (filter == ippFilterSobel)
        return mask == ippMskSize3x3 ? 3 : mask == ippMskSize5x5 ? 5 : 0;
    if (filter == ippFilterScharr || filter == ippFilterCentralDiff)
        return mask == ippMskSize3x3 ? (filter == ippFilterScharr ? -1 : 3) : 0;
    return 0;
}

bool maskKnown(int mask) { return mask == ippMskSize3x3 || mask == ippMskSize5x5; }

long long floatPlaneBytes(IppiSize roi) { return nbh::alignUp(static_cast<long long>(roi.width) * roi.height * 4); }

// R from the summed products, in place over xy.
void response(const cv::Mat& xx, cv::Mat& xy, const cv::Mat& yy, float k, float scale)
{
    for (int y = 0; y < xy.rows; ++y) {
        const float* a = xx.ptr<float>(y);
        float* b = xy.ptr<float>(y);
        const float* c = yy.ptr<float>(y);
        for (int x = 0; x < xy.cols; ++x) {
            const float trace = a[x] + c[x];
            b[x] = scale * (a[x] * c[x] - b[x] * b[x] - k * trace * trace);
        }
    }
}

template <typename T>
void centralDiff(const T* src, int srcStep, IppiSize roi, int border, T value, float derivScale, cv::Mat& ix, cv::Mat& iy)
{
    const bool repl = border == ippBorderRepl;
    auto at = [&](int x, int y) -> float {
        if (x < 0 || y < 0 || x >= roi.width || y >= roi.height) {
            if (!repl)
                return float(value);
            x = std::clamp(x, 0, roi.width - 1);
            y = std::clamp(y, 0, roi.height - 1);
        }
        return float(rowAt(src, srcStep, y)[x]);
    };
    for (int y = 0; y < roi.height; ++y) {
        const T* row = rowAt(src, srcStep, y);
        const T* up = rowAt(src, srcStep, std::max(y - 1, 0));
        const T* down = rowAt(src, srcStep, std::min(y + 1, roi.height - 1));
        const bool inner = y > 0 && y < roi.height - 1;
        float* dx = ix.ptr<float>(y);
        float* dy = iy.ptr<float>(y);
        for (int x = 0; x < roi.width; ++x) {
            if (inner && x > 0 && x < roi.width - 1) {
                dx[x] = derivScale * (float(row[x + 1]) - float(row[x - 1]));
                dy[x] = derivScale * (float(down[x]) - float(up[x]));
            } else {
                dx[x] = derivScale * (at(x + 1, y) - at(x - 1, y));
                dy[x] = derivScale * (at(x, y + 1) - at(x, y - 1));
            }
        }
    }
}

// The fused response: each source row's horizontal derivative and
// smoothing once, the vertical ones into a row of the three products, the
// window's vertical and horizontal sums over a ring of product rows, the
// response, while the rows are in cache (cv::cornerHarris makes five
// frame-sized planes and three passes over them). The same kernels, scale
// and borders as cv::cornerHarris: the source's border for the
// derivatives, the products' border (0 or the edge row) for the window.
constexpr int kFusedWindow = 16;

struct DerivKernel
{
    int radius;
    float diff[5], smooth[5];
};

DerivKernel derivKernelOf(int aperture)
{
    if (aperture == 5)
        return {2, {-1, -2, 0, 2, 1}, {1, 4, 6, 4, 1}};
    if (aperture < 0)
        return {1, {-1, 0, 1}, {3, 10, 3}};
    return {1, {-1, 0, 1}, {1, 2, 1}};
}

int radiusOfMask(int mask) { return mask == ippMskSize5x5 ? 2 : 1; }

long long floatRowBytes(long long n) { return nbh::alignUp(n * 4); }

// The fused response's rows: the bordered source row, 2r + 1 rows each of
// horizontal derivatives and smoothings, a ring of window rows of the three
// products, their vertical sums and the window sums.
long long fusedBytes(int width, int radius, int window)
{
    const long long w = width, padded = w + window - 1;
    return floatRowBytes(w + 2 * radius) + 2 * (2 * radius + 1) * floatRowBytes(w) + 3LL * window * floatRowBytes(padded)
           + 3 * floatRowBytes(padded) + 3 * floatRowBytes(w);
}

struct FusedHarris
{
    int width, height, window;
    DerivKernel kernel;
    float scale, k, outScale, value;
    bool repl;
};

template <typename T>
__attribute__((always_inline)) inline void fusedHarrisBody(const T* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const FusedHarris& f,
                                                             unsigned char* buffer)
{
    const int w = f.width, h = f.height, r = f.kernel.radius, taps = 2 * r + 1, wnd = f.window;
    const int before = wnd / 2, after = wnd - 1 - before;
    const long long padded = static_cast<long long>(w) + wnd - 1;
    unsigned char* at = buffer;
    auto take = [&at](long long floats) {
        float* p = reinterpret_cast<float*>(at);
        at += floatRowBytes(floats);
        return p;
    };
    float* line = take(w + 2 * r);
    float *hd[5], *hs[5];
    for (int i = 0; i < taps; ++i) {
        hd[i] = take(w);
        hs[i] = take(w);
    }
    float* ring[3][kFusedWindow];
    for (int i = 0; i < wnd; ++i)
        for (int p = 0; p < 3; ++p)
            ring[p][i] = take(padded);
    float* vsum[3] = {take(padded), take(padded), take(padded)};
    float* sum[3] = {take(w), take(w), take(w)};

    // Horizontal passes of source row sy (any row, the border's rule outside).
    auto sourceRow = [&](int sy) __attribute__((always_inline)) {
        const int slot = (sy + r) % taps;
        float* d = hd[slot];
        float* s = hs[slot];
        if ((sy < 0 || sy >= h) && !f.repl) {
            // A row of the border value: no derivative across it.
            float ss = 0;
            for (int i = 0; i < taps; ++i)
                ss += f.kernel.smooth[i] * f.value;
            for (int x = 0; x < w; ++x) {
                d[x] = 0.0f;
                s[x] = ss;
            }
            return;
        }
        const T* row = rowAt(pSrc, srcStep, std::clamp(sy, 0, h - 1));
#pragma omp simd
        for (int x = 0; x < w; ++x)
            line[r + x] = float(row[x]);
        for (int i = 1; i <= r; ++i) {
            line[r - i] = f.repl ? line[r] : f.value;
            line[r + w - 1 + i] = f.repl ? line[r + w - 1] : f.value;
        }
        if (r == 1) {
            const float s0 = f.kernel.smooth[0], s1 = f.kernel.smooth[1];
#pragma omp simd
            for (int x = 0; x < w; ++x) {
                d[x] = line[x + 2] - line[x];
                s[x] = s0 * line[x] + s1 * line[x + 1] + s0 * line[x + 2];
            }
        } else {
#pragma omp simd
            for (int x = 0; x < w; ++x) {
                d[x] = (line[x + 4] - line[x]) + 2.0f * (line[x + 3] - line[x + 1]);
                s[x] = (line[x] + line[x + 4]) + 4.0f * (line[x + 1] + line[x + 3]) + 6.0f * line[x + 2];
            }
        }
    };

    // Derivatives of row y into the ring's products, bordered for the window.
    auto productRow = [&](int y) __attribute__((always_inline)) {
        float* a = ring[0][y % wnd] + before;
        float* b = ring[1][y % wnd] + before;
        float* c = ring[2][y % wnd] + before;
        const float* d[5];
        const float* s[5];
        for (int i = 0; i < taps; ++i) {
            d[i] = hd[(y + i) % taps];
            s[i] = hs[(y + i) % taps];
        }
        const float sc = f.scale;
        if (r == 1) {
            const float s0 = f.kernel.smooth[0], s1 = f.kernel.smooth[1];
#pragma omp simd
            for (int x = 0; x < w; ++x) {
                const float dx = sc * (s0 * d[0][x] + s1 * d[1][x] + s0 * d[2][x]);
                const float dy = sc * (s[2][x] - s[0][x]);
                a[x] = dx * dx;
                b[x] = dx * dy;
                c[x] = dy * dy;
            }
        } else {
#pragma omp simd
            for (int x = 0; x < w; ++x) {
                const float dx = sc * ((d[0][x] + d[4][x]) + 4.0f * (d[1][x] + d[3][x]) + 6.0f * d[2][x]);
                const float dy = sc * ((s[4][x] - s[0][x]) + 2.0f * (s[3][x] - s[1][x]));
                a[x] = dx * dx;
                b[x] = dx * dy;
                c[x] = dy * dy;
            }
        }
        for (float* p : {a, b, c})
            for (int i = 1; i <= std::max(before, after); ++i) {
                if (i <= before)
                    p[-i] = f.repl ? p[0] : 0.0f;
                if (i <= after)
                    p[w - 1 + i] = f.repl ? p[w - 1] : 0.0f;
            }
    };

    // The window sums and the response of output row oy.
    auto responseRow = [&](int oy) __attribute__((always_inline)) {
        for (int p = 0; p < 3; ++p) {
            float* v = vsum[p];
            bool first = true;
            for (int j = 0; j < wnd; ++j) {
                int cy = oy - before + j;
                if (cy < 0 || cy >= h) {
                    if (!f.repl)
                        continue;
                    cy = std::clamp(cy, 0, h - 1);
                }
                const float* src = ring[p][cy % wnd];
                if (first) {
                    std::memcpy(v, src, size_t(padded) * 4);
                    first = false;
                } else {
#pragma omp simd
                    for (long long x = 0; x < padded; ++x)
                        v[x] += src[x];
                }
            }
            float* out = sum[p];
            std::memcpy(out, v, size_t(w) * 4);
            for (int j = 1; j < wnd; ++j) {
                const float* src = v + j;
#pragma omp simd
                for (int x = 0; x < w; ++x)
                    out[x] += src[x];
            }
        }
        Ipp32f* dst = rowAt(pDst, dstStep, oy);
        const float* a = sum[0];
        const float* b = sum[1];
        const float* c = sum[2];
        const float k = f.k, os = f.outScale;
#pragma omp simd
        for (int x = 0; x < w; ++x) {
            const float t = a[x] + c[x];
            dst[x] = os * (a[x] * c[x] - b[x] * b[x] - k * t * t);
        }
    };

    for (int sy = -r; sy < r; ++sy)
        sourceRow(sy);
    int next = 0;
    for (int y = 0; y < h; ++y) {
        sourceRow(y + r);
        productRow(y);
        for (; next < h && next + after <= y; ++next)
            responseRow(next);
    }
    for (; next < h; ++next)
        responseRow(next);
}

template <typename T>
void fusedHarrisPlain(const T* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const FusedHarris& f, unsigned char* buffer)
{
    fusedHarrisBody(pSrc, srcStep, pDst, dstStep, f, buffer);
}

#ifdef __x86_64__
template <typename T>
__attribute__((target("avx2"))) void fusedHarrisAvx2(const T* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const FusedHarris& f,
                                                     unsigned char* buffer)
{
    fusedHarrisBody(pSrc, srcStep, pDst, dstStep, f, buffer);
}

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2"))) void
fusedHarrisAvx512(const T* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const FusedHarris& f, unsigned char* buffer)
{
    fusedHarrisBody(pSrc, srcStep, pDst, dstStep, f, buffer);
}
#endif

template <typename T>
void fusedHarris(const T* pSrc, int srcStep, Ipp32f* pDst, int dstStep, const FusedHarris& f, unsigned char* buffer)
{
#ifdef __x86_64__
    switch (widestIsa()) {
    case Isa::Avx512:
        return fusedHarrisAvx512(pSrc, srcStep, pDst, dstStep, f, buffer);
    case Isa::Avx2:
        return fusedHarrisAvx2(pSrc, srcStep, pDst, dstStep, f, buffer);
    case Isa::Baseline:
        break;
    }
#endif
    fusedHarrisPlain(pSrc, srcStep, pDst, dstStep, f, buffer);
}

template <typename T>
IppStatus harris(const T* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi, IppiDifferentialKernel filter,
                 IppiMaskSize mask, Ipp32u window, float k, float scale, IppiBorderType border, T value, Ipp8u* pBuffer)
{
    if (IppStatus st = checkPair(pSrc, srcStep, int(sizeof(T)), pDst, dstStep, 4, roi))
        return st;
    if (!pBuffer)
        return ippStsNullPtrErr;
    if (window < 1 || window > 0x7fff)
        return ippStsSizeErr;
    if (filter != ippFilterSobel && filter != ippFilterScharr && filter != ippFilterCentralDiff)
        return ippStsBadArgErr;
    const int aperture = apertureOf(filter, mask);
    if (aperture == 0)
        return ippStsMaskSizeErr;
    if (!harrisBorderValid(border))
        return ippStsBorderErr;
    if (!rowsOnGrid(pSrc, srcStep) || !rowsOnGrid(pDst, dstStep))
        return onAlignedCopies(pSrc, srcStep, 1, pDst, dstStep, 1, roi, Around{0, 0, 0, 0},
                               [&](const T* s, int ss, Ipp32f* d, int ds) {
                                   return harris(s, ss, d, ds, roi, filter, mask, window, k, scale, border, value, pBuffer);
                               });

    constexpr bool bytes = std::is_same<T, Ipp8u>::value;
    const int depth = bytes ? CV_8U : CV_32F;
    const int cvBorder = border == ippBorderRepl ? cv::BORDER_REPLICATE : cv::BORDER_CONSTANT;
    const int blockSize = int(window);
    cv::Mat dst(roi.height, roi.width, CV_32F, pDst, static_cast<size_t>(dstStep));
    unsigned char* plane = nbh::aligned(pBuffer);
    try {
        if (filter == ippFilterCentralDiff) {
            cv::Mat ix(roi.height, roi.width, CV_32F, plane);
            cv::Mat iy(roi.height, roi.width, CV_32F, plane + floatPlaneBytes(roi));
            const float derivScale = float(1.0 / (2.0 * blockSize * (bytes ? 255.0 : 1.0)));
            centralDiff(pSrc, srcStep, roi, border, value, derivScale, ix, iy);
            cv::multiply(ix, iy, dst);
            cv::multiply(ix, ix, ix);
            cv::multiply(iy, iy, iy);
            for (cv::Mat* m : {&ix, &dst, &iy})
                cv::boxFilter(*m, *m, CV_32F, cv::Size(blockSize, blockSize), cv::Point(-1, -1), false, cvBorder);
            response(ix, dst, iy, k, scale);
            return ippStsNoErr;
        }
        if (blockSize <= kFusedWindow) {
            // cv::cornerHarris's derivative scale.
            double derivScale = double(1 << ((aperture > 0 ? aperture : 3) - 1)) * blockSize;
            if (aperture < 0)
                derivScale *= 2.0;
            if (bytes)
                derivScale *= 255.0;
            const FusedHarris f{roi.width,   roi.height, blockSize, derivKernelOf(aperture), float(1.0 / derivScale), k, scale,
                                float(value), border == ippBorderRepl};
            fusedHarris(pSrc, srcStep, pDst, dstStep, f, plane);
            return ippStsNoErr;
        }
        const cv::Mat src(roi.height, roi.width, depth, const_cast<T*>(pSrc), static_cast<size_t>(srcStep));
        if (value == T(0) || border == ippBorderRepl) {
            cv::cornerHarris(src, dst, blockSize, aperture, double(k), cvBorder);
        } else {
            // The derivatives are linear and read the border only through
            // differences: shifting the image by the border value gives the
            // border 0 and leaves every derivative; 8u takes its 1/255 here.
            cv::Mat shifted(roi.height, roi.width, CV_32F, plane);
            src.convertTo(shifted, CV_32F, bytes ? 1.0 / 255.0 : 1.0, bytes ? -double(value) / 255.0 : -double(value));
            cv::cornerHarris(shifted, dst, blockSize, aperture, double(k), cvBorder);
        }
        if (dst.data != reinterpret_cast<uchar*>(pDst))
            return ippStsErr;
        if (scale != 1.0f)
            dst *= double(scale);
    } catch (...) {
        return ippStsErr;
    }
    return ippStsNoErr;
}

} // namespace

IppStatus ippiHarrisCornerGetBufferSize(IppiSize roi, IppiMaskSize mask, Ipp32u avgWndSize, IppDataType dataType, int numChannels,
                                        int* pBufferSize)
{
    if (!pBufferSize)
        return ippStsNullPtrErr;
    *pBufferSize = 0;
    if (checkRoi(roi) || avgWndSize < 1 || avgWndSize > 0x7fff)
        return ippStsSizeErr;
    if (!maskKnown(mask))
        return ippStsMaskSizeErr;
    if ((dataType != ipp8u && dataType != ipp32f) || numChannels != 1)
        return ippStsBadArgErr;
    const int window = int(avgWndSize);
    const long long fused = window <= kFusedWindow ? fusedBytes(roi.width, radiusOfMask(mask), window) : 0;
    return nbh::answerSize(std::max(2 * floatPlaneBytes(roi), fused), pBufferSize);
}

IppStatus ippiHarrisCorner_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi,
                                     IppiDifferentialKernel filterType, IppiMaskSize filterMask, Ipp32u avgWndSize, float k,
                                     float scale, IppiBorderType borderType, Ipp8u borderValue, Ipp8u* pBuffer)
{
    return harris(pSrc, srcStep, pDst, dstStep, roi, filterType, filterMask, avgWndSize, k, scale, borderType, borderValue, pBuffer);
}

IppStatus ippiHarrisCorner_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roi,
                                   IppiDifferentialKernel filterType, IppiMaskSize filterMask, Ipp32u avgWndSize, float k,
                                   float scale, IppiBorderType borderType, Ipp32f borderValue, Ipp8u* pBuffer)
{
    return harris(pSrc, srcStep, pDst, dstStep, roi, filterType, filterMask, avgWndSize, k, scale, borderType, borderValue, pBuffer);
}

// ---------------------------------------------------------------- FAST-N

struct IppiFastNSpecTag
{
    std::uint32_t magic;
    IppiSize size;
    int radius;
    int n;
    int bins;
    int option;
    float threshold;
    // Of the last detection: where its region lay. Behind the record, per
    // pixel of the image, the corner type as a bit (set: brighter; rows of
    // whole 64-bit words) and the angle, both written at corners only;
    // reached from the record itself, so a copied spec stays whole.
    IppiPoint offset;
    IppiSize roi;

    static long long headBytes() { return (static_cast<long long>(sizeof(IppiFastNSpecTag)) + 63) / 64 * 64; }
    static long long rowWordsOf(IppiSize s) { return (static_cast<long long>(s.width) + 63) / 64; }
    static long long typeBytesOf(IppiSize s) { return (rowWordsOf(s) * s.height * 8 + 63) / 64 * 64; }
    std::uint64_t* typeRow(int y)
    {
        return reinterpret_cast<std::uint64_t*>(reinterpret_cast<Ipp8u*>(this) + headBytes()) + rowWordsOf(size) * y;
    }
    // 1 brighter, 2 darker, at a corner of the last detection.
    int typeAt(int x, int y) { return (typeRow(y)[x / 64] >> (x % 64) & 1) ? 1 : 2; }
    float* angles() { return reinterpret_cast<float*>(reinterpret_cast<Ipp8u*>(this) + headBytes() + typeBytesOf(size)); }
};

namespace {

constexpr std::uint32_t kFastMagic = 0x7a5f0c31u;
constexpr int kKnownOptions = IPP_FASTN_ORIENTATION | IPP_FASTN_NMS | IPP_FASTN_CIRCLE | IPP_FASTN_SCORE_MODE0;

struct Offset
{
    int dx, dy;
};

// Clockwise from (0, -r), y growing downwards.
constexpr Offset kRing8[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
constexpr Offset kRing12[12] = {{0, -2}, {1, -2}, {2, -1}, {2, 0}, {2, 1}, {1, 2}, {0, 2}, {-1, 2}, {-2, 1}, {-2, 0}, {-2, -1}, {-1, -2}};
constexpr Offset kRing16[16] = {{0, -3}, {1, -3}, {2, -2}, {3, -1}, {3, 0}, {3, 1}, {2, 2}, {1, 3},
                                {0, 3},  {-1, 3}, {-2, 2}, {-3, 1}, {-3, 0}, {-3, -1}, {-2, -2}, {-1, -3}};

int ringLength(int radius) { return radius == 1 ? 8 : radius == 2 ? 12 : radius == 3 ? 16 : 0; }

const Offset* ringOf(int radius) { return radius == 1 ? kRing8 : radius == 2 ? kRing12 : kRing16; }

IppStatus checkFastArgs(IppiSize size, int radius, int n, int bins, int option, IppDataType dataType, int channels)
{
    if (size.width <= 0 || size.height <= 0)
        return ippStsSizeErr;
    const int length = ringLength(radius);
    if (length == 0 || n <= length / 2 || n > length || bins < 1 || (option & ~kKnownOptions) != 0 || dataType != ipp8u
        || channels != 1)
        return ippStsBadArgErr;
    return ippStsNoErr;
}

long long pixelsOf(IppiSize s) { return static_cast<long long>(s.width) * s.height; }

long long specBytes(IppiSize size)
{
    return IppiFastNSpecTag::headBytes() + IppiFastNSpecTag::typeBytesOf(size) + nbh::alignUp(pixelsOf(size) * 4);
}

bool specValid(const IppiFastNSpecTag* spec) { return spec && spec->magic == kFastMagic; }

float centroidAngle(const Ipp8u* src, int step, int radius)
{
    long long m01 = 0, m10 = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        const Ipp8u* row = rowAt(src, step, dy);
        for (int dx = -radius; dx <= radius; ++dx) {
            if (dx * dx + dy * dy > radius * radius)
                continue;
            m10 += static_cast<long long>(dx) * row[dx];
            m01 += static_cast<long long>(dy) * row[dx];
        }
    }
    // atan2 of +0 against a negative m10 is pi, so the range is (-pi, pi].
    return float(std::atan2(double(m01), double(m10)));
}

int binOf(float angle, int bins)
{
    const double pi = 3.14159265358979323846;
    const int bin = int(std::floor((double(angle) + pi) / (2.0 * pi) * bins));
    return ((bin % bins) + bins) % bins;
}

// W centres at once, as GCC vectors of bytes: the same code gives SSE2,
// AVX2 or AVX-512 rows in the wrappers onWidestIsa builds, and single
// pixels at W = 1. Vectors are passed by reference only, so no function's
// calling convention depends on the instruction set.
template <int W>
struct Lanes
{
    typedef std::uint8_t V __attribute__((vector_size(W)));
    typedef std::int8_t S __attribute__((vector_size(W)));
};

template <class V>
inline void loadLanes(V& o_v, const Ipp8u* p)
{
    std::memcpy(&o_v, p, sizeof(V));
}

// v - p and p - v, both saturated at 0.
template <class V>
inline void differences(const V& v, const V& p, V& o_brighter, V& o_darker)
{
    o_brighter = (v > p ? v : p) - p;
    o_darker = p - (v < p ? v : p);
}

template <class V>
inline void lowerTo(V& io_a, const V& b)
{
    io_a = io_a < b ? io_a : b;
}

template <class V>
inline void raiseTo(V& io_a, const V& b)
{
    io_a = io_a > b ? io_a : b;
}

// Every arc of N of the ring's L values per lane: `lower` folds an arc's
// values into one, `raise` the arcs' into o_best (from 0). Runs of 2, 4 and
// 8 are folded around the ring, so that every arc is two of them; L and N
// known, the steps unroll into registers.
template <int L, int N, class V, class Lower, class Raise>
inline void foldArcs(const V* d, V& o_best, Lower lower, Raise raise)
{
    constexpr int K = N >= 16 ? 16 : N >= 8 ? 8 : N >= 4 ? 4 : N >= 2 ? 2 : 1;
    V runs[L];
#pragma GCC unroll 16
    for (int i = 0; i < L; ++i)
        runs[i] = d[i];
#pragma GCC unroll 4
    for (int k = 1; k < K; k *= 2) {
        V wider[L];
#pragma GCC unroll 16
        for (int i = 0; i < L; ++i) {
            wider[i] = runs[i];
            lower(wider[i], runs[(i + k) % L]);
        }
#pragma GCC unroll 16
        for (int i = 0; i < L; ++i)
            runs[i] = wider[i];
    }
    V best = V{};
#pragma GCC unroll 16
    for (int s = 0; s < L; ++s) {
        V arc = runs[s];
        lower(arc, runs[(s + N - K) % L]);
        raise(best, arc);
    }
    o_best = best;
}

// The best arc of N of the ring's L differences: the largest of the arcs'
// smallest differences.
template <int L, int N, class V>
inline void bestArc(const V* d, V& o_best)
{
    foldArcs<L, N>(d, o_best, lowerTo<V>, raiseTo<V>);
}

template <int Bytes>
struct WordLanes
{
    typedef std::uint64_t V __attribute__((vector_size(Bytes)));
};

// Whether any lane of a mask is set, kept in registers.
template <class V>
inline bool anyLane(const V& mask)
{
    if constexpr (sizeof(V) < 8) {
        return mask[0] != 0;
    } else {
        typename WordLanes<sizeof(V)>::V words;
        std::memcpy(&words, &mask, sizeof(V));
        std::uint64_t any = 0;
#pragma GCC unroll 8
        for (unsigned i = 0; i < sizeof(V) / 8; ++i)
            any |= words[i];
        return any != 0;
    }
}

// The segment test of W centres from `centre`: corner lanes 255, others 0,
// into corner; the corners' scores (their best arc's smallest difference -
// 1, the largest whole threshold they pass at) into score; the lanes whose
// brighter arc passes into bright. A corner is bright or dark, never both:
// two arcs longer than half the ring share a pixel. False, with only
// corner and score written, when no lane is a corner. The corners come
// from which ring pixels lie beyond the threshold (signed compares of
// values biased by 128); differences are taken only for a side that has a
// corner.
template <int L, int N, int W>
inline bool segmentTest(const Ipp8u* centre, const std::ptrdiff_t* ringAt, Ipp8u t, Ipp8u* corner, Ipp8u* score,
                        Ipp8u* bright)
{
    using V = typename Lanes<W>::V;
    using S = typename Lanes<W>::S;
    V p, tv = V{} + t;
    loadLanes(p, centre);
    // v > p + t and v < p - t, saturated, as biased bounds.
    const V high = p > V{} + Ipp8u(255 - t) ? V{} + 0xff : p + tv;
    const V low = p < tv ? V{} : p - tv;
    const S highS = S(high ^ 0x80), lowS = S(low ^ 0x80);
    // An arc of more than half the ring holds two neighbouring compass
    // points: they reject most pixels before the whole ring is read.
    S up[4], down[4];
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        V v;
        loadLanes(v, centre + ringAt[i * L / 4]);
        const S vs = S(v ^ 0x80);
        up[i] = vs > highS;
        down[i] = vs < lowS;
    }
    const S candidate = ((up[0] | up[2]) & (up[1] | up[3])) | ((down[0] | down[2]) & (down[1] | down[3]));
    if (!anyLane(candidate)) {
        std::memset(corner, 0, W);
        std::memset(score, 0, W);
        return false;
    }

    // The arcs beyond the threshold, both sides at once: per ring pixel
    // the high nibble set where brighter, the low one where darker.
    V ring[L], beyond[L];
#pragma GCC unroll 16
    for (int i = 0; i < L; ++i) {
        loadLanes(ring[i], centre + ringAt[i]);
        const S vs = S(ring[i] ^ 0x80);
        beyond[i] = (V(vs > highS) & 0xf0) | (V(vs < lowS) & 0x0f);
    }
    V arcs;
    foldArcs<L, N>(beyond, arcs, [](V& io_a, const V& b) { io_a &= b; }, [](V& io_a, const V& b) { io_a |= b; });
    if (!anyLane(arcs)) {
        std::memset(corner, 0, W);
        std::memset(score, 0, W);
        return false;
    }
    // Scores only for a side that has corners.
    V sides[2];
#pragma GCC unroll 2
    for (int side = 0; side < 2; ++side) {
        sides[side] = V{};
        if (anyLane(side == 0 ? arcs & 0xf0 : arcs & 0x0f)) {
            V d[L];
#pragma GCC unroll 16
            for (int i = 0; i < L; ++i) {
                V brighter, darker;
                differences(ring[i], p, brighter, darker);
                d[i] = side == 0 ? brighter : darker;
            }
            bestArc<L, N>(d, sides[side]);
        }
    }
    V best = sides[0];
    raiseTo(best, sides[1]);
    const V mask = arcs != 0 ? V{} + 0xff : V{};
    const V scores = (best - 1) & mask;
    const V isBright = (arcs & 0xf0) != 0 ? V{} + 0xff : V{};
    std::memcpy(corner, &mask, W);
    std::memcpy(score, &scores, W);
    std::memcpy(bright, &isBright, W);
    return true;
}

#ifdef __x86_64__
// The segment test of 64 centres with AVX-512's compare masks, as
// segmentTest, the lanes' bits returned in o_corners and o_bright (a
// brighter corner's bit in both). A lane is a bit of a word here, so the
// arcs fold in whole 64-bit words, a side only where its compass points
// leave a candidate, and the differences are taken only for a side with
// a corner.
template <int L, int N>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2"))) inline bool
segmentTest64(const Ipp8u* centre, const std::ptrdiff_t* ringAt, Ipp8u t, Ipp8u* corner, Ipp8u* score, std::uint64_t& o_corners,
              std::uint64_t& o_bright)
{
    const __m512i p = _mm512_loadu_si512(centre), tv = _mm512_set1_epi8(char(t));
    // v > p + t and v < p - t, saturated: nothing lies above 255 or below 0.
    const __m512i high = _mm512_adds_epu8(p, tv), low = _mm512_subs_epu8(p, tv);
    __m512i ring[L];
    std::uint64_t up[L], down[L];
#pragma GCC unroll 4
    for (int i = 0; i < L; i += L / 4) {
        ring[i] = _mm512_loadu_si512(centre + ringAt[i]);
        up[i] = _mm512_cmpgt_epu8_mask(ring[i], high);
        down[i] = _mm512_cmplt_epu8_mask(ring[i], low);
    }
    const std::uint64_t upCandidates = (up[0] | up[L / 2]) & (up[L / 4] | up[3 * L / 4]);
    const std::uint64_t downCandidates = (down[0] | down[L / 2]) & (down[L / 4] | down[3 * L / 4]);
    o_corners = 0;
    o_bright = 0;
    if ((upCandidates | downCandidates) == 0) {
        _mm512_storeu_si512(corner, _mm512_setzero_si512());
        _mm512_storeu_si512(score, _mm512_setzero_si512());
        return false;
    }
#pragma GCC unroll 16
    for (int i = 0; i < L; ++i) {
        if (i % (L / 4) == 0)
            continue;
        ring[i] = _mm512_loadu_si512(centre + ringAt[i]);
        up[i] = _mm512_cmpgt_epu8_mask(ring[i], high);
        down[i] = _mm512_cmplt_epu8_mask(ring[i], low);
    }
    const auto both = [](std::uint64_t& io_a, const std::uint64_t& b) { io_a &= b; };
    const auto either = [](std::uint64_t& io_a, const std::uint64_t& b) { io_a |= b; };
    std::uint64_t bright = 0, dark = 0;
    if (upCandidates)
        foldArcs<L, N>(up, bright, both, either);
    if (downCandidates)
        foldArcs<L, N>(down, dark, both, either);
    const std::uint64_t corners = bright | dark;
    _mm512_storeu_si512(corner, _mm512_movm_epi8(corners));
    if (corners == 0) {
        _mm512_storeu_si512(score, _mm512_setzero_si512());
        return false;
    }
    using V = Lanes<64>::V;
    V best = V{};
#pragma GCC unroll 2
    for (int side = 0; side < 2; ++side) {
        if ((side == 0 ? bright : dark) == 0)
            continue;
        V d[L];
#pragma GCC unroll 16
        for (int i = 0; i < L; ++i) {
            const __m512i diff = side == 0 ? _mm512_subs_epu8(ring[i], p) : _mm512_subs_epu8(p, ring[i]);
            std::memcpy(&d[i], &diff, 64);
        }
        V arc;
        bestArc<L, N>(d, arc);
        raiseTo(best, arc);
    }
    __m512i b;
    std::memcpy(&b, &best, 64);
    _mm512_storeu_si512(score, _mm512_maskz_sub_epi8(corners, b, _mm512_set1_epi8(1)));
    o_corners = corners;
    o_bright = bright;
    return true;
}
#endif

// Bit i set where lane i of a 0/255 mask of at most 64 lanes is set.
template <int W>
std::uint64_t laneBits(const Ipp8u* lanes)
{
    std::uint64_t bits = 0;
    int i = 0;
#pragma GCC unroll 8
    for (; i + 8 <= W; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, lanes + i, 8);
        // The top bit of each byte, gathered into the top byte.
        bits |= ((word & 0x8080808080808080ull) * 0x0002040810204081ull) >> 56 << i;
    }
    for (; i < W; ++i)
        bits |= std::uint64_t(lanes[i] != 0) << i;
    return bits;
}

// One call per set bit, lowest first.
template <typename Fn>
void forEachBit(std::uint64_t bits, Fn fn)
{
    for (; bits; bits &= bits - 1)
        fn(__builtin_ctzll(bits));
}

// A row out to the image with stores that bypass the cache: the image is
// larger than the cache and read, if at all, after the whole detection.
void streamRow(Ipp8u* dst, const Ipp8u* src, int n)
{
    int i = 0;
#ifdef __SSE2__
    const int head = int((16 - (reinterpret_cast<std::uintptr_t>(dst) & 15)) & 15);
    if (n >= head + 64) {
        std::memcpy(dst, src, size_t(head));
        for (i = head; i + 16 <= n; i += 16)
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    }
#endif
    std::memcpy(dst + i, src + i, size_t(n - i));
}

// Scores of the corners of a row without suppression, or of the rows
// around the one being suppressed: per row a line of scores (-1 where no
// corner, one slot of -1 either side) and the list of its corners' columns.
struct NmsRows
{
    std::int32_t* lines[3];
    int* columns[3];
    int counts[3];
};

struct FastDetection
{
    const Ipp8u* src;
    int srcStep;
    Ipp8u* corner;
    int cornerStep;
    Ipp8u* score;
    int scoreStep;
    IppiSize roi;
    IppiPoint offset;
    IppiFastNSpecTag* spec;
    std::ptrdiff_t ringAt[16];
    int radius, whole;
    float threshold;
    bool sumScore, nms, orientation;
    int x0, x1;
    NmsRows rows;
    // Without suppression: the row being made, marks and scores.
    Ipp8u* rowCorner;
    Ipp8u* rowScore;
    int count = 0;

    // The corners' types of W lanes from column x of row y; other bits stay.
    void setTypes(int x, int y, std::uint64_t corners, std::uint64_t bright)
    {
        const int ix = x + offset.x, shift = ix % 64;
        std::uint64_t* word = spec->typeRow(y + offset.y) + ix / 64;
        word[0] = (word[0] & ~(corners << shift)) | (bright << shift);
        if (shift != 0 && (corners >> (64 - shift)) != 0)
            word[1] = (word[1] & ~(corners >> (64 - shift))) | (bright >> (64 - shift));
    }

    // A corner that stays: its angle and its count.
    void keep(int x, int y)
    {
        // The listing reads angles only with the orientation on.
        if (orientation)
            spec->angles()[static_cast<std::ptrdiff_t>(y + offset.y) * spec->size.width + x + offset.x] =
                centroidAngle(rowAt(src, srcStep, y) + x, srcStep, radius);
        ++count;
    }

    // A corner that stays the suppression: its marks too.
    void emit(int x, int y, std::int32_t s)
    {
        rowAt(corner, cornerStep, y)[x] = 255;
        rowAt(score, scoreStep, y)[x] = Ipp8u(std::min(s, 255));
        keep(x, y);
    }

    std::int32_t sumScoreAt(const Ipp8u* p, int length) const
    {
        double up = 0, down = 0;
        const int c = *p;
        for (int i = 0; i < length; ++i) {
            const int v = p[ringAt[i]];
            if (v > c + whole)
                up += double(v - c) - threshold;
            if (v < c - whole)
                down += double(c - v) - threshold;
        }
        return std::int32_t(std::max(up, down));
    }

    // W centres from column x of row y; the lanes before `from` were seen
    // by the chunk before, which overlaps this one at the row's end.
    template <int L, int N, int W>
    void chunk(int x, int y, int from)
    {
        Ipp8u local[2][W], bright[W];
        // Without suppression the lanes go straight into the row being made.
        Ipp8u* corners = nms ? local[0] : rowCorner + x;
        Ipp8u* scores = nms ? local[1] : rowScore + x;
        const Ipp8u* centre = rowAt(src, srcStep, y) + x;
        std::uint64_t cornerBits = 0, brightBits = 0;
#ifdef __x86_64__
        if constexpr (W == 64) {
            if (!segmentTest64<L, N>(centre, ringAt, Ipp8u(whole), corners, scores, cornerBits, brightBits))
                return;
        } else
#endif
        {
            if (!segmentTest<L, N, W>(centre, ringAt, Ipp8u(whole), corners, scores, bright))
                return;
            cornerBits = laneBits<W>(corners);
            brightBits = laneBits<W>(bright) & cornerBits;
        }
        setTypes(x, y, cornerBits, brightBits);
        // Plain detection only counts what the test wrote.
        if (!nms && !sumScore && !orientation) {
            count += __builtin_popcountll(cornerBits >> from);
            return;
        }
        const int slot = y % 3;
        forEachBit(cornerBits, [&](int i) {
            const int cx = x + i;
            const bool fresh = i >= from;
            const std::int32_t s = sumScore ? sumScoreAt(centre + i, L) : scores[i];
            if (nms) {
                rows.lines[slot][cx + 1] = s;
                if (fresh)
                    rows.columns[slot][rows.counts[slot]++] = cx;
                return;
            }
            // The test wrote the arc score, here and in the lanes the
            // chunk overlaps.
            if (sumScore)
                scores[i] = Ipp8u(std::min(s, 255));
            if (fresh)
                keep(cx, y);
        });
    }

    template <int L, int N, int W>
    void row(int y)
    {
        int x = x0;
        if (x1 - x0 >= W) {
            for (; x + W <= x1; x += W)
                chunk<L, N, W>(x, y, 0);
            if (x < x1)
                chunk<L, N, W>(x1 - W, y, W - (x1 - x));
        } else if constexpr (W > 16) {
            // Narrower rows in narrower chunks.
            row<L, N, W / 2>(y);
        } else {
            for (; x < x1; ++x)
                chunk<L, N, 1>(x, y, 0);
        }
    }

    // A corner of row y stays when its score is >= every neighbour's and
    // > those before it in raster order.
    void suppress(int y)
    {
        const std::int32_t* above = rows.lines[(y + 2) % 3];
        const std::int32_t* here = rows.lines[y % 3];
        const std::int32_t* below = rows.lines[(y + 1) % 3];
        const int* columns = rows.columns[y % 3];
        for (int i = 0; i < rows.counts[y % 3]; ++i) {
            const int x = columns[i];
            const std::int32_t s = here[x + 1];
            if (s > above[x] && s > above[x + 1] && s > above[x + 2] && s > here[x] && s >= here[x + 2] && s >= below[x]
                && s >= below[x + 1] && s >= below[x + 2])
                emit(x, y, s);
        }
    }

    // Row y's slot holds nothing again.
    void clearSlot(int y)
    {
        const int slot = y % 3;
        for (int i = 0; i < rows.counts[slot]; ++i)
            rows.lines[slot][rows.columns[slot][i] + 1] = -1;
        rows.counts[slot] = 0;
    }

    template <int L, int N, int W>
    void run(int y0, int y1)
    {
        for (int y = y0; y <= y1; ++y) {
            if (nms)
                clearSlot(y);
            if (y < y1)
                row<L, N, W>(y);
            if (nms && y > y0)
                suppress(y - 1);
            if (!nms && y < y1) {
                streamRow(rowAt(corner, cornerStep, y), rowCorner, roi.width);
                streamRow(rowAt(score, scoreStep, y), rowScore, roi.width);
            }
        }
    }
};

// The detection for each ring and arc length the kit takes (N in (L/2, L]).
template <int W, int L, int N = L / 2 + 1>
void runRing(FastDetection& job, int n, int y0, int y1)
{
    if constexpr (N < L) {
        if (n != N)
            return runRing<W, L, N + 1>(job, n, y0, y1);
    }
    job.run<L, N, W>(y0, y1);
}

template <int W>
void runRing(FastDetection& job, int length, int n, int y0, int y1)
{
    if (length == 8)
        runRing<W, 8>(job, n, y0, y1);
    else if (length == 12)
        runRing<W, 12>(job, n, y0, y1);
    else
        runRing<W, 16>(job, n, y0, y1);
}

// Bytes of the suppression's rows for a region width.
long long nmsBytes(int width) { return 3 * nbh::alignUp((static_cast<long long>(width) + 2) * 4) + 3 * nbh::alignUp(static_cast<long long>(width) * 4); }

// The suppression's rows, then the row of marks and the row of scores.
long long fastBufferBytes(int width) { return nmsBytes(width) + 2 * nbh::alignUp(width); }

NmsRows nmsRowsIn(Ipp8u* buffer, int width)
{
    NmsRows rows{};
    unsigned char* at = nbh::aligned(buffer);
    const long long line = nbh::alignUp((static_cast<long long>(width) + 2) * 4), list = nbh::alignUp(static_cast<long long>(width) * 4);
    for (int i = 0; i < 3; ++i) {
        rows.lines[i] = reinterpret_cast<std::int32_t*>(at + i * line);
        std::fill(rows.lines[i], rows.lines[i] + width + 2, -1);
        rows.columns[i] = reinterpret_cast<int*>(at + 3 * line + i * list);
    }
    return rows;
}

} // namespace

IppStatus ippiFastNGetSize(IppiSize srcSize, int circleRadius, int N, int orientationBins, int option, IppDataType dataType,
                           int nChannels, int* pSpecSize)
{
    if (!pSpecSize)
        return ippStsNullPtrErr;
    *pSpecSize = 0;
    if (IppStatus st = checkFastArgs(srcSize, circleRadius, N, orientationBins, option, dataType, nChannels))
        return st;
    return nbh::answerSize(specBytes(srcSize), pSpecSize);
}

IppStatus ippiFastNInit(IppiSize srcSize, int circleRadius, int N, int orientationBins, int option, Ipp32f threshold,
                        IppDataType dataType, int nChannels, IppiFastNSpec* pSpec)
{
    if (!pSpec)
        return ippStsNullPtrErr;
    if (IppStatus st = checkFastArgs(srcSize, circleRadius, N, orientationBins, option, dataType, nChannels))
        return st;
    if (!(threshold >= 0.0f) || std::isinf(threshold))
        return ippStsBadArgErr;
    if (specBytes(srcSize) + nbh::kAlign > INT_MAX)
        return ippStsSizeErr;
    new (pSpec) IppiFastNSpecTag{kFastMagic, srcSize, circleRadius, N, orientationBins, option, threshold,
                                 IppiPoint{0, 0}, IppiSize{0, 0}};
    return ippStsNoErr;
}

IppStatus ippiFastNGetBufferSize(IppiFastNSpec* pSpec, IppiSize dstRoiSize, int* pBufSize)
{
    if (!pBufSize || !pSpec)
        return ippStsNullPtrErr;
    *pBufSize = 0;
    if (!specValid(pSpec))
        return ippStsContextMatchErr;
    if (dstRoiSize.width <= 0 || dstRoiSize.height <= 0)
        return ippStsSizeErr;
    return nbh::answerSize(fastBufferBytes(dstRoiSize.width), pBufSize);
}

IppStatus ippiFastN_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDstCorner, int dstCornerStep, Ipp8u* pDstScore, int dstScoreStep,
                           int* pNumCorner, IppiPoint offset, IppiSize roi, IppiFastNSpec* pSpec, Ipp8u* pBuffer)
{
    if (anyNull(pSrc, pDstCorner, pDstScore, pNumCorner, pBuffer) || !pSpec)
        return ippStsNullPtrErr;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!specValid(pSpec))
        return ippStsContextMatchErr;
    IppiFastNSpecTag& spec = *pSpec;
    if (offset.x < 0 || offset.y < 0 || offset.x + static_cast<long long>(roi.width) > spec.size.width
        || offset.y + static_cast<long long>(roi.height) > spec.size.height)
        return ippStsSizeErr;
    if (!stepHolds(srcStep, roi, 1) || !stepHolds(dstCornerStep, roi, 1) || !stepHolds(dstScoreStep, roi, 1))
        return ippStsStepErr;

    const int r = spec.radius;
    const int length = ringLength(r);
    const Offset* ring = ringOf(r);
    const float t = spec.threshold;
    FastDetection job{};
    job.src = pSrc;
    job.srcStep = srcStep;
    job.corner = pDstCorner;
    job.cornerStep = dstCornerStep;
    job.score = pDstScore;
    job.scoreStep = dstScoreStep;
    job.roi = roi;
    job.offset = offset;
    job.spec = &spec;
    for (int i = 0; i < length; ++i)
        job.ringAt[i] = static_cast<std::ptrdiff_t>(ring[i].dy) * srcStep + ring[i].dx;
    job.radius = r;
    // The pixels are whole numbers: v > p + t is v > p + floor(t), and
    // nothing passes from 255 on.
    job.whole = t >= 255.0f ? 255 : int(std::floor(t));
    job.threshold = t;
    job.sumScore = (spec.option & IPP_FASTN_SCORE_MODE0) != 0;
    job.nms = (spec.option & IPP_FASTN_NMS) != 0;
    job.orientation = (spec.option & IPP_FASTN_ORIENTATION) != 0;
    // Image coordinates that may hold corners, as region columns and rows.
    job.x0 = std::max(0, r - offset.x);
    job.x1 = std::min(roi.width, spec.size.width - r - offset.x);
    const int y0 = std::max(0, r - offset.y), y1 = std::min(roi.height, spec.size.height - r - offset.y);

    // Suppression emits only the corners that stay, so it starts from
    // blank images; without it the rows that may hold corners are made
    // whole in the buffer and streamed out.
    const bool detects = job.whole < 255 && job.x0 < job.x1 && y0 < y1;
    for (int y = 0; y < roi.height; ++y) {
        if (!job.nms && detects && y >= y0 && y < y1)
            continue;
        Ipp8u* corner = rowAt(pDstCorner, dstCornerStep, y);
        Ipp8u* score = rowAt(pDstScore, dstScoreStep, y);
        std::fill(corner, corner + roi.width, Ipp8u(0));
        std::fill(score, score + roi.width, Ipp8u(0));
    }
    if (detects) {
        if (job.nms) {
            job.rows = nmsRowsIn(pBuffer, roi.width);
        } else {
            // The frame's columns stay 0; the chunks write the rest of every row.
            job.rowCorner = nbh::aligned(pBuffer) + nmsBytes(roi.width);
            job.rowScore = job.rowCorner + nbh::alignUp(roi.width);
            std::fill(job.rowCorner, job.rowCorner + roi.width, Ipp8u(0));
            std::fill(job.rowScore, job.rowScore + roi.width, Ipp8u(0));
        }
        // 64 lanes where AVX-512's compare masks are: a lane is then a bit,
        // and the arcs of 64 centres fold in a few word operations.
        auto body = [&](auto isa) {
            constexpr int W = decltype(isa)::value == Isa::Baseline ? 16 : decltype(isa)::value == Isa::Avx2 ? 32 : 64;
            runRing<W>(job, length, spec.n, y0, y1);
        };
        onWidestIsa(body);
#ifdef __SSE2__
        // The streamed rows are seen by whatever reads the images next.
        _mm_sfence();
#endif
    }
    spec.offset = offset;
    spec.roi = roi;
    *pNumCorner = job.count;
    return ippStsNoErr;
}

IppStatus ippiFastN2DToVec_8u(const Ipp8u* pSrcCorner, int srcCornerStep, const Ipp8u* pSrcScore, int srcScoreStep, IppiCornerFastN* pDst,
                              IppiSize roi, int maxLen, int* pNumCorners, IppiFastNSpec* pSpec)
{
    if (anyNull(pSrcCorner, pSrcScore, pNumCorners) || !pDst || !pSpec)
        return ippStsNullPtrErr;
    *pNumCorners = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!specValid(pSpec))
        return ippStsContextMatchErr;
    const IppiFastNSpecTag& spec = *pSpec;
    if (roi.width > spec.roi.width || roi.height > spec.roi.height)
        return ippStsSizeErr;
    if (maxLen < 0)
        return ippStsBadArgErr;
    if (!stepHolds(srcCornerStep, roi, 1) || !stepHolds(srcScoreStep, roi, 1))
        return ippStsStepErr;
    const bool orientation = (spec.option & IPP_FASTN_ORIENTATION) != 0;
    int written = 0;
    for (int y = 0; y < roi.height && written < maxLen; ++y) {
        const Ipp8u* corner = rowAt(pSrcCorner, srcCornerStep, y);
        const Ipp8u* score = rowAt(pSrcScore, srcScoreStep, y);
        for (int x = 0; x < roi.width && written < maxLen; ++x) {
            if (!corner[x])
                continue;
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y + spec.offset.y) * spec.size.width + x + spec.offset.x;
            const float angle = orientation ? pSpec->angles()[at] : 0.0f;
            pDst[written++] = IppiCornerFastN{x, y, pSpec->typeAt(x + spec.offset.x, y + spec.offset.y),
                                              orientation ? binOf(angle, spec.bins) : 0, angle, float(score[x])};
        }
    }
    *pNumCorners = written;
    return ippStsNoErr;
}

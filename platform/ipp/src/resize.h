#ifndef IPP_SRC_RESIZE_H
#define IPP_SRC_RESIZE_H

// Resize family. The specification carries the method and, for the methods
// written here, the taps of every target column and row: source indices
// already clamped to the image (the edge repeats) and their weights. Linear
// and Super go to cv::resize, which replicates the edge itself. A separable
// pass filters the source rows a target row needs into a ring of rows in
// the work buffer, so no call allocates.
#include "geometry.h"
#include "offgrid.h"
#include "resizeRows.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>

struct IppiResizeSpec_32f
{
    std::uint32_t magic;
    IppiSize src;
    IppiSize dst;
    int method;       // IppiInterpolationType
    int antialiasing; // 0 or 1
    int tapsX;
    int tapsY;
    // Then, for Nearest, the source column of every target column and the
    // source row of every target row; for Cubic, Lanczos and antialiasing,
    // tapsX indices and weights per column, then tapsY per row.
};

namespace ippkit {
namespace resize {

constexpr std::uint32_t kMagic = 0x52535a31u;
constexpr int kMaxLobes = 3;

inline bool written(int method, int antialiasing)
{
    return antialiasing || method == ippCubic || method == ippLanczos;
}

inline double radiusOf(int method, int lobes)
{
    switch (method) {
    case ippCubic: return 2.0;
    case ippLanczos: return lobes;
    default: return 1.0;
    }
}

// Reduction factor of a side when antialiasing, else 1.
inline double stretchOf(int src, int dst, int antialiasing)
{
    const double s = double(src) / double(dst);
    return antialiasing && s > 1.0 ? s : 1.0;
}

// Unstretched, the support of 2 r whole taps; stretched, one more for the
// rounding of the factor.
inline int tapsOf(double radius, double stretch)
{
    return stretch == 1.0 ? int(2.0 * radius) : int(std::floor(2.0 * radius * stretch)) + 2;
}

inline int tapsOf(int src, int dst, int method, int antialiasing, int lobes)
{
    return tapsOf(radiusOf(method, lobes), stretchOf(src, dst, antialiasing));
}

inline std::size_t headerBytes() { return (sizeof(IppiResizeSpec_32f) + 15) / 16 * 16; }

inline long long tableBytes(IppiSize dst, int tapsX, int tapsY)
{
    return (static_cast<long long>(dst.width) * tapsX + static_cast<long long>(dst.height) * tapsY)
           * static_cast<long long>(sizeof(int) + sizeof(float));
}

inline IppStatus getSize(IppiSize src, IppiSize dst, IppiInterpolationType interpolation, Ipp32u antialiasing,
                         int* specSize, int* initSize)
{
    if (anyNull(specSize, initSize))
        return ippStsNullPtrErr;
    if (interpolation != ippNearest && interpolation != ippLinear && interpolation != ippCubic
        && interpolation != ippLanczos && interpolation != ippSuper)
        return ippStsInterpolationErr;
    if (antialiasing > 1 || (antialiasing && (interpolation == ippNearest || interpolation == ippSuper)))
        return ippStsInterpolationErr;
    if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0)
        return ippStsSizeErr;
    if (interpolation == ippSuper && (dst.width > src.width || dst.height > src.height))
        return ippStsSizeErr;
    long long bytes = static_cast<long long>(headerBytes());
    if (written(interpolation, int(antialiasing)))
        bytes += tableBytes(dst, tapsOf(src.width, dst.width, interpolation, int(antialiasing), kMaxLobes),
                            tapsOf(src.height, dst.height, interpolation, int(antialiasing), kMaxLobes));
    else if (interpolation == ippNearest)
        bytes += (static_cast<long long>(dst.width) + dst.height) * static_cast<long long>(sizeof(int));
    if (bytes > std::numeric_limits<int>::max())
        return ippStsSizeErr;
    *specSize = int(bytes);
    *initSize = 0;
    return ippStsNoErr;
}

inline int* indicesX(IppiResizeSpec_32f* spec)
{
    return reinterpret_cast<int*>(reinterpret_cast<unsigned char*>(spec) + headerBytes());
}
inline const int* indicesX(const IppiResizeSpec_32f* spec)
{
    return reinterpret_cast<const int*>(reinterpret_cast<const unsigned char*>(spec) + headerBytes());
}

// The taps of one axis: tap k of target position i reads source index
// idx[i * taps + k] with weight w[i * taps + k].
struct Axis
{
    const int* idx;
    const float* w;
    int taps;
};

inline Axis axisX(const IppiResizeSpec_32f* spec)
{
    const int* idx = indicesX(spec);
    const std::size_t n = std::size_t(spec->dst.width) * spec->tapsX;
    return Axis{idx, reinterpret_cast<const float*>(idx + n), spec->tapsX};
}

inline Axis axisY(const IppiResizeSpec_32f* spec)
{
    const Axis x = axisX(spec);
    const std::size_t n = std::size_t(spec->dst.width) * spec->tapsX;
    const int* idx = reinterpret_cast<const int*>(x.w + n);
    const std::size_t m = std::size_t(spec->dst.height) * spec->tapsY;
    return Axis{idx, reinterpret_cast<const float*>(idx + m), spec->tapsY};
}

template <typename Kernel>
void fillAxis(int* idx, float* w, int src, int dst, int taps, double radius, double stretch, bool normalise, Kernel kernel)
{
    const double scale = double(src) / double(dst);
    for (int i = 0; i < dst; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int first = int(std::floor(centre - radius * stretch)) + 1;
        double sum = 0.0;
        for (int k = 0; k < taps; ++k) {
            const int at = first + k;
            idx[std::size_t(i) * taps + k] = std::min(std::max(at, 0), src - 1);
            sum += kernel((at - centre) / stretch);
        }
        const double norm = normalise && sum != 0.0 ? 1.0 / sum : 1.0;
        for (int k = 0; k < taps; ++k)
            w[std::size_t(i) * taps + k] = float(kernel((first + k - centre) / stretch) * norm);
    }
}

template <typename Kernel>
IppStatus initWritten(IppiSize src, IppiSize dst, int method, int antialiasing, IppiResizeSpec_32f* spec,
                      bool normalise, double radius, Kernel kernel)
{
    if (!spec)
        return ippStsNullPtrErr;
    if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0)
        return ippStsSizeErr;
    const double sx = stretchOf(src.width, dst.width, antialiasing), sy = stretchOf(src.height, dst.height, antialiasing);
    spec->magic = kMagic;
    spec->src = src;
    spec->dst = dst;
    spec->method = method;
    spec->antialiasing = antialiasing;
    spec->tapsX = tapsOf(radius, sx);
    spec->tapsY = tapsOf(radius, sy);
    int* ix = indicesX(spec);
    float* wx = reinterpret_cast<float*>(ix + std::size_t(dst.width) * spec->tapsX);
    int* iy = reinterpret_cast<int*>(wx + std::size_t(dst.width) * spec->tapsX);
    float* wy = reinterpret_cast<float*>(iy + std::size_t(dst.height) * spec->tapsY);
    normalise = normalise || antialiasing;
    fillAxis(ix, wx, src.width, dst.width, spec->tapsX, radius, sx, normalise, kernel);
    fillAxis(iy, wy, src.height, dst.height, spec->tapsY, radius, sy, normalise, kernel);
    return ippStsNoErr;
}

// floor((i + 0.5) * src / dst) in exact integers, (2i + 1) * src / (2 dst),
// clamped to src - 1; the quotient and remainder are carried from one i to
// the next instead of dividing each time.
inline void nearestIndices(int* idx, int src, int dst)
{
    const long long den = 2LL * dst, stepQ = 2LL * src / den, stepR = 2LL * src % den;
    long long q = src / den, r = src % den;
    for (int i = 0; i < dst; ++i) {
        idx[i] = int(std::min<long long>(q, src - 1));
        q += stepQ;
        r += stepR;
        if (r >= den) {
            r -= den;
            ++q;
        }
    }
}

inline IppStatus initPlain(IppiSize src, IppiSize dst, int method, IppiResizeSpec_32f* spec)
{
    if (!spec)
        return ippStsNullPtrErr;
    if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0)
        return ippStsSizeErr;
    if (method == ippSuper && (dst.width > src.width || dst.height > src.height))
        return ippStsSizeErr;
    spec->magic = kMagic;
    spec->src = src;
    spec->dst = dst;
    spec->method = method;
    spec->antialiasing = 0;
    spec->tapsX = spec->tapsY = 0;
    if (method == ippNearest) {
        int* ix = indicesX(spec);
        nearestIndices(ix, src.width, dst.width);
        nearestIndices(ix + dst.width, src.height, dst.height);
    }
    return ippStsNoErr;
}

inline IppStatus initCubic(IppiSize src, IppiSize dst, Ipp32f b, Ipp32f c, int antialiasing, IppiResizeSpec_32f* spec)
{
    if (!std::isfinite(b) || !std::isfinite(c))
        return ippStsBadArgErr;
    const double vb = b, vc = c;
    return initWritten(src, dst, ippCubic, antialiasing, spec, false, 2.0,
                       [vb, vc](double t) { return geometry::cubicBC(t, vb, vc); });
}

inline IppStatus initLanczos(IppiSize src, IppiSize dst, Ipp32u lobes, int antialiasing, IppiResizeSpec_32f* spec)
{
    if (lobes != 2 && lobes != 3)
        return ippStsBadArgErr;
    const int n = int(lobes);
    return initWritten(src, dst, ippLanczos, antialiasing, spec, true, n,
                       [n](double t) { return geometry::lanczos(t, n); });
}

inline IppStatus initLinearAntialiasing(IppiSize src, IppiSize dst, IppiResizeSpec_32f* spec)
{
    return initWritten(src, dst, ippLinear, 1, spec, true, 1.0, geometry::triangle);
}

// The work buffer of the written methods: tapsY filtered rows in a ring
// (each with a vector of slack), the source row as floats, the row each
// ring slot holds, the ring rows of one target row and, for one channel,
// the column taps by blocks of eight. Nearest keeps the shuffles of its
// rows of one to three bytes or the blocks of its four-byte rows there.
// Offsets in bytes from the buffer's first 32-byte boundary.
struct WorkLayout
{
    long long ring, source, held, lines, blockIdx, blockW, total;
    long long rowFloats; // one ring row
};

inline WorkLayout layoutOf(const IppiResizeSpec_32f* spec, int channels)
{
    WorkLayout l{};
    long long at = 0;
    auto take = [&at](long long bytes) {
        const long long o = at;
        at += (bytes + 31) / 32 * 32;
        return o;
    };
    const long long f = static_cast<long long>(sizeof(float));
    if (!written(spec->method, spec->antialiasing)) {
        // The shuffles of pixels of one to three bytes (blocks of 5 pixels
        // or more) or the blocks of four-byte ones (8 pixels).
        if (spec->method == ippNearest)
            l.blockIdx = take(static_cast<long long>(spec->dst.width / 5 + 1)
                              * static_cast<long long>(std::max(sizeof(ColumnBlock), sizeof(ShuffleBlock))));
        l.total = at + 32;
        return l;
    }
    l.rowFloats = static_cast<long long>(spec->dst.width) * channels + 8;
    const long long blocks = channels == 1 ? spec->dst.width / 8 : 0;
    l.ring = take(static_cast<long long>(spec->tapsY) * l.rowFloats * f);
    l.source = take((static_cast<long long>(spec->src.width) * channels + 32) * f);
    l.held = take(static_cast<long long>(spec->tapsY) * static_cast<long long>(sizeof(int)));
    l.lines = take(static_cast<long long>(spec->tapsY) * static_cast<long long>(sizeof(float*)));
    l.blockIdx = take(blocks * static_cast<long long>(sizeof(ColumnBlock)));
    l.blockW = take(blocks * 8 * spec->tapsX * f);
    l.total = at + 32;
    return l;
}

template <typename P>
inline P* partOf(Ipp8u* buffer, long long offset)
{
    const std::uintptr_t aligned = (reinterpret_cast<std::uintptr_t>(buffer) + 31) / 32 * 32;
    return reinterpret_cast<P*>(aligned + std::uintptr_t(offset));
}

inline IppStatus getBufferSize(const IppiResizeSpec_32f* spec, IppiSize dst, Ipp32u channels, int* size)
{
    if (anyNull(spec, size))
        return ippStsNullPtrErr;
    if (spec->magic != kMagic)
        return ippStsContextMatchErr;
    if (channels != 1 && channels != 3 && channels != 4)
        return ippStsBadArgErr;
    if (dst.width <= 0 || dst.height <= 0)
        return ippStsSizeErr;
    const long long bytes = layoutOf(spec, int(channels)).total;
    if (bytes > std::numeric_limits<int>::max())
        return ippStsSizeErr;
    *size = int(bytes);
    return ippStsNoErr;
}

// The resize's common checks; `kind` is the method the primitive does (0
// for the antialiasing primitive, which takes any of its specifications).
template <typename T, int Channels>
IppStatus checkCall(const T* src, int srcStep, const T* dst, int dstStep, IppiPoint offset, IppiSize size,
                    const IppiResizeSpec_32f* spec, int kind)
{
    if (IppStatus st = checkImage(size, src, dst, spec))
        return st;
    if (spec->magic != kMagic)
        return ippStsContextMatchErr;
    if (kind ? (spec->method != kind || spec->antialiasing) : !spec->antialiasing)
        return ippStsContextMatchErr;
    if (offset.x != 0 || offset.y != 0 || size.width != spec->dst.width || size.height != spec->dst.height)
        return ippStsSizeErr;
    if (!stepHolds(srcStep, spec->src, Channels * int(sizeof(T))) || !stepHolds(dstStep, size, Channels * int(sizeof(T))))
        return ippStsStepErr;
    return ippStsNoErr;
}

// Whether the images' rows lie on the element grid, as OpenCV's headers and
// the rows below take them; the others go through aligned copies.
template <typename T>
bool onTheGrid(const T* src, int srcStep, const T* dst, int dstStep)
{
    return rowsOnGrid(src, srcStep) && rowsOnGrid(dst, dstStep);
}

template <typename T, int Channels, typename Call>
IppStatus viaCopies(const T* src, int srcStep, T* dst, int dstStep, const IppiResizeSpec_32f* spec, Call call)
{
    return onAlignedCopies(src, srcStep, Channels, spec->src, Around{0, 0, 0, 0}, dst, dstStep, Channels, spec->dst, call);
}

// One target row of Nearest; the wide rows first where the pixel is one to
// four bytes (`blocks`: the row's shuffles or word blocks, or null).
template <typename T, int Channels>
void nearestRow(const T* from, T* to, const int* ix, int width, const void* blocks, bool wide)
{
    struct Pixel
    {
        T v[Channels];
    };
    constexpr int bytes = int(sizeof(Pixel));
    int x = 0;
#ifdef __x86_64__
    if constexpr (bytes < 4) {
        if (wide && blocks)
            x = nearestShuffledAvx2<bytes>(reinterpret_cast<const Ipp8u*>(from), reinterpret_cast<Ipp8u*>(to),
                                           static_cast<const ShuffleBlock*>(blocks), width / shufflePixels<bytes>());
    } else if constexpr (bytes == 4) {
        if (wide && blocks)
            x = nearestWordsAvx2(from, to, static_cast<const ColumnBlock*>(blocks), width / 8);
    }
#else
    (void)blocks;
    (void)wide;
#endif
    const Pixel* f = reinterpret_cast<const Pixel*>(from);
    Pixel* t = reinterpret_cast<Pixel*>(to);
    for (; x < width; ++x)
        t[x] = f[ix[x]];
}

template <typename T, int Channels>
void nearest(const T* src, int srcStep, T* dst, int dstStep, const IppiResizeSpec_32f* spec, Ipp8u* buffer, bool wide)
{
    constexpr int bytes = int(sizeof(T)) * Channels;
    const int* ix = indicesX(spec);
    const int* iy = ix + spec->dst.width;
    const int width = spec->dst.width;
    const std::size_t rowBytes = std::size_t(bytes) * std::size_t(width);
    void* blocks = nullptr;
    if (wide && buffer && bytes <= 4) {
        blocks = partOf<void>(buffer, layoutOf(spec, Channels).blockIdx);
        if constexpr (bytes < 4)
            fillShuffles<bytes>(static_cast<ShuffleBlock*>(blocks), ix, width, spec->src.width);
        else
            fillWordBlocks(static_cast<ColumnBlock*>(blocks), ix, width, spec->src.width);
    }
    for (int y = 0; y < spec->dst.height; ++y) {
        T* to = rowAt(dst, dstStep, y);
        // A repeated source row is the row above once more.
        if (y > 0 && iy[y] == iy[y - 1]) {
            std::memcpy(to, rowAt(dst, dstStep, y - 1), rowBytes);
            continue;
        }
        nearestRow<T, Channels>(rowAt(src, srcStep, iy[y]), to, ix, width, blocks, wide);
    }
}

// Sums of integer data rounded to nearest with ties to even and saturated,
// in a form the row loops vectorise; float data as it is.
template <typename T>
inline T fromSum(float v)
{
    if constexpr (std::is_floating_point<T>::value) {
        return static_cast<T>(v);
    } else {
        const float lo = float(std::numeric_limits<T>::lowest()), hi = float(std::numeric_limits<T>::max());
        v = v > lo ? (v < hi ? v : hi) : lo;
        return static_cast<T>((v + 12582912.0f) - 12582912.0f);
    }
}

// One source row filtered to the target columns, with the taps known at
// compile time where they are the common ones.
template <int Channels, int Taps>
void horizontal(const float* from, float* line, const Axis& ax, int width)
{
    const int taps = Taps ? Taps : ax.taps;
    for (int x = 0; x < width; ++x) {
        const int* idx = ax.idx + std::size_t(x) * taps;
        const float* wx = ax.w + std::size_t(x) * taps;
        float acc[Channels] = {};
        for (int t = 0; t < taps; ++t) {
            const float* p = from + idx[t] * Channels;
            for (int c = 0; c < Channels; ++c)
                acc[c] += wx[t] * p[c];
        }
        for (int c = 0; c < Channels; ++c)
            line[x * Channels + c] = acc[c];
    }
}

// One source row, as floats in `from`, filtered to the target columns.
template <int Channels>
void filterRow(const float* from, float* line, const Axis& ax, int width, const ColumnBlocks& blocks, bool wide)
{
    int x = 0;
#ifdef __x86_64__
    if (wide && Channels == 1) {
        // Blocks the permutes cannot take (the edges) go column by column.
        for (int b = 0; b < width / 8;) {
            b = horizontal1Avx2(from, line, blocks, ax.taps, width / 8, b);
            if (b < width / 8) {
                horizontal<1, 0>(from, line + b * 8, Axis{ax.idx + std::size_t(b) * 8 * ax.taps, ax.w + std::size_t(b) * 8 * ax.taps, ax.taps}, 8);
                ++b;
            }
        }
        x = width / 8 * 8;
    } else if (wide) {
        x = horizontalPixelsAvx2<Channels>(from, line, ax.idx, ax.w, ax.taps, width);
    }
#else
    (void)blocks;
    (void)wide;
#endif
    if (x == width)
        return;
    const Axis rest = {ax.idx + std::size_t(x) * ax.taps, ax.w + std::size_t(x) * ax.taps, ax.taps};
    float* out = line + std::size_t(x) * Channels;
    if (ax.taps == 4)
        horizontal<Channels, 4>(from, out, rest, width - x);
    else if (ax.taps == 6)
        horizontal<Channels, 6>(from, out, rest, width - x);
    else
        horizontal<Channels, 0>(from, out, rest, width - x);
}

// The weighted sum of the ring rows `lines` as one target row.
template <typename T>
void sumRows(const float* const* lines, const float* w, int taps, T* to, int width, bool wide)
{
    int i = 0;
#ifdef __x86_64__
    if (wide)
        i = verticalAvx2<T>(lines, w, taps, to, width);
#else
    (void)wide;
#endif
#pragma omp simd
    for (int j = i; j < width; ++j) {
        float sum = 0.0f;
        for (int k = 0; k < taps; ++k)
            sum += w[k] * lines[k][j];
        to[j] = fromSum<T>(sum);
    }
}

template <typename T, int Channels>
void separable(const T* src, int srcStep, T* dst, int dstStep, const IppiResizeSpec_32f* spec, Ipp8u* buffer, bool wide)
{
    const Axis ax = axisX(spec), ay = axisY(spec);
    const WorkLayout layout = layoutOf(spec, Channels);
    const int width = spec->dst.width * Channels;
    const int srcWidth = spec->src.width * Channels;
    float* ring = partOf<float>(buffer, layout.ring);
    float* source = partOf<float>(buffer, layout.source);
    int* held = partOf<int>(buffer, layout.held);
    const float** lines = partOf<const float*>(buffer, layout.lines);
    const ColumnBlocks blocks = {partOf<ColumnBlock>(buffer, layout.blockIdx), partOf<float>(buffer, layout.blockW)};
    if (wide && Channels == 1)
        fillBlocks(blocks, ax.idx, ax.w, ax.taps, spec->dst.width / 8, srcWidth);
    std::fill(held, held + ay.taps, -1);
    for (int y = 0; y < spec->dst.height; ++y) {
        for (int k = 0; k < ay.taps; ++k) {
            const int r = ay.idx[std::size_t(y) * ay.taps + k];
            const int slot = r % ay.taps;
            float* line = ring + std::size_t(slot) * std::size_t(layout.rowFloats);
            if (held[slot] != r) {
                const T* from = rowAt(src, srcStep, r);
#pragma omp simd
                for (int i = 0; i < srcWidth; ++i)
                    source[i] = float(from[i]);
                filterRow<Channels>(source, line, ax, spec->dst.width, blocks, wide);
                held[slot] = r;
            }
            lines[k] = line;
        }
        sumRows<T>(lines, ay.w + std::size_t(y) * ay.taps, ay.taps, rowAt(dst, dstStep, y), width, wide);
    }
}

template <typename T, int Channels>
IppStatus resizeNearest(const T* src, Ipp32s srcStep, T* dst, Ipp32s dstStep, IppiPoint offset, IppiSize size,
                        const IppiResizeSpec_32f* spec, Ipp8u* buffer)
{
    if (IppStatus st = checkCall<T, Channels>(src, srcStep, dst, dstStep, offset, size, spec, ippNearest))
        return st;
    if (!onTheGrid(src, srcStep, dst, dstStep))
        return viaCopies<T, Channels>(src, srcStep, dst, dstStep, spec, [&](const T* s, int ss, T* d, int ds) {
            return resizeNearest<T, Channels>(s, ss, d, ds, offset, size, spec, buffer);
        });
    nearest<T, Channels>(src, srcStep, dst, dstStep, spec, buffer, widestIsa() != Isa::Baseline);
    return ippStsNoErr;
}

template <typename T, int Channels>
IppStatus resizeOpenCv(const T* src, int srcStep, T* dst, int dstStep, const IppiResizeSpec_32f* spec, int flag)
{
    const cv::Mat s = geometry::matOf<T, Channels>(src, srcStep, spec->src);
    cv::Mat d = geometry::matOf<T, Channels>(dst, dstStep, spec->dst);
    cv::resize(s, d, d.size(), 0.0, 0.0, flag);
    return ippStsNoErr;
}

template <typename T, int Channels>
IppStatus resizeSuper(const T* src, Ipp32s srcStep, T* dst, Ipp32s dstStep, IppiPoint offset, IppiSize size,
                      const IppiResizeSpec_32f* spec, Ipp8u*)
{
    if (IppStatus st = checkCall<T, Channels>(src, srcStep, dst, dstStep, offset, size, spec, ippSuper))
        return st;
    if (!onTheGrid(src, srcStep, dst, dstStep))
        return viaCopies<T, Channels>(src, srcStep, dst, dstStep, spec, [&](const T* s, int ss, T* d, int ds) {
            return resizeOpenCv<T, Channels>(s, ss, d, ds, spec, cv::INTER_AREA);
        });
    return resizeOpenCv<T, Channels>(src, srcStep, dst, dstStep, spec, cv::INTER_AREA);
}

template <typename T, int Channels>
IppStatus resizeBordered(const T* src, Ipp32s srcStep, T* dst, Ipp32s dstStep, IppiPoint offset, IppiSize size,
                         IppiBorderType border, const IppiResizeSpec_32f* spec, Ipp8u* buffer, int kind)
{
    if (IppStatus st = checkCall<T, Channels>(src, srcStep, dst, dstStep, offset, size, spec, kind))
        return st;
    if (border != ippBorderRepl)
        return ippStsBorderErr;
    if (!onTheGrid(src, srcStep, dst, dstStep))
        return viaCopies<T, Channels>(src, srcStep, dst, dstStep, spec, [&](const T* s, int ss, T* d, int ds) {
            return resizeBordered<T, Channels>(s, ss, d, ds, offset, size, border, spec, buffer, kind);
        });
    if (!written(spec->method, spec->antialiasing))
        return resizeOpenCv<T, Channels>(src, srcStep, dst, dstStep, spec, cv::INTER_LINEAR);
    if (!buffer)
        return ippStsNullPtrErr;
    separable<T, Channels>(src, srcStep, dst, dstStep, spec, buffer, widestIsa() != Isa::Baseline);
    return ippStsNoErr;
}

} // namespace resize
} // namespace ippkit

#endif

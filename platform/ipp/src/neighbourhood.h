#ifndef IPP_SRC_NEIGHBOURHOOD_H
#define IPP_SRC_NEIGHBOURHOOD_H

// The neighbourhood families' common ground: the border rules, the padded
// copy of the source that every bordered filter reads, and the work-buffer
// layout behind the size queries. A filter reads pixel (x + i, y + j) of
// the padded plane for mask element (i, j) of output pixel (x, y), so the
// loops never test a border.
#include "image.h"

#include <ipp/ippi.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace ippkit {
namespace nbh {

constexpr int kInMemFlags = ippBorderInMemTop | ippBorderInMemBottom;

// The rule without the in-memory flags, or -1 for a code we do not know.
inline int ruleOf(int border)
{
    if (border & ~(kInMemFlags | 0x7))
        return -1;
    const int rule = border & 0x7;
    return rule == ippBorderConst || rule == ippBorderRepl || rule == ippBorderMirror || rule == ippBorderMirrorR ? rule : -1;
}

// Where position p of a line of n (n >= 1) comes from; -1 for the border value.
inline int sourceIndex(int p, int n, int rule)
{
    if (p >= 0 && p < n)
        return p;
    switch (rule) {
    case ippBorderRepl: return p < 0 ? 0 : n - 1;
    case ippBorderMirror: {
        if (n == 1)
            return 0;
        const int period = 2 * n - 2;
        int q = p % period;
        if (q < 0)
            q += period;
        return q < n ? q : period - q;
    }
    case ippBorderMirrorR: {
        const int period = 2 * n;
        int q = p % period;
        if (q < 0)
            q += period;
        return q < n ? q : period - 1 - q;
    }
    default: return -1;
    }
}

struct Margins
{
    int left, top, right, bottom;
};

// The margins of a w x h mask with the anchor at ((w - 1) / 2, (h - 1) / 2).
inline Margins centred(int w, int h) { return {(w - 1) / 2, (h - 1) / 2, w - 1 - (w - 1) / 2, h - 1 - (h - 1) / 2}; }

constexpr long long kAlign = 64;
constexpr long long kLaneBytes = 8;

inline long long alignUp(long long n) { return (n + kAlign - 1) / kAlign * kAlign; }

// Bytes of the padded plane of T for the ROI.
template <typename T>
long long planeBytes(IppiSize roi, Margins m, int channels)
{
    return alignUp(static_cast<long long>(roi.width + m.left + m.right) * (roi.height + m.top + m.bottom) * channels
                   * static_cast<long long>(sizeof(T)));
}

// A size query's answer: the bytes (plus room to align the buffer) when
// they fit an int, else ippStsSizeErr with 0.
inline IppStatus answerSize(long long bytes, int* pSize)
{
    if (!pSize)
        return ippStsNullPtrErr;
    *pSize = 0;
    if (bytes <= 0 || bytes + kAlign > INT_MAX)
        return ippStsSizeErr;
    *pSize = static_cast<int>(bytes + kAlign);
    return ippStsNoErr;
}

inline bool maskValid(IppiSize mask) { return mask.width > 0 && mask.height > 0; }

// The work buffer's first aligned byte.
inline unsigned char* aligned(Ipp8u* buffer)
{
    const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(buffer);
    return reinterpret_cast<unsigned char*>((p + kAlign - 1) / kAlign * kAlign);
}

// The source with its margins, per the border type, into plane (interleaved,
// (w + left + right) pixels a row). Rows that the in-memory flags allow are
// read from the source's memory above and below the ROI.
template <typename T>
void pad(const T* src, int srcStep, IppiSize roi, int channels, Margins m, int border, const T* value, T* plane)
{
    const int rule = ruleOf(border);
    const int w = roi.width, h = roi.height;
    const int pw = w + m.left + m.right;
    const int ph = h + m.top + m.bottom;
    const std::size_t rowLen = static_cast<std::size_t>(pw) * channels;
    for (int py = 0; py < ph; ++py) {
        const int y = py - m.top;
        T* out = plane + rowLen * py;
        const bool inMemory = (y < 0 && (border & ippBorderInMemTop)) || (y >= h && (border & ippBorderInMemBottom));
        const int sy = inMemory ? y : sourceIndex(y, h, rule);
        if (!inMemory && sy == -1) {
            for (int px = 0; px < pw; ++px)
                std::memcpy(out + static_cast<std::size_t>(px) * channels, value, sizeof(T) * channels);
            continue;
        }
        const T* in = rowAt(src, srcStep, sy);
        std::memcpy(out + static_cast<std::size_t>(m.left) * channels, in, sizeof(T) * channels * static_cast<std::size_t>(w));
        for (int px = 0; px < pw; ++px) {
            if (px == m.left) {
                px = m.left + w - 1;
                continue;
            }
            const int sx = sourceIndex(px - m.left, w, rule);
            const T* from = sx < 0 ? value : in + static_cast<std::size_t>(sx) * channels;
            std::memcpy(out + static_cast<std::size_t>(px) * channels, from, sizeof(T) * channels);
        }
    }
}

// The checks of a bordered filter, in order: pointers, ROI, steps, border,
// work buffer.
template <typename S, typename D>
IppStatus checkBordered(const S* src, int srcStep, int srcPixel, const D* dst, int dstStep, int dstPixel, IppiSize roi,
                        int border, const void* buffer)
{
    if (IppStatus st = checkPair(src, srcStep, srcPixel, dst, dstStep, dstPixel, roi))
        return st;
    if (ruleOf(border) < 0)
        return ippStsBorderErr;
    return buffer ? ippStsNoErr : ippStsNullPtrErr;
}

// Correlation of the padded plane with a kernel of kw x kh weights, a row
// at a time: each weight adds its shifted plane row to the row's sums (acc,
// a scratch line of Acc), then finish(sum) gives the destination value.
template <typename T, typename D, typename Acc, typename K, typename Finish>
void correlate(const T* plane, IppiSize roi, int channels, Margins m, const K* kernel, int kw, int kh, D* dst, int dstStep,
               Acc* acc, Finish finish)
{
    const std::size_t rowLen = static_cast<std::size_t>(roi.width + m.left + m.right) * channels;
    const int n = roi.width * channels;
    for (int y = 0; y < roi.height; ++y) {
        for (int k = 0; k < n; ++k)
            acc[k] = 0;
        for (int j = 0; j < kh; ++j)
            for (int i = 0; i < kw; ++i) {
                const Acc w = static_cast<Acc>(kernel[static_cast<std::size_t>(j) * kw + i]);
                if (w == 0)
                    continue;
                const T* in = plane + rowLen * (y + j) + static_cast<std::size_t>(i) * channels;
#pragma omp simd
                for (int k = 0; k < n; ++k) // must vectorise
                    acc[k] += w * static_cast<Acc>(in[k]);
            }
        D* out = rowAt(dst, dstStep, y);
#pragma omp simd
        for (int k = 0; k < n; ++k)
            out[k] = finish(acc[k]);
    }
}

// An integer sum as T, saturated; plain compares, so the loops vectorise.
template <typename T, typename S>
inline T saturateSum(S v)
{
    const S lo = static_cast<S>(std::numeric_limits<T>::lowest()), hi = static_cast<S>(std::numeric_limits<T>::max());
    const S clamped = std::min(std::max(v, lo), hi);
    return static_cast<T>(clamped);
}

// A double as the destination type: integers to nearest with ties to even
// (the add-and-subtract of 1.5 x 2^52 rounds in the default mode and
// vectorises) and saturated, NaN as 0; floats the nearest float.
template <typename D>
inline D fromDouble(double v)
{
    if constexpr (std::is_floating_point<D>::value) {
        return static_cast<D>(v);
    } else {
        constexpr double magic = 6755399441055744.0;
        const double lo = double(std::numeric_limits<D>::lowest()), hi = double(std::numeric_limits<D>::max());
        const double r = (v + magic) - magic;
        // Beyond 2^51 the rounding trick does not hold, but those values
        // saturate anyway; NaN gives 0. The types here fit an int.
        const double c = std::min(std::max(v == v ? r : 0.0, lo), hi);
        return static_cast<D>(static_cast<int>(c));
    }
}

// Separable sums over the mask, a row at a time: column[k] is the sum of
// the mask's rows at padded position k (each row weighted by wy, or 1 with
// wy null), sums[k] that of the mask's columns (weights wx, or 1); then
// emit(y, sums) takes output row y. Both passes run along rows and
// vectorise; column and sums are scratch lines of Acc.
template <typename Acc, typename T, typename Emit>
void separableRows(const T* plane, IppiSize roi, int channels, IppiSize mask, const Acc* wx, const Acc* wy, Acc* column,
                   Acc* sums, Emit emit)
{
    const Margins m = centred(mask.width, mask.height);
    const int rowLen = (roi.width + m.left + m.right) * channels;
    const int n = roi.width * channels;
    for (int y = 0; y < roi.height; ++y) {
        for (int k = 0; k < rowLen; ++k)
            column[k] = 0;
        for (int j = 0; j < mask.height; ++j) {
            const T* in = plane + static_cast<std::size_t>(rowLen) * (y + j);
            const Acc w = wy ? wy[j] : Acc(1);
#pragma omp simd
            for (int k = 0; k < rowLen; ++k) // must vectorise
                column[k] += w * static_cast<Acc>(in[k]);
        }
        for (int k = 0; k < n; ++k)
            sums[k] = 0;
        for (int i = 0; i < mask.width; ++i) {
            const Acc* in = column + static_cast<std::size_t>(i) * channels;
            const Acc w = wx ? wx[i] : Acc(1);
#pragma omp simd
            for (int k = 0; k < n; ++k) // must vectorise
                sums[k] += w * in[k];
        }
        emit(y, static_cast<const Acc*>(sums));
    }
}

inline int bytesOfType(IppDataType type)
{
    switch (type) {
    case ipp8u: return 1;
    case ipp16u:
    case ipp16s: return 2;
    case ipp32f: return 4;
    }
    return 0;
}

// The size query of a filter that only pads: a plane of `bytes`-sized
// elements around the ROI for a kw x kh mask.
inline IppStatus paddedSize(IppiSize roi, int kw, int kh, int bytes, int channels, int* pSize)
{
    if (!pSize)
        return ippStsNullPtrErr;
    *pSize = 0;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (kw <= 0 || kh <= 0)
        return ippStsMaskSizeErr;
    if (bytes <= 0 || (channels != 1 && channels != 3 && channels != 4))
        return ippStsBadArgErr;
    const Margins m = centred(kw, kh);
    const long long pw = static_cast<long long>(roi.width) + m.left + m.right;
    const long long plane = alignUp(pw * (static_cast<long long>(roi.height) + m.top + m.bottom) * channels * bytes);
    return answerSize(plane + 2 * alignUp(pw * channels * kLaneBytes), pSize);
}

// The two scratch lines after the plane in the work buffer, each of a
// padded row's elements in lanes of up to eight bytes.
template <typename T>
unsigned char* scratchOf(T* plane, IppiSize roi, Margins m, int channels, int which)
{
    const long long pw = static_cast<long long>(roi.width) + m.left + m.right;
    return reinterpret_cast<unsigned char*>(plane) + planeBytes<T>(roi, m, channels) + which * alignUp(pw * channels * kLaneBytes);
}

// A bordered correlation with a centred kw x kh kernel: the checks, the
// padded plane in the buffer, then finish(sum) into the destination.
template <typename Acc, typename T, typename D, typename K, typename Finish>
IppStatus filterBordered(const T* src, int srcStep, D* dst, int dstStep, IppiSize roi, int channels, const K* kernel, int kw,
                         int kh, int border, const T* value, Ipp8u* buffer, Finish finish)
{
    if (IppStatus st = checkBordered(src, srcStep, static_cast<int>(sizeof(T)) * channels, dst, dstStep,
                                     static_cast<int>(sizeof(D)) * channels, roi, border, buffer))
        return st;
    if (!value || !kernel)
        return ippStsNullPtrErr;
    const Margins m = centred(kw, kh);
    T* plane = reinterpret_cast<T*>(aligned(buffer));
    pad(src, srcStep, roi, channels, m, border, value, plane);
    static_assert(sizeof(Acc) <= kLaneBytes, "a sum fits a scratch lane");
    correlate<T, D, Acc>(plane, roi, channels, m, kernel, kw, kh, dst, dstStep,
                         reinterpret_cast<Acc*>(scratchOf(plane, roi, m, channels, 0)), finish);
    return ippStsNoErr;
}

} // namespace nbh
} // namespace ippkit

#endif

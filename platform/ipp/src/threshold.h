#ifndef IPP_SRC_THRESHOLD_H
#define IPP_SRC_THRESHOLD_H

// Clamp family: below the lower threshold the lower value, above the upper
// threshold the upper value. Written by hand: comparisons alone, so a NaN
// passes and AC4 keeps alpha. One channel runs the AVX-512 rows of
// pixelrows.h where they run (streamed past the cache), else the plain
// one-channel row loops, which must vectorise (marked; checked by the
// ipp_vectorised test); a region with rows off the element grid goes
// element by element.
#include "histogram.h"
#include "image.h"
#include "offgrid.h"
#include "pixelrows.h"

namespace ippkit {

// Channels interleaved per pixel, of which the first Used are clamped; the
// others are neither read nor written.
template <typename T, int Channels, int Used>
IppStatus thresholdLTGT(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi,
                        const T* ltT, const T* ltV, const T* gtT, const T* gtV)
{
    if (anyNull(ltT, ltV, gtT, gtV))
        return ippStsNullPtrErr;
    T lt[Channels], lv[Channels], gt[Channels], gv[Channels];
    for (int c = 0; c < Channels; ++c) {
        const int u = c < Used ? c : 0;
        lt[c] = ltT[u];
        lv[c] = ltV[u];
        gt[c] = gtT[u];
        gv[c] = gtV[u];
    }
#ifdef __x86_64__
    if constexpr (Channels == 1)
        if (pixelrows::canRun())
            return pixelrows::runRows(src, srcStep, int(sizeof(T)), dst, dstStep, int(sizeof(T)), roi,
                                      [&](const T* s, T* d, int width, bool stream) {
                                          pixelrows::clampRow<T>(s, d, width, stream, lt[0], lv[0], gt[0], gv[0]);
                                      });
#endif
    // More channels come in bytes only, which are on every grid.
    static_assert(Channels == 1 || sizeof(T) == 1, "clamps of wider elements in more channels need a path off the grid");
    if constexpr (Channels == 1)
        if (!rowsOnGrid(src, srcStep) || !rowsOnGrid(dst, dstStep)) {
            const T l = lt[0], lvv = lv[0], g = gt[0], gvv = gv[0];
            return forRunsOffGrid(src, srcStep, dst, dstStep, roi, [=](T v) { return v < l ? lvv : (v > g ? gvv : v); });
        }
    return forRuns(src, srcStep, Channels * int(sizeof(T)), dst, dstStep, Channels * int(sizeof(T)), roi,
                   [&](const T* s, T* d, int width) {
                       if (Channels == 1) {
                           const T l = lt[0], lvv = lv[0], g = gt[0], gvv = gv[0];
#pragma omp simd
                           for (int x = 0; x < width; ++x) { // must vectorise
                               const T v = s[x];
                               d[x] = v < l ? lvv : (v > g ? gvv : v);
                           }
                           return;
                       }
                       for (int x = 0; x < width; ++x)
                           for (int c = 0; c < Used; ++c) {
                               const T v = s[x * Channels + c];
                               d[x * Channels + c] = v < lt[c] ? lv[c] : (v > gt[c] ? gv[c] : v);
                           }
                   });
}

// One-sided thresholds: where v < threshold (ippCmpLess) or v > threshold
// (ippCmpGreater) the threshold itself (WithValue false) or the value; every
// other value, NaN included, is copied. Other modes are refused.
template <typename T, int Channels, int Used, bool WithValue>
IppStatus thresholdCmp(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, const T* thresholds,
                       const T* values, IppCmpOp op)
{
    if (anyNull(thresholds, values))
        return ippStsNullPtrErr;
    constexpr int pixel = Channels * int(sizeof(T));
    if (IppStatus st = checkPair(src, srcStep, pixel, dst, dstStep, pixel, roi))
        return st;
    if (op != ippCmpLess && op != ippCmpGreater)
        return ippStsNotSupportedModeErr;
    T t[Used], v[Used];
    for (int c = 0; c < Used; ++c) {
        t[c] = thresholds[c];
        v[c] = WithValue ? values[c] : thresholds[c];
    }
    const bool less = op == ippCmpLess;
#ifdef __x86_64__
    if constexpr (Channels == 1)
        if (pixelrows::canRun())
            return pixelrows::runRows(src, srcStep, pixel, dst, dstStep, pixel, roi, [&](const T* s, T* d, int width, bool stream) {
                pixelrows::thresholdRow<T>(s, d, width, stream, less, WithValue, t[0], v[0]);
            });
#endif
    static_assert(Channels == 1 || sizeof(T) == 1, "thresholds of wider elements in more channels need a path off the grid");
    if constexpr (Channels == 1)
        if (!rowsOnGrid(src, srcStep) || !rowsOnGrid(dst, dstStep)) {
            const T tt = t[0], vv = v[0];
            if (less)
                return forRunsOffGrid(src, srcStep, dst, dstStep, roi, [=](T p) { return p < tt ? vv : p; });
            return forRunsOffGrid(src, srcStep, dst, dstStep, roi, [=](T p) { return p > tt ? vv : p; });
        }
    return forRuns(src, srcStep, pixel, dst, dstStep, pixel, roi, [&](const T* s, T* d, int width) {
        if (Channels == 1) {
            const T tt = t[0], vv = v[0];
            if (less) {
#pragma omp simd
                for (int x = 0; x < width; ++x) // must vectorise
                    d[x] = s[x] < tt ? vv : s[x];
            } else {
#pragma omp simd
                for (int x = 0; x < width; ++x) // must vectorise
                    d[x] = s[x] > tt ? vv : s[x];
            }
            return;
        }
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < Used; ++c) {
                const T p = s[x * Channels + c];
                d[x * Channels + c] = (less ? p < t[c] : p > t[c]) ? v[c] : p;
            }
    });
}

// Otsu's level of an 8-bit region: the t that maximises the between-class
// variance of {v <= t} and {v > t}. With n0, n1 the counts and s0, s1 the
// sums of the classes, that variance is N^-2 (N s0 - n0 S)^2 / (n0 n1); the
// candidates are compared as exact cross products (up to 256 bits), the
// first maximum wins, and a region of one value gives that value.
namespace otsu {

struct Wide
{
    unsigned long long limb[4] = {0, 0, 0, 0}; // least significant first
};

inline Wide wide(unsigned __int128 v)
{
    Wide w;
    w.limb[0] = static_cast<unsigned long long>(v);
    w.limb[1] = static_cast<unsigned long long>(v >> 64);
    return w;
}

// The low 256 bits of a * b.
inline Wide product(const Wide& a, const Wide& b)
{
    Wide w;
    for (int i = 0; i < 4; ++i) {
        unsigned __int128 carry = 0;
        for (int j = 0; i + j < 4; ++j) {
            const unsigned __int128 cur = static_cast<unsigned __int128>(a.limb[i]) * b.limb[j] + w.limb[i + j] + carry;
            w.limb[i + j] = static_cast<unsigned long long>(cur);
            carry = cur >> 64;
        }
    }
    return w;
}

inline bool greater(const Wide& a, const Wide& b)
{
    for (int i = 3; i >= 0; --i)
        if (a.limb[i] != b.limb[i])
            return a.limb[i] > b.limb[i];
    return false;
}

// The level of a 256-bin histogram. Exact below 2^40 values: then
// |N s0 - n0 S| < 2^88 and n0 n1 < 2^80, so the cross products stay below
// 2^256.
inline Ipp8u level(const unsigned long long* hist)
{
    unsigned long long total = 0, sum = 0;
    for (int v = 0; v < 256; ++v) {
        total += hist[v];
        sum += hist[v] * static_cast<unsigned long long>(v);
    }
    bool found = false;
    int best = 0;
    Wide bestNum, bestDen; // (N s0 - n0 S)^2 and n0 n1 of the best level
    unsigned long long n0 = 0, s0 = 0;
    for (int t = 0; t < 256; ++t) {
        n0 += hist[t];
        s0 += hist[t] * static_cast<unsigned long long>(t);
        const unsigned long long n1 = total - n0;
        if (n0 == 0 || n1 == 0)
            continue;
        const __int128 diff = static_cast<__int128>(total) * s0 - static_cast<__int128>(n0) * sum;
        const Wide mag = wide(static_cast<unsigned __int128>(diff < 0 ? -diff : diff));
        const Wide num = product(mag, mag);
        const Wide den = wide(static_cast<unsigned __int128>(n0) * n1);
        // num / den > bestNum / bestDen, strictly: the first maximum stays.
        if (!found || greater(product(num, bestDen), product(bestNum, den))) {
            found = true;
            best = t;
            bestNum = num;
            bestDen = den;
        }
    }
    if (!found) // one value (or an empty histogram: 0)
        for (int v = 0; v < 256; ++v)
            if (hist[v] != 0)
                return static_cast<Ipp8u>(v);
    return static_cast<Ipp8u>(best);
}

} // namespace otsu

// The most pixels the 32-bit tables take between emptyings (a test lowers
// it to see the emptying at small sizes).
constexpr unsigned long long kOtsuCountLimit = 0xffffffffull;

// Adds the bytes of a region to hist: counted in four 32-bit tables,
// emptied into hist before the next row could make a counter pass 2^32 - 1.
inline void countRegion(const Ipp8u* src, int srcStep, IppiSize roi, unsigned long long* hist,
                        unsigned long long countLimit = kOtsuCountLimit)
{
    Ipp32u tables[4 * 256] = {};
    const auto empty = [&] {
        for (int v = 0; v < 256; ++v) {
            hist[v] += static_cast<unsigned long long>(tables[v]) + tables[256 + v] + tables[512 + v] + tables[768 + v];
            tables[v] = tables[256 + v] = tables[512 + v] = tables[768 + v] = 0;
        }
    };
    unsigned long long pending = 0;
    for (int y = 0; y < roi.height; ++y) {
        if (pending + static_cast<unsigned long long>(roi.width) > countLimit) {
            empty();
            pending = 0;
        }
        countBytes(rowAt(src, srcStep, y), roi.width, tables);
        pending += static_cast<unsigned long long>(roi.width);
    }
    empty();
}

inline IppStatus otsuThreshold(const Ipp8u* src, int srcStep, IppiSize roi, Ipp8u* level)
{
    if (IppStatus st = checkImage(roi, src, level))
        return st;
    if (!stepHolds(srcStep, roi, 1))
        return ippStsStepErr;
    unsigned long long hist[256] = {};
    countRegion(src, srcStep, roi, hist);
    *level = otsu::level(hist);
    return ippStsNoErr;
}

} // namespace ippkit

#endif

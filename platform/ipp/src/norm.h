#ifndef IPP_SRC_NORM_H
#define IPP_SRC_NORM_H

// Image norms and norms of differences. The norms of one-channel float
// regions, whole or masked, come from floatSums.h's one-pass rows (sums in
// double), and so do the L1 and L2 norms of their differences (the
// infinity norm of a difference goes to cv::norm); one-channel integer ones
// are summed here exactly. L2 is the
// root of the sum of squares. Per-channel norms and the channel of
// interest under a mask have their own loop, summing integers exactly and
// floats in double.
#include "floatSums.h"
#include "offgrid.h"
#include "statmat.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace ippkit {

enum class NormKind { Inf, L1, L2 };

inline int cvNormOf(NormKind kind)
{
    return kind == NormKind::Inf ? cv::NORM_INF : kind == NormKind::L1 ? cv::NORM_L1 : cv::NORM_L2;
}

// Integer samples by hand: magnitudes of at most 16 bits summed in 32-bit
// lanes over runs short enough not to overflow (squares of bytes too;
// squares of 16-bit magnitudes in 64-bit lanes), then in 64 bits; exact, and a loop that vectorises where cv::norm does
// not (masks, byte norms).
//
// Loops that must vectorise: normRun. Byte L1 norms take the rows below
// where the processor has them.
template <typename T, NormKind Kind>
using NormLane = typename std::conditional<Kind == NormKind::L2 && sizeof(T) == 2, unsigned long long, unsigned>::type;

template <typename T, NormKind Kind, bool Diff, bool Masked>
inline NormLane<T, Kind> normRun(const T* a, const T* b, const Ipp8u* m, int n)
{
    typedef NormLane<T, Kind> R;
    R r = 0;
    if (Kind == NormKind::Inf) {
#pragma omp simd reduction(max : r)
        for (int i = 0; i < n; ++i) { // must vectorise
            const int v = Diff ? int(a[i]) - int(b[i]) : int(a[i]);
            const unsigned e = unsigned(v < 0 ? -v : v);
            const unsigned k = Masked ? (m[i] ? e : 0u) : e;
            r = k > r ? k : r;
        }
    } else {
#pragma omp simd reduction(+ : r)
        for (int i = 0; i < n; ++i) { // must vectorise
            const int v = Diff ? int(a[i]) - int(b[i]) : int(a[i]);
            const unsigned e = unsigned(v < 0 ? -v : v);
            const unsigned k = Masked ? (m[i] ? e : 0u) : e;
            r += Kind == NormKind::L2 ? R(k) * R(k) : R(k);
        }
    }
    return r;
}

#ifdef __x86_64__
// Byte L1 norms by sums of absolute differences (against zero for one
// image): 32 or 64 bytes a step into 64-bit lanes, exact. They return the
// bytes done; the caller sums the rest.
template <bool Diff>
__attribute__((target("avx2"))) inline int byteL1Avx2(const Ipp8u* a, const Ipp8u* b, int n, unsigned long long& total)
{
    __m256i acc = _mm256_setzero_si256();
    int k = 0;
    for (; k + 32 <= n; k += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k));
        const __m256i y = Diff ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + k)) : _mm256_setzero_si256();
        acc = _mm256_add_epi64(acc, _mm256_sad_epu8(x, y));
    }
    alignas(32) unsigned long long lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), acc);
    total += lanes[0] + lanes[1] + lanes[2] + lanes[3];
    return k;
}

template <bool Diff>
__attribute__((target("avx512f,avx512bw,avx2"))) inline int byteL1Avx512(const Ipp8u* a, const Ipp8u* b, int n, unsigned long long& total)
{
    __m512i acc = _mm512_setzero_si512();
    int k = 0;
    for (; k + 64 <= n; k += 64) {
        const __m512i x = _mm512_loadu_si512(a + k);
        const __m512i y = Diff ? _mm512_loadu_si512(b + k) : _mm512_setzero_si512();
        acc = _mm512_add_epi64(acc, _mm512_sad_epu8(x, y));
    }
    alignas(64) unsigned long long lanes[8];
    _mm512_store_si512(lanes, acc);
    for (unsigned long long v : lanes)
        total += v;
    return k;
}
#endif

template <typename T, NormKind Kind, bool Diff, bool Masked>
double integerNorm(const T* src, int srcStep, const T* src2, int src2Step, const Ipp8u* mask, int maskStep, IppiSize roi)
{
    // 2^15 magnitudes below 2^16, or squares below 2^16, stay below 2^32.
    constexpr int kRun = 1 << 15;
    unsigned long long total = 0;
    const auto rest = [&](const T* a, const T* b, const Ipp8u* m, int from, int width) {
        for (int x = from; x < width; x += kRun) {
            const int n = std::min(kRun, width - x);
            const NormLane<T, Kind> r = normRun<T, Kind, Diff, Masked>(a + x, Diff ? b + x : nullptr, Masked ? m + x : nullptr, n);
            total = Kind == NormKind::Inf ? std::max<unsigned long long>(total, r) : total + r;
        }
    };
    if constexpr (sizeof(T) == 1 && Kind == NormKind::L1 && !Masked) {
        onWidestIsa([&](auto target) {
            (void)target;
            for (int y = 0; y < roi.height; ++y) {
                const T* a = rowAt(src, srcStep, y);
                const T* b = Diff ? rowAt(src2, src2Step, y) : nullptr;
                int done = 0;
#ifdef __x86_64__
                if constexpr (decltype(target)::value == Isa::Avx512)
                    done = byteL1Avx512<Diff>(a, b, roi.width, total);
                else if constexpr (decltype(target)::value == Isa::Avx2)
                    done = byteL1Avx2<Diff>(a, b, roi.width, total);
#endif
                rest(a, b, nullptr, done, roi.width);
            }
        });
        return double(total);
    }
    for (int y = 0; y < roi.height; ++y)
        rest(rowAt(src, srcStep, y), Diff ? rowAt(src2, src2Step, y) : nullptr, Masked ? rowAt(mask, maskStep, y) : nullptr, 0, roi.width);
    return Kind == NormKind::L2 ? std::sqrt(double(total)) : double(total);
}

template <typename T, NormKind Kind>
double integerNormOf(const T* src, int srcStep, const T* src2, int src2Step, const Ipp8u* mask, int maskStep, IppiSize roi)
{
    if (src2)
        return integerNorm<T, Kind, true, false>(src, srcStep, src2, src2Step, nullptr, 0, roi);
    if (mask)
        return integerNorm<T, Kind, false, true>(src, srcStep, nullptr, 0, mask, maskStep, roi);
    return integerNorm<T, Kind, false, false>(src, srcStep, nullptr, 0, nullptr, 0, roi);
}

// One channel: whole, under a mask, or of the difference of two regions.
template <typename T>
IppStatus normOne(NormKind kind, const T* src, int srcStep, const T* src2, int src2Step, const Ipp8u* mask, int maskStep,
                  IppiSize roi, Ipp64f* value)
{
    if (IppStatus st = checkImage(roi, src, value))
        return st;
    if (!stepHolds(srcStep, roi, int(sizeof(T))) || (src2 && !stepHolds(src2Step, roi, int(sizeof(T))))
        || (mask && !stepHolds(maskStep, roi, 1)))
        return ippStsStepErr;
    // Sources off the element grid go through aligned copies.
    if (!rowsOnGrid(src, srcStep))
        return onAlignedSource(src, srcStep, roi.width, roi.height, [=](const T* a, int as) {
            return normOne<T>(kind, a, as, src2, src2Step, mask, maskStep, roi, value);
        });
    if (src2 && !rowsOnGrid(src2, src2Step))
        return onAlignedSource(src2, src2Step, roi.width, roi.height, [=](const T* b, int bs) {
            return normOne<T>(kind, src, srcStep, b, bs, mask, maskStep, roi, value);
        });
    if constexpr (std::is_integral<T>::value) {
        *value = kind == NormKind::Inf ? integerNormOf<T, NormKind::Inf>(src, srcStep, src2, src2Step, mask, maskStep, roi)
                 : kind == NormKind::L1 ? integerNormOf<T, NormKind::L1>(src, srcStep, src2, src2Step, mask, maskStep, roi)
                                        : integerNormOf<T, NormKind::L2>(src, srcStep, src2, src2Step, mask, maskStep, roi);
        return ippStsNoErr;
    }
    if constexpr (std::is_same<T, float>::value) {
        if (!src2) {
            *value = kind == NormKind::Inf  ? double(largestMagnitude(src, srcStep, mask, maskStep, roi))
                     : kind == NormKind::L1 ? floatSums<true>(src, srcStep, mask, maskStep, roi).sum
                                            : std::sqrt(floatSums<false>(src, srcStep, mask, maskStep, roi).squares);
            return ippStsNoErr;
        }
        if (kind != NormKind::Inf) {
            const FloatSums sums = floatDiffSums(src, srcStep, src2, src2Step, roi);
            *value = kind == NormKind::L1 ? sums.sum : std::sqrt(sums.squares);
            return ippStsNoErr;
        }
    }
    const cv::Mat a = regionOf<T, 1>(src, srcStep, roi);
    if (src2)
        *value = cv::norm(a, regionOf<T, 1>(src2, src2Step, roi), cvNormOf(kind));
    else if (mask)
        *value = cv::norm(a, cvNormOf(kind), maskOf(mask, maskStep, roi));
    else
        *value = cv::norm(a, cvNormOf(kind));
    return ippStsNoErr;
}

// The channels [first, first + count) of Channels-channel pixels, of src or
// of src - src2, where the mask is set (no mask: everywhere).
template <typename T, int Channels>
void channelNorms(NormKind kind, const T* src, int srcStep, const T* src2, int src2Step, const Ipp8u* mask, int maskStep,
                  IppiSize roi, int first, int count, Ipp64f* values)
{
    typedef typename std::conditional<std::is_floating_point<T>::value, double, long long>::type Acc;
    Acc acc[Channels] = {};
    for (int y = 0; y < roi.height; ++y) {
        const T* a = rowAt(src, srcStep, y);
        const T* b = src2 ? rowAt(src2, src2Step, y) : nullptr;
        const Ipp8u* m = mask ? rowAt(mask, maskStep, y) : nullptr;
        for (int x = 0; x < roi.width; ++x) {
            if (m && !m[x])
                continue;
            for (int c = first; c < first + count; ++c) {
                const Acc v0 = Acc(a[x * Channels + c]) - (b ? Acc(b[x * Channels + c]) : Acc(0));
                const Acc v = v0 < 0 ? -v0 : v0;
                if (kind == NormKind::Inf)
                    acc[c] = std::max(acc[c], v);
                else if (kind == NormKind::L1)
                    acc[c] += v;
                else
                    acc[c] += v * v;
            }
        }
    }
    for (int c = first; c < first + count; ++c)
        values[c - first] = kind == NormKind::L2 ? std::sqrt(double(acc[c])) : double(acc[c]);
}

template <int Channels>
IppStatus normChannels(NormKind kind, const Ipp8u* src, int srcStep, const Ipp8u* src2, int src2Step, IppiSize roi,
                       Ipp64f* values)
{
    if (IppStatus st = checkImage(roi, src, values))
        return st;
    if (!stepHolds(srcStep, roi, Channels) || (src2 && !stepHolds(src2Step, roi, Channels)))
        return ippStsStepErr;
    channelNorms<Ipp8u, Channels>(kind, src, srcStep, src2, src2Step, nullptr, 0, roi, 0, Channels, values);
    return ippStsNoErr;
}

inline IppStatus normOfInterest(NormKind kind, const Ipp8u* src, int srcStep, const Ipp8u* mask, int maskStep, IppiSize roi,
                                int coi, Ipp64f* value)
{
    if (IppStatus st = checkMasked<Ipp8u, 3>(src, srcStep, mask, maskStep, roi, value))
        return st;
    if (coi < 1 || coi > 3)
        return ippStsCOIErr;
    channelNorms<Ipp8u, 3>(kind, src, srcStep, nullptr, 0, mask, maskStep, roi, coi - 1, 1, value);
    return ippStsNoErr;
}

} // namespace ippkit

#endif

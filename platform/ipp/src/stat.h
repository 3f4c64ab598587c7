#ifndef IPP_SRC_STAT_H
#define IPP_SRC_STAT_H

// Statistics family: sums, means, deviations, extremes and counts. A
// vector that starts off the element grid is read from an aligned copy,
// which gives the same order of operations, so the same bits.
#include "checks.h"
#include "minmax.h"
#include "offgrid.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace ippkit {

// Accumulator of a sum: 64-bit for integers (no overflow below 2^32 elements),
// double for floating point.
template <typename T>
using SumType = std::conditional_t<std::is_integral_v<T>, long long, double>;

template <typename T>
inline SumType<T> accumulate(const T* src, int len)
{
    if constexpr (std::is_floating_point_v<T>) {
        // Eight running sums, element i into sum i % 8, folded in a fixed
        // tree: eight independent chains keep the adders busy where one
        // would wait on every addition, and the order, so the bits, is the
        // same on every processor and vector width.
        // Named, not an array: an array's sums were kept on the stack.
        double p0 = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0, p6 = 0, p7 = 0;
        int i = 0;
        for (; i + 8 <= len; i += 8) {
            p0 += static_cast<double>(src[i]);
            p1 += static_cast<double>(src[i + 1]);
            p2 += static_cast<double>(src[i + 2]);
            p3 += static_cast<double>(src[i + 3]);
            p4 += static_cast<double>(src[i + 4]);
            p5 += static_cast<double>(src[i + 5]);
            p6 += static_cast<double>(src[i + 6]);
            p7 += static_cast<double>(src[i + 7]);
        }
        double* const part[8] = {&p0, &p1, &p2, &p3, &p4, &p5, &p6, &p7};
        for (int j = 0; i < len; ++i, ++j)
            *part[j] += static_cast<double>(src[i]);
        return ((p0 + p2) + (p4 + p6)) + ((p1 + p3) + (p5 + p7));
    } else {
        SumType<T> s = 0;
#pragma omp simd reduction(+ : s)
        for (int i = 0; i < len; ++i)
            s += static_cast<SumType<T>>(src[i]);
        return s;
    }
}

template <typename T>
IppStatus sum(const T* src, int len, T* pSum)
{
    if (IppStatus st = checkArgs(len, src, pSum))
        return st;
    if (!onGrid<T>(src))
        return onAlignedVector(src, len, [=](const T* s) { return sum(s, len, pSum); });
    *pSum = static_cast<T>(accumulate(src, len));
    return ippStsNoErr;
}

template <typename T>
IppStatus sumSfs(const T* src, int len, T* pSum, int scaleFactor)
{
    if (IppStatus st = checkArgs(len, src, pSum))
        return st;
    if (!onGrid<T>(src))
        return onAlignedVector(src, len, [=](const T* s) { return sumSfs(s, len, pSum, scaleFactor); });
    *pSum = scaleRoundSaturate<T>(accumulate(src, len), 1, scaleFactor);
    return ippStsNoErr;
}

template <typename T>
IppStatus mean(const T* src, int len, T* pMean)
{
    if (IppStatus st = checkArgs(len, src, pMean))
        return st;
    if (!onGrid<T>(src))
        return onAlignedVector(src, len, [=](const T* s) { return mean(s, len, pMean); });
    *pMean = static_cast<T>(accumulate(src, len) / len);
    return ippStsNoErr;
}

template <typename T>
IppStatus meanSfs(const T* src, int len, T* pMean, int scaleFactor)
{
    if (IppStatus st = checkArgs(len, src, pMean))
        return st;
    if (!onGrid<T>(src))
        return onAlignedVector(src, len, [=](const T* s) { return meanSfs(s, len, pMean, scaleFactor); });
    *pMean = scaleRoundSaturate<T>(accumulate(src, len), len, scaleFactor);
    return ippStsNoErr;
}

// Sample standard deviation, two passes for accuracy.
template <typename T>
IppStatus stdDev(const T* src, int len, T* pStdDev)
{
    if (IppStatus st = checkArgs(len, src, pStdDev))
        return st;
    if (!onGrid<T>(src))
        return onAlignedVector(src, len, [=](const T* s) { return stdDev(s, len, pStdDev); });
    if (len < 2)
        return ippStsSizeErr;
    const double m = accumulate(src, len) / len;
    double sq = 0;
#pragma omp simd reduction(+ : sq)
    for (int i = 0; i < len; ++i) {
        const double d = static_cast<double>(src[i]) - m;
        sq += d * d;
    }
    *pStdDev = static_cast<T>(std::sqrt(sq / (len - 1)));
    return ippStsNoErr;
}

// Reference scan: the first element, replaced only by a strictly smaller
// (larger) one. The fast paths below give the same answer whenever the data
// hold no NaN, and fall back to this scan when they do.
template <typename T>
inline void scanExtremes(const T* src, int len, int& minIdx, int& maxIdx)
{
    minIdx = maxIdx = 0;
    for (int i = 1; i < len; ++i) {
        if (src[i] < src[minIdx])
            minIdx = i;
        if (src[i] > src[maxIdx])
            maxIdx = i;
    }
}

// Vectorised extremes. Returns false when the data hold a NaN, whose order
// the vector reduction does not keep.
template <typename T>
inline bool reduceExtremes(const T* src, int len, T& mn, T& mx)
{
    mn = src[0];
    mx = src[0];
    int nanCount = 0;
#pragma omp simd reduction(min : mn) reduction(max : mx) reduction(+ : nanCount)
    for (int i = 0; i < len; ++i) {
        const T v = src[i];
        mn = v < mn ? v : mn;
        mx = v > mx ? v : mx;
        if constexpr (std::is_floating_point_v<T>)
            nanCount += v != v;
    }
    return nanCount == 0;
}

// The same, on AVX-512 for floating types by the four-pair form, which
// skips NaN: the scan's answer too unless the first value is NaN (the scan
// then keeps it) or an extreme is a zero (whose sign the scan takes from the
// first such zero and the reduction from the order of its lanes).
template <typename T>
inline bool quickExtremes(const T* src, int len, T& mn, T& mx)
{
#ifdef __x86_64__
    if constexpr (std::is_floating_point_v<T>) {
        if (len >= 64 && widestIsa() == Isa::Avx512) {
            if (std::isnan(src[0]))
                return false;
            T a = std::numeric_limits<T>::infinity();
            T b = -a;
            minMaxAvx512(src, 0, IppiSize{len, 1}, a, b);
            if (a != T(0) && b != T(0)) {
                mn = a;
                mx = b;
                return true;
            }
        }
    }
#endif
    return reduceExtremes(src, len, mn, mx);
}

template <typename T>
inline int firstIndexOf(const T* src, int len, T value)
{
    for (int i = 0; i < len; ++i)
        if (src[i] == value)
            return i;
    return 0;
}

enum EWhich { kMin = 1, kMax = 2, kBoth = 3 };

// Min and/or max with or without the index of the first extreme element.
template <typename T, int Which, bool WithIndex>
IppStatus extremes(const T* src, int len, T* pMin, int* pMinIdx, T* pMax, int* pMaxIdx)
{
    if (anyNull(src))
        return ippStsNullPtrErr;
    if (((Which & kMin) && (!pMin || (WithIndex && !pMinIdx)))
        || ((Which & kMax) && (!pMax || (WithIndex && !pMaxIdx))))
        return ippStsNullPtrErr;
    if (len <= 0)
        return ippStsSizeErr;
    if (!onGrid<T>(src))
        return onAlignedVector(src, len, [=](const T* s) { return extremes<T, Which, WithIndex>(s, len, pMin, pMinIdx, pMax, pMaxIdx); });
    T mn, mx;
    int minIdx = 0, maxIdx = 0;
    if (quickExtremes(src, len, mn, mx)) {
        if (WithIndex && (Which & kMin))
            minIdx = firstIndexOf(src, len, mn);
        if (WithIndex && (Which & kMax))
            maxIdx = firstIndexOf(src, len, mx);
        if (WithIndex) {
            // The element itself, so that the sign of a zero is the element's.
            mn = src[minIdx];
            mx = src[maxIdx];
        }
    } else {
        scanExtremes(src, len, minIdx, maxIdx);
        mn = src[minIdx];
        mx = src[maxIdx];
    }
    if (Which & kMin) {
        *pMin = mn;
        if (WithIndex)
            *pMinIdx = minIdx;
    }
    if (Which & kMax) {
        *pMax = mx;
        if (WithIndex)
            *pMaxIdx = maxIdx;
    }
    return ippStsNoErr;
}

// Extreme magnitude of 32-bit integers; |INT_MIN| saturates.
template <int Which, bool WithIndex>
IppStatus extremeAbs(const Ipp32s* src, int len, Ipp32s* pValue, int* pIdx)
{
    if (anyNull(src, pValue) || (WithIndex && !pIdx))
        return ippStsNullPtrErr;
    if (len <= 0)
        return ippStsSizeErr;
    if (!onGrid<Ipp32s>(src))
        return onAlignedVector(src, len, [=](const Ipp32s* s) { return extremeAbs<Which, WithIndex>(s, len, pValue, pIdx); });
    auto magnitude = [](Ipp32s v) { return v < 0 ? 0u - static_cast<Ipp32u>(v) : static_cast<Ipp32u>(v); };
    Ipp32u best = magnitude(src[0]);
    if constexpr (Which == kMin) {
#pragma omp simd reduction(min : best)
        for (int i = 0; i < len; ++i) {
            const Ipp32u m = magnitude(src[i]);
            best = m < best ? m : best;
        }
    } else {
#pragma omp simd reduction(max : best)
        for (int i = 0; i < len; ++i) {
            const Ipp32u m = magnitude(src[i]);
            best = m > best ? m : best;
        }
    }
    if (WithIndex) {
        int idx = 0;
        while (magnitude(src[idx]) != best)
            ++idx;
        *pIdx = idx;
    }
    *pValue = saturate<Ipp32s>(best);
    return ippStsNoErr;
}

template <typename T>
IppStatus countInRange(const T* src, int len, int* pCount, T lower, T upper)
{
    if (IppStatus st = checkArgs(len, src, pCount))
        return st;
    if (!onGrid<T>(src))
        return onAlignedVector(src, len, [=](const T* s) { return countInRange(s, len, pCount, lower, upper); });
    int count = 0;
#pragma omp simd reduction(+ : count)
    for (int i = 0; i < len; ++i)
        count += (src[i] >= lower && src[i] <= upper) ? 1 : 0;
    *pCount = count;
    return ippStsNoErr;
}

} // namespace ippkit

#endif

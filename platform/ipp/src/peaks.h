#ifndef IPP_SRC_PEAKS_H
#define IPP_SRC_PEAKS_H

// Local maxima of 3 x 3 neighbourhoods, found row by row, left to right,
// until the list is full. A peak lies above the threshold and is not
// smaller than any of its 8 (ippiNormInf) or 4 (ippiNormL1) neighbours;
// pixels closer than the border to an edge are never peaks, and the border
// is at least 1, so every neighbour lies inside the image. No work buffer
// is needed. On AVX2 eight pixels at a time are tested without branches
// (the same comparisons: a NaN never passes the threshold and never stops
// a neighbour), the peaks read from the bits of the result.
#include "cpu.h"
#include "image.h"
#include "offgrid.h"

#ifdef __x86_64__
#include <immintrin.h>
#endif

#include <type_traits>

namespace ippkit {

#ifdef __x86_64__
// Lanes set where a > b; and where !(a < b), which holds for NaN too.
__attribute__((target("avx2"), always_inline)) inline __m256i aboveAvx2(__m256 a, __m256 b)
{
    return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_GT_OQ));
}
__attribute__((target("avx2"), always_inline)) inline __m256i notBelowAvx2(__m256 a, __m256 b)
{
    return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_NLT_UQ));
}
__attribute__((target("avx2"), always_inline)) inline __m256i aboveAvx2(__m256i a, __m256i b)
{
    return _mm256_cmpgt_epi32(a, b);
}
__attribute__((target("avx2"), always_inline)) inline __m256i notBelowAvx2(__m256i a, __m256i b)
{
    return _mm256_xor_si256(_mm256_cmpgt_epi32(b, a), _mm256_set1_epi32(-1));
}
template <typename T>
__attribute__((target("avx2"), always_inline)) inline auto loadAvx2(const T* p)
{
    if constexpr (std::is_same<T, float>::value)
        return _mm256_loadu_ps(p);
    else
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
template <typename T>
__attribute__((target("avx2"), always_inline)) inline auto splatAvx2(T v)
{
    if constexpr (std::is_same<T, float>::value)
        return _mm256_set1_ps(v);
    else
        return _mm256_set1_epi32(v);
}

// Pixels x .. end - 1 of row y, eight at a time; appends peaks to the list
// at n until it holds maxPeaks. Returns the first pixel not examined.
template <typename T>
__attribute__((target("avx2,bmi"))) inline int peakRowAvx2(const T* up, const T* row, const T* down, int x, int end, T threshold,
                                                            bool eight, int y, IppiPoint* peaks, int maxPeaks, int& n)
{
    const auto limit = splatAvx2(threshold);
    for (; x + 8 <= end; x += 8) {
        const auto v = loadAvx2(row + x);
        __m256i on = aboveAvx2(v, limit);
        on = _mm256_and_si256(on, notBelowAvx2(v, loadAvx2(row + x - 1)));
        on = _mm256_and_si256(on, notBelowAvx2(v, loadAvx2(row + x + 1)));
        on = _mm256_and_si256(on, notBelowAvx2(v, loadAvx2(up + x)));
        on = _mm256_and_si256(on, notBelowAvx2(v, loadAvx2(down + x)));
        if (eight) {
            on = _mm256_and_si256(on, notBelowAvx2(v, loadAvx2(up + x - 1)));
            on = _mm256_and_si256(on, notBelowAvx2(v, loadAvx2(up + x + 1)));
            on = _mm256_and_si256(on, notBelowAvx2(v, loadAvx2(down + x - 1)));
            on = _mm256_and_si256(on, notBelowAvx2(v, loadAvx2(down + x + 1)));
        }
        for (unsigned bits = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(on))); bits; bits &= bits - 1) {
            peaks[n].x = x + int(_tzcnt_u32(bits));
            peaks[n].y = y;
            if (++n == maxPeaks)
                return x + 8;
        }
    }
    return x;
}
#endif

inline IppStatus peaksBufferSize(int roiWidth, int* size)
{
    if (!size)
        return ippStsNullPtrErr;
    if (roiWidth <= 0)
        return ippStsSizeErr;
    *size = 0;
    return ippStsNoErr;
}

template <typename T>
IppStatus findPeaks3x3(const T* src, int srcStep, IppiSize roi, T threshold, IppiPoint* peaks, int maxPeaks, int* count,
                       IppiNorm norm, int border)
{
    if (IppStatus st = checkImage(roi, src, peaks, count))
        return st;
    if (!stepHolds(srcStep, roi, int(sizeof(T))))
        return ippStsStepErr;
    if (maxPeaks <= 0 || border < 0)
        return ippStsBadArgErr;
    if (norm != ippiNormInf && norm != ippiNormL1)
        return ippStsNotSupportedModeErr;
    if (!rowsOnGrid(src, srcStep))
        return onAlignedSource(src, srcStep, roi.width, roi.height, [=](const T* s, int ss) {
            return findPeaks3x3<T>(s, ss, roi, threshold, peaks, maxPeaks, count, norm, border);
        });
    const int edge = border < 1 ? 1 : border;
    const bool eight = norm == ippiNormInf;
    int n = 0;
    onWidestIsa([&](auto target) {
        (void)target;
        for (int y = edge; y < roi.height - edge && n < maxPeaks; ++y) {
            const T* up = rowAt(src, srcStep, y - 1);
            const T* row = rowAt(src, srcStep, y);
            const T* down = rowAt(src, srcStep, y + 1);
            int from = edge;
#ifdef __x86_64__
            if constexpr (decltype(target)::value != Isa::Baseline) {
                from = peakRowAvx2(up, row, down, edge, roi.width - edge, threshold, eight, y, peaks, maxPeaks, n);
                if (n == maxPeaks)
                    break;
            }
#endif
            for (int x = from; x < roi.width - edge; ++x) {
                const T v = row[x];
                if (!(v > threshold) || v < row[x - 1] || v < row[x + 1] || v < up[x] || v < down[x])
                    continue;
                if (eight && (v < up[x - 1] || v < up[x + 1] || v < down[x - 1] || v < down[x + 1]))
                    continue;
                peaks[n].x = x;
                peaks[n].y = y;
                if (++n == maxPeaks)
                    break;
            }
        }
    });
    *count = n;
    return ippStsNoErr;
}

} // namespace ippkit

#endif

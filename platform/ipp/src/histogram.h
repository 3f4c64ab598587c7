#ifndef IPP_SRC_HISTOGRAM_H
#define IPP_SRC_HISTOGRAM_H

// Uniform histograms of one channel, written by hand with one level rule:
// bin k counts level k <= v < level k+1, the top level is not counted.
// cv::calcHist places its bin edges differently, so it is not used.
// Integer data is first counted per value into the work buffer and then
// folded into the bins; float data finds its bin by division and checks it
// against the levels themselves.
#include "cpu.h"
#include "image.h"
#include "offgrid.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

struct HistSpec
{
    Ipp32u magic;
    int type;
    int nLevels;
    float lower;
    float upper;
};

constexpr Ipp32u kHistMagic = 0x48495354u;

inline bool histTypeKnown(IppDataType t) { return t == ipp8u || t == ipp16u || t == ipp16s || t == ipp32f; }

// Counts per value of an integer type: 256 for bytes, 65536 for 16 bits.
inline int valueCount(int type) { return type == ipp8u ? 256 : type == ipp32f ? 0 : 65536; }

inline IppStatus histGetBufferSize(IppDataType type, IppiSize roi, const int nLevels[], int numChannels, int uniform,
                                   int* pSpecSize, int* pBufferSize)
{
    if (nLevels == nullptr || pSpecSize == nullptr || pBufferSize == nullptr)
        return ippStsNullPtrErr;
    if (IppStatus st = checkRoi(roi))
        return st;
    if (!histTypeKnown(type) || numChannels != 1 || uniform != 1 || nLevels[0] < 2)
        return ippStsBadArgErr;
    *pSpecSize = int(sizeof(HistSpec));
    // Bytes count in four interleaved tables, so that runs of one value do
    // not wait on one counter.
    const int counters = type == ipp8u ? 4 * 256 : valueCount(type);
    *pBufferSize = counters * int(sizeof(Ipp32u));
    return ippStsNoErr;
}

inline bool readSpec(const IppiHistogramSpec* pSpec, HistSpec& spec)
{
    std::memcpy(&spec, pSpec, sizeof(spec));
    return spec.magic == kHistMagic;
}

inline IppStatus histUniformInit(IppDataType type, const Ipp32f lowerLevel[], const Ipp32f upperLevel[], const int nLevels[],
                                 int numChannels, IppiHistogramSpec* pSpec)
{
    if (lowerLevel == nullptr || upperLevel == nullptr || nLevels == nullptr || pSpec == nullptr)
        return ippStsNullPtrErr;
    if (!histTypeKnown(type) || numChannels != 1 || nLevels[0] < 2)
        return ippStsBadArgErr;
    const float lo = lowerLevel[0];
    const float hi = upperLevel[0];
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi))
        return ippStsBadArgErr;
    HistSpec spec{kHistMagic, int(type), nLevels[0], lo, hi};
    std::memcpy(pSpec, &spec, sizeof(spec));
    return ippStsNoErr;
}

// Level k of a specification: computed in double and stored as single;
// integer data uses integer levels.
inline float levelOf(const HistSpec& s, int k)
{
    if (k >= s.nLevels - 1)
        return s.type == ipp32f ? s.upper : std::trunc(s.upper);
    const double step = (double(s.upper) - double(s.lower)) / double(s.nLevels - 1);
    const float v = static_cast<float>(double(s.lower) + double(k) * step);
    return s.type == ipp32f ? v : std::trunc(v);
}

inline IppStatus histGetLevels(const IppiHistogramSpec* pSpec, Ipp32f* pLevels[])
{
    if (pSpec == nullptr || pLevels == nullptr || pLevels[0] == nullptr)
        return ippStsNullPtrErr;
    HistSpec s;
    if (!readSpec(pSpec, s))
        return ippStsContextMatchErr;
    for (int k = 0; k < s.nLevels; ++k)
        pLevels[0][k] = levelOf(s, k);
    return ippStsNoErr;
}

// Counts the bytes of a row into four interleaved tables of 256 counters
// (tables[k * 256 + v]), so that runs of one value do not wait on one
// counter; eight bytes come from one load. The caller sums the tables and
// empties them before a counter could pass 2^32 - 1.
inline void countBytes(const Ipp8u* row, int width, Ipp32u* tables)
{
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        std::uint64_t w;
        std::memcpy(&w, row + x, 8);
        const unsigned lo = unsigned(w), hi = unsigned(w >> 32);
        ++tables[lo & 0xffu];
        ++tables[256 + ((lo >> 8) & 0xffu)];
        ++tables[512 + ((lo >> 16) & 0xffu)];
        ++tables[768 + (lo >> 24)];
        ++tables[hi & 0xffu];
        ++tables[256 + ((hi >> 8) & 0xffu)];
        ++tables[512 + ((hi >> 16) & 0xffu)];
        ++tables[768 + (hi >> 24)];
    }
    for (; x < width; ++x)
        ++tables[row[x]];
}

// Neighbouring bytes counted as pairs: one counter update for two bytes (on
// the machines measured, counter updates bound the one-by-one count at about
// one a cycle, however many tables take them: stores alone run as fast), in
// a table of 65536 pair counts folded into per-value counts at the end. Its
// clearing and fold weigh on small frames, so only large frames count in
// pairs: all of them where the table (256 KiB) fits a processor's
// second-level cache twice over (uniform noise then ran 1.3 times as fast
// as one by one), elsewhere those whose sample of neighbours is alike, the
// only ones whose pairs stay in the nearest caches.
constexpr long long kPairPixels = 1LL << 20;
constexpr std::size_t kPairTableBytes = 65536 * sizeof(Ipp32u);

inline bool pairTableFitsCache() { return levelTwoCacheBytes() >= 2 * kPairTableBytes; }

inline bool neighboursAlike(const Ipp8u* src, int step, IppiSize roi)
{
    // Up to 16 rows spread over the frame, and on each up to 16 runs of 32
    // bytes spread over the row (a flat border alone does not decide).
    int alike = 0, pairs = 0;
    const int rows = std::min(roi.height, 16);
    const int run = std::min(roi.width, 32) & ~1;
    const int runs = roi.width > 32 ? 16 : 1;
    for (int i = 0; i < rows; ++i) {
        const Ipp8u* row = rowAt(src, step, int(static_cast<long long>(i) * roi.height / rows));
        for (int j = 0; j < runs; ++j) {
            const int from = runs > 1 ? int(static_cast<long long>(j) * (roi.width - run) / (runs - 1)) & ~1 : 0;
            for (int x = from; x < from + run; x += 2) {
                alike += std::abs(int(row[x]) - int(row[x + 1])) < 16 ? 1 : 0;
                ++pairs;
            }
        }
    }
    return pairs > 0 && alike * 8 >= pairs * 7;
}

// pairs[a + 256 * b] counts byte a followed by byte b at an even offset of
// the row; an odd row's last byte goes to singles[v].
inline void countPairs(const Ipp8u* row, int width, Ipp32u* pairs, Ipp32u* singles)
{
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        std::uint64_t a, b;
        std::memcpy(&a, row + x, 8);
        std::memcpy(&b, row + x + 8, 8);
        ++pairs[a & 0xffffu];
        ++pairs[(a >> 16) & 0xffffu];
        ++pairs[(a >> 32) & 0xffffu];
        ++pairs[a >> 48];
        ++pairs[b & 0xffffu];
        ++pairs[(b >> 16) & 0xffffu];
        ++pairs[(b >> 32) & 0xffffu];
        ++pairs[b >> 48];
    }
    for (; x + 2 <= width; x += 2)
        ++pairs[unsigned(row[x]) | unsigned(row[x + 1]) << 8];
    if (x < width)
        ++singles[row[x]];
}

// Adds each pair's count to both of its values.
inline void foldPairs(const Ipp32u* pairs, Ipp32u* counts)
{
    Ipp32u first[256] = {};
    for (int b = 0; b < 256; ++b) {
        const Ipp32u* row = pairs + 256 * b;
        Ipp32u sum = 0;
        for (int a = 0; a < 256; ++a) {
            first[a] += row[a];
            sum += row[a];
        }
        counts[b] += sum;
    }
    for (int a = 0; a < 256; ++a)
        counts[a] += first[a];
}

// The pair table of the calling thread, made on its first large frame
// (null if it cannot be had: the frame then counts one by one).
inline Ipp32u* pairTable()
{
    thread_local std::unique_ptr<Ipp32u[]> table(new (std::nothrow) Ipp32u[65536]);
    return table.get();
}

// Counts the bytes of a region into counts[v] (cleared first), by pairs or
// one by one in four tables (counts holds 4 * 256 counters).
inline void countByteValues(const Ipp8u* src, int step, IppiSize roi, Ipp32u* counts)
{
    std::fill(counts, counts + 4 * 256, 0u);
    Ipp32u* pairs = static_cast<long long>(roi.width) * roi.height >= kPairPixels
                            && (pairTableFitsCache() || neighboursAlike(src, step, roi))
                        ? pairTable()
                        : nullptr;
    if (pairs) {
        std::fill(pairs, pairs + 65536, 0u);
        for (int y = 0; y < roi.height; ++y)
            countPairs(rowAt(src, step, y), roi.width, pairs, counts);
        foldPairs(pairs, counts);
        return;
    }
    for (int y = 0; y < roi.height; ++y)
        countBytes(rowAt(src, step, y), roi.width, counts);
    for (int v = 0; v < 256; ++v)
        counts[v] += counts[256 + v] + counts[512 + v] + counts[768 + v];
}

template <typename T> struct HistType;
template <> struct HistType<Ipp8u> { static constexpr int value = ipp8u; static constexpr int offset = 0; };
template <> struct HistType<Ipp16u> { static constexpr int value = ipp16u; static constexpr int offset = 0; };
template <> struct HistType<Ipp16s> { static constexpr int value = ipp16s; static constexpr int offset = 32768; };
template <> struct HistType<Ipp32f> { static constexpr int value = ipp32f; static constexpr int offset = 0; };

template <typename T>
IppStatus histInt(const T* src, int step, IppiSize roi, Ipp32u* pHist, const IppiHistogramSpec* pSpec, Ipp8u* pBuffer)
{
    if (IppStatus st = checkImage(roi, src, pHist, pSpec, pBuffer))
        return st;
    if (!stepHolds(step, roi, int(sizeof(T))))
        return ippStsStepErr;
    HistSpec s;
    if (!readSpec(pSpec, s) || s.type != HistType<T>::value)
        return ippStsContextMatchErr;
    // Counts do not hang on the order: a source off the element grid goes
    // through an aligned copy.
    if (!rowsOnGrid(src, step))
        return onAlignedSource(src, step, roi.width, roi.height,
                               [=](const T* a, int as) { return histInt<T>(a, as, roi, pHist, pSpec, pBuffer); });
    constexpr int offset = HistType<T>::offset;
    constexpr int values = sizeof(T) == 1 ? 256 : 65536;
    constexpr int tables = sizeof(T) == 1 ? 4 : 1;
    Ipp32u* counts = reinterpret_cast<Ipp32u*>(pBuffer);
    if constexpr (tables == 4) {
        countByteValues(src, step, roi, counts);
    } else {
        std::fill(counts, counts + values, 0u);
        const int width = roi.width;
        for (int y = 0; y < roi.height; ++y) {
            const T* row = rowAt(src, step, y);
            for (int x = 0; x < width; ++x)
                ++counts[int(row[x]) + offset];
        }
    }

    // Fold the per-value counts into the bins.
    const int bins = s.nLevels - 1;
    std::fill(pHist, pHist + bins, 0u);
    const long long first = static_cast<long long>(std::trunc(levelOf(s, 0)));
    const long long top = static_cast<long long>(std::trunc(s.upper));
    long long edge = first;
    for (int k = 0; k < bins; ++k) {
        long long next = static_cast<long long>(levelOf(s, k + 1));
        if (k + 1 == bins)
            next = top;
        // Clip the bin's values to those the type holds.
        const long long a = std::max<long long>(edge, -offset);
        const long long b = std::min<long long>(next, values - offset);
        Ipp32u sum = 0;
        for (long long v = a; v < b; ++v)
            sum += counts[v + offset];
        pHist[k] = sum;
        edge = next > edge ? next : edge;
    }
    return ippStsNoErr;
}

// The bin of an in-range float from its first guess: the levels settle it.
inline int settleBin(float v, int k, const float* level, int bins)
{
    while (k > 0 && v < level[k])
        --k;
    while (k + 1 < bins && v >= level[k + 1])
        ++k;
    return k;
}

#ifdef __x86_64__
// Eight values a step: the range test, the single-precision guess (the same
// operations as the plain loop) and the check of the guessed bin against its
// two levels run in vectors; a guess its levels confirm is counted at once,
// any other in-range value is settled as in the plain loop. The guess is
// clamped to the bins before it becomes an int, as there. Returns the
// values done.
__attribute__((target("avx2"))) inline int hist32fAvx2(const float* row, int width, float lower, float upper,
                                                       float lowerGuess, float scaleGuess, const float* level, int bins,
                                                       Ipp32u* hist)
{
    const __m256 lo = _mm256_set1_ps(lower), hi = _mm256_set1_ps(upper);
    const __m256 guessLo = _mm256_set1_ps(lowerGuess), guessScale = _mm256_set1_ps(scaleGuess);
    const __m256 top = _mm256_set1_ps(float(bins - 1)), zero = _mm256_setzero_ps();
    const __m256i one = _mm256_set1_epi32(1);
    alignas(32) int bin[8];
    alignas(32) float value[8];
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256 v = _mm256_loadu_ps(row + x);
        const __m256 in = _mm256_and_ps(_mm256_cmp_ps(v, lo, _CMP_GE_OQ), _mm256_cmp_ps(v, hi, _CMP_LT_OQ));
        const __m256 g = _mm256_mul_ps(_mm256_sub_ps(v, guessLo), guessScale);
        // max picks 0 for a NaN guess, like the plain loop's g > 0 test.
        const __m256i k = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(g, zero), top));
        const __m256 below = _mm256_i32gather_ps(level, k, 4);
        const __m256 above = _mm256_i32gather_ps(level, _mm256_add_epi32(k, one), 4);
        const __m256 ok = _mm256_and_ps(in, _mm256_and_ps(_mm256_cmp_ps(v, below, _CMP_GE_OQ), _mm256_cmp_ps(v, above, _CMP_LT_OQ)));
        const int inMask = _mm256_movemask_ps(in), okMask = _mm256_movemask_ps(ok);
        if (inMask == 0)
            continue;
        _mm256_store_si256(reinterpret_cast<__m256i*>(bin), k);
        if (okMask == 0xff) {
            for (int i = 0; i < 8; ++i)
                ++hist[bin[i]];
            continue;
        }
        _mm256_store_ps(value, v);
        for (int i = 0; i < 8; ++i) {
            if (okMask & (1 << i))
                ++hist[bin[i]];
            else if (inMask & (1 << i))
                ++hist[settleBin(value[i], bin[i], level, bins)];
        }
    }
    return x;
}
#endif

// Out of line: the check for a source off the element grid sits in the
// caller below, so that these loops compile as they do alone (inside, it
// cost 0.25 % more instructions on a frame on the grid).
__attribute__((noinline)) inline IppStatus hist32f(const float* src, int step, IppiSize roi, Ipp32u* pHist,
                                                   const IppiHistogramSpec* pSpec, Ipp8u* pBuffer)
{
    (void)pBuffer;
    if (IppStatus st = checkImage(roi, src, pHist, pSpec))
        return st;
    if (!stepHolds(step, roi, 4))
        return ippStsStepErr;
    HistSpec s;
    if (!readSpec(pSpec, s) || s.type != ipp32f)
        return ippStsContextMatchErr;
    const int bins = s.nLevels - 1;
    std::fill(pHist, pHist + bins, 0u);
    const double lower = s.lower;
    const double span = double(s.upper) - lower;
    const double levelStep = span / double(bins);
    const double scale = double(bins) / span;
    // The levels once per call, the last being the upper bound itself.
    std::vector<float> levels(static_cast<std::size_t>(bins) + 1);
    for (int k = 0; k <= bins; ++k)
        levels[std::size_t(k)] = k >= bins ? s.upper : static_cast<float>(lower + double(k) * levelStep);
    const float* level = levels.data();
    const float lowerGuess = static_cast<float>(lower), scaleGuess = static_cast<float>(scale);
    const int width = roi.width;
#ifdef __x86_64__
    // Past 2^24 bins the clamp's float(bins - 1) could round up to bins.
    const bool wide = widestIsa() != Isa::Baseline && bins <= (1 << 24);
#endif
    for (int y = 0; y < roi.height; ++y) {
        const float* row = rowAt(src, step, y);
        int x = 0;
#ifdef __x86_64__
        if (wide)
            x = hist32fAvx2(row, width, s.lower, s.upper, lowerGuess, scaleGuess, level, bins, pHist);
#endif
        for (; x < width; ++x) {
            const float v = row[x];
            // NaN fails both tests; so do values outside [lower, upper).
            if (!(v >= s.lower && v < s.upper))
                continue;
            // A first guess in single precision, kept inside the bins before
            // it becomes an int (a span near the float range overflows); the
            // levels then settle the bin.
            const float g = (v - lowerGuess) * scaleGuess;
            const int k = g > 0.0f ? (g < float(bins) ? static_cast<int>(g) : bins - 1) : 0;
            ++pHist[settleBin(v, k, level, bins)];
        }
    }
    return ippStsNoErr;
}

// The float histogram of a source anywhere: off the element grid through an
// aligned copy (counts do not hang on the order).
inline IppStatus hist32fAnyGrid(const float* src, int step, IppiSize roi, Ipp32u* pHist, const IppiHistogramSpec* pSpec,
                                Ipp8u* pBuffer)
{
    if (checkImage(roi, src, pHist, pSpec) == ippStsNoErr && stepHolds(step, roi, 4) && !rowsOnGrid(src, step))
        return onAlignedSource(src, step, roi.width, roi.height,
                               [=](const float* a, int as) { return hist32f(a, as, roi, pHist, pSpec, pBuffer); });
    return hist32f(src, step, roi, pHist, pSpec, pBuffer);
}

} // namespace ippkit

#endif

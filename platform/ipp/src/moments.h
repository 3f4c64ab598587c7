#ifndef IPP_SRC_MOMENTS_H
#define IPP_SRC_MOMENTS_H

// Mean and population standard deviation, whole or under a mask; of a
// three-channel image, the channel of interest (1 to 3). Everything but a
// whole one-channel byte image on a processor without AVX2 is summed here
// in one pass: cv::meanStdDev takes two over an image, several over a
// masked one, and all channels of a colour image. A mask without a set byte
// gives 0 and 0, as OpenCV does.
#include "fetchahead.h"
#include "floatSums.h"
#include "offgrid.h"
#include "statmat.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace ippkit {

// Lanes wide enough for a run of integer samples: byte sums and squares,
// and 16-bit sums, stay below 2^31 over 2^15 samples; 16-bit squares take
// 64 bits. Integers are summed exactly, floats in double.
template <typename T>
struct MomentLanes
{
    typedef unsigned Sum;
    typedef typename std::conditional<sizeof(T) == 1, unsigned, unsigned long long>::type Square;
};

struct MaskedMoments
{
    double sum = 0;
    double squares = 0;
    unsigned long long integerSum = 0;
    unsigned long long integerSquares = 0;
    unsigned long long count = 0;
};

// Loops that must vectorise: momentRun (the mask a select). Integer
// samples only: floats take floatSums' rows.
template <typename T, bool Masked, int Stride>
inline void momentRun(const T* a, const Ipp8u* m, int n, MaskedMoments& io)
{
    typedef typename MomentLanes<T>::Sum S;
    typedef typename MomentLanes<T>::Square Q;
    S sum = 0;
    Q squares = 0;
    unsigned count = 0;
#pragma omp simd reduction(+ : sum, squares, count)
    for (int i = 0; i < n; ++i) { // must vectorise
        const unsigned on = !Masked || m[i] != 0 ? 1u : 0u;
        if constexpr (sizeof(T) == 1) {
            // Selected as bytes, squared in 16 bits (255^2 fits): narrower
            // lanes than the 32-bit sums need.
            const unsigned short v = Ipp8u(a[i * Stride] & Ipp8u(0u - on));
            sum += v;
            squares += static_cast<unsigned short>(v * v);
        } else {
            const S v = S(a[i * Stride]) & (S(0) - S(on)); // a bool select does not vectorise
            sum += v;
            squares += Q(v) * Q(v);
        }
        count += on;
    }
    io.integerSum += sum;
    io.integerSquares += squares;
    io.count += count;
}

#ifdef __x86_64__
// Whole byte rows, exact: the sums by sums of absolute differences against
// zero into 64-bit lanes, the squares by 16-bit multiply-adds of pairs into
// 32-bit lanes, emptied into 64 bits after at most kByteRun steps (a lane
// then holds at most 2^13 * 4 * 255^2 < 2^32). They return the bytes done;
// the caller sums the rest.
constexpr int kByteRun = 1 << 13;

__attribute__((target("avx2"))) inline unsigned long long laneTotalAvx2(__m256i v, bool wide)
{
    alignas(32) std::uint64_t q[4];
    alignas(32) std::uint32_t d[8];
    unsigned long long total = 0;
    if (wide) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(q), v);
        for (std::uint64_t x : q)
            total += x;
    } else {
        _mm256_store_si256(reinterpret_cast<__m256i*>(d), v);
        for (std::uint32_t x : d)
            total += x;
    }
    return total;
}

__attribute__((target("avx2"))) inline int byteMomentsAvx2(const Ipp8u* a, int n, MaskedMoments& io)
{
    const __m256i zero = _mm256_setzero_si256();
    int k = 0;
    while (k + 64 <= n) {
        __m256i sum = zero, squares[2] = {zero, zero};
        for (int steps = 0; steps < kByteRun && k + 64 <= n; ++steps, k += 64) {
            fetchAhead(a + k);
            for (int h = 0; h < 2; ++h) {
                const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k + 32 * h));
                sum = _mm256_add_epi64(sum, _mm256_sad_epu8(v, zero));
                const __m256i lo = _mm256_unpacklo_epi8(v, zero), hi = _mm256_unpackhi_epi8(v, zero);
                squares[h] = _mm256_add_epi32(squares[h], _mm256_add_epi32(_mm256_madd_epi16(lo, lo), _mm256_madd_epi16(hi, hi)));
            }
        }
        io.integerSum += laneTotalAvx2(sum, true);
        io.integerSquares += laneTotalAvx2(squares[0], false) + laneTotalAvx2(squares[1], false);
    }
    io.count += static_cast<unsigned long long>(k);
    return k;
}

__attribute__((target("avx512f,avx512bw,avx512dq,avx2"))) inline int byteMomentsAvx512(const Ipp8u* a, int n, MaskedMoments& io)
{
    const __m512i zero = _mm512_setzero_si512();
    int k = 0;
    while (k + 128 <= n) {
        __m512i sum = zero, squares[2] = {zero, zero};
        for (int steps = 0; steps < kByteRun && k + 128 <= n; ++steps, k += 128) {
            fetchAhead(a + k);
            fetchAhead(a + k + 64);
            for (int h = 0; h < 2; ++h) {
                const __m512i v = _mm512_loadu_si512(a + k + 64 * h);
                sum = _mm512_add_epi64(sum, _mm512_sad_epu8(v, zero));
                const __m512i lo = _mm512_unpacklo_epi8(v, zero), hi = _mm512_unpackhi_epi8(v, zero);
                squares[h] = _mm512_add_epi32(squares[h], _mm512_add_epi32(_mm512_madd_epi16(lo, lo), _mm512_madd_epi16(hi, hi)));
            }
        }
        // The zero-masked widenings: the plain ones start from an undefined
        // register, which GCC 12 reports as uninitialised.
        const __m512i wide = _mm512_add_epi64(
            _mm512_add_epi64(_mm512_maskz_cvtepu32_epi64(0xFF, _mm512_maskz_extracti64x4_epi64(0xF, squares[0], 0)),
                             _mm512_maskz_cvtepu32_epi64(0xFF, _mm512_maskz_extracti64x4_epi64(0xF, squares[0], 1))),
            _mm512_add_epi64(_mm512_maskz_cvtepu32_epi64(0xFF, _mm512_maskz_extracti64x4_epi64(0xF, squares[1], 0)),
                             _mm512_maskz_cvtepu32_epi64(0xFF, _mm512_maskz_extracti64x4_epi64(0xF, squares[1], 1))));
        alignas(64) std::uint64_t lanes[2][8];
        _mm512_store_si512(lanes[0], sum);
        _mm512_store_si512(lanes[1], wide);
        for (int j = 0; j < 8; ++j) {
            io.integerSum += lanes[0][j];
            io.integerSquares += lanes[1][j];
        }
    }
    io.count += static_cast<unsigned long long>(k);
    return k;
}
#endif

// Rows off the element grid: the same runs on aligned copies of their
// samples, a chunk of pixels at a time (the sums are exact integers, so
// the chunks give the sums of the whole rows).
template <typename T, bool Masked, int Stride>
__attribute__((noinline, cold)) void integerMomentsOffGrid(const T* src, int srcStep, const Ipp8u* mask, int maskStep,
                                                           IppiSize roi, MaskedMoments& acc)
{
    constexpr int chunk = kStageBytes / int(sizeof(T) * Stride);
    alignas(64) T samples[chunk * Stride];
    for (int y = 0; y < roi.height; ++y) {
        const T* a = rowAt(src, srcStep, y);
        const Ipp8u* m = Masked ? rowAt(mask, maskStep, y) : nullptr;
        for (int x = 0; x < roi.width; x += chunk) {
            const int n = std::min(chunk, roi.width - x);
            // Up to the last pixel's sample: the row may end there.
            std::memcpy(samples, a + x * Stride, (static_cast<std::size_t>(n - 1) * Stride + 1) * sizeof(T));
            momentRun<T, Masked, Stride>(samples, Masked ? m + x : nullptr, n, acc);
        }
    }
}

// Stride: samples a pixel (the channel of interest is at src).
template <typename T, bool Masked, int Stride>
void integerMoments(const T* src, int srcStep, const Ipp8u* mask, int maskStep, IppiSize roi, MaskedMoments& acc)
{
    constexpr int kRun = 1 << 15;
    if constexpr (sizeof(T) > 1) {
        if (!rowsOnGrid(src, srcStep)) {
            integerMomentsOffGrid<T, Masked, Stride>(src, srcStep, mask, maskStep, roi, acc);
            return;
        }
    }
    const auto rest = [&](const T* a, const Ipp8u* m, int from) {
        for (int x = from; x < roi.width; x += kRun)
            momentRun<T, Masked, Stride>(a + x * Stride, Masked ? m + x : nullptr, std::min(kRun, roi.width - x), acc);
    };
    if constexpr (sizeof(T) == 1 && !Masked && Stride == 1) {
        onWidestIsa([&](auto target) {
            (void)target;
            for (int y = 0; y < roi.height; ++y) {
                const T* a = rowAt(src, srcStep, y);
                int done = 0;
#ifdef __x86_64__
                if constexpr (decltype(target)::value == Isa::Avx512)
                    done = byteMomentsAvx512(a, roi.width, acc);
                else if constexpr (decltype(target)::value == Isa::Avx2)
                    done = byteMomentsAvx2(a, roi.width, acc);
#endif
                rest(a, nullptr, done);
            }
        });
        return;
    }
    for (int y = 0; y < roi.height; ++y)
        rest(rowAt(src, srcStep, y), Masked ? rowAt(mask, maskStep, y) : nullptr, 0);
}

// One channel of Stride-sample pixels, the first sample at src; mask null:
// every pixel.
template <typename T, int Stride>
void oneChannelMoments(const T* src, int srcStep, const Ipp8u* mask, int maskStep, IppiSize roi, Ipp64f* mean, Ipp64f* stdDev)
{
    MaskedMoments acc;
    if constexpr (std::is_floating_point<T>::value) {
        const FloatSums sums = floatSums<false>(src, srcStep, mask, maskStep, roi);
        acc.sum = sums.sum;
        acc.squares = sums.squares;
        acc.count = sums.count;
    } else if (mask) {
        integerMoments<T, true, Stride>(src, srcStep, mask, maskStep, roi, acc);
    } else {
        integerMoments<T, false, Stride>(src, srcStep, nullptr, 0, roi, acc);
    }
    if (acc.count == 0) {
        *mean = 0;
        *stdDev = 0;
        return;
    }
    const double n = double(acc.count);
    const double sum = std::is_floating_point<T>::value ? acc.sum : double(acc.integerSum);
    const double squares = std::is_floating_point<T>::value ? acc.squares : double(acc.integerSquares);
    const double mu = sum / n;
    *mean = mu;
    *stdDev = std::sqrt(std::max(squares / n - mu * mu, 0.0));
}

template <typename T, int Channels>
IppStatus meanStdDev(const T* src, int srcStep, const Ipp8u* mask, int maskStep, IppiSize roi, int coi, Ipp64f* mean,
                     Ipp64f* stdDev)
{
    if (mask) {
        if (IppStatus st = checkMasked<T, Channels>(src, srcStep, mask, maskStep, roi, mean, stdDev))
            return st;
    } else {
        if (IppStatus st = checkImage(roi, src, mean, stdDev))
            return st;
        if (!stepHolds(srcStep, roi, Channels * int(sizeof(T))))
            return ippStsStepErr;
    }
    if (Channels > 1 && (coi < 1 || coi > Channels))
        return ippStsCOIErr;
    // A whole byte image without the vector rows stays with OpenCV, whose
    // 16-bit lanes are faster than the byte select here.
    if (Channels == 1 && (mask || !std::is_same<T, Ipp8u>::value || widestIsa() != Isa::Baseline)) {
        oneChannelMoments<T, 1>(src, srcStep, mask, maskStep, roi, mean, stdDev);
        return ippStsNoErr;
    }
    if constexpr (Channels > 1 && std::is_integral<T>::value) {
        oneChannelMoments<T, Channels>(src + (coi - 1), srcStep, mask, maskStep, roi, mean, stdDev);
        return ippStsNoErr;
    }
    cv::Scalar mu, sigma;
    const cv::Mat image = regionOf<T, Channels>(src, srcStep, roi);
    if (mask)
        cv::meanStdDev(image, mu, sigma, maskOf(mask, maskStep, roi));
    else
        cv::meanStdDev(image, mu, sigma);
    const int c = Channels > 1 ? coi - 1 : 0;
    *mean = mu[c];
    *stdDev = sigma[c];
    return ippStsNoErr;
}

} // namespace ippkit

#endif

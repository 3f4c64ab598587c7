#ifndef IPP_SRC_EVERY_H
#define IPP_SRC_EVERY_H

// Pixel-wise maximum and minimum of two images into the second, per
// sample: srcDst = src > srcDst ? src : srcDst (src < srcDst for the
// minimum). For float that rule decides what a NaN does (a NaN in src
// keeps srcDst), where OpenCV promises nothing; MAXPS and MINPS compute
// exactly it. With AVX2 or AVX-512 the rows are our own vectors; without,
// integers go to cv::max / cv::min and float keeps its loop. The stores
// stay plain at every frame size: each line of srcDst is read just before
// it is written, so a streamed store saves no read and only evicts the
// line early. Steps that are no whole number of samples take the loop too;
// rows they put off the element grid are read and written byte-wise.
//
// Loops that must vectorise: everyRow.
#include "arithtwo.h"
#include "cpu.h"
#include "offgrid.h"

#include <opencv2/core.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

template <typename T, bool Max>
inline void everyRow(const T* i_src, T* io_dst, int i_count)
{
#pragma omp simd
    for (int i = 0; i < i_count; ++i) { // must vectorise
        const T s = i_src[i];
        const T d = io_dst[i];
        io_dst[i] = (Max ? s > d : s < d) ? s : d;
    }
}

// The same rule for rows off the element grid: a T may not be loaded from
// there directly.
template <typename T, bool Max>
inline void everyRowBytes(const unsigned char* i_src, unsigned char* io_dst, int i_count)
{
    for (int i = 0; i < i_count; ++i) {
        T s, d;
        std::memcpy(&s, i_src + std::size_t(i) * sizeof(T), sizeof(T));
        std::memcpy(&d, io_dst + std::size_t(i) * sizeof(T), sizeof(T));
        const T r = (Max ? s > d : s < d) ? s : d;
        std::memcpy(io_dst + std::size_t(i) * sizeof(T), &r, sizeof(T));
    }
}

#ifdef __x86_64__
// One vector of the rule. MAXPS (MINPS) returns its second operand unless
// the first is greater (less), so a NaN on either side keeps srcDst.
template <typename T, bool Max>
__attribute__((target("avx2"), always_inline)) inline __m256i everyLanesAvx2(__m256i s, __m256i d)
{
    if constexpr (std::is_same<T, Ipp8u>::value)
        return Max ? _mm256_max_epu8(s, d) : _mm256_min_epu8(s, d);
    else if constexpr (std::is_same<T, Ipp16u>::value)
        return Max ? _mm256_max_epu16(s, d) : _mm256_min_epu16(s, d);
    else if constexpr (std::is_same<T, Ipp16s>::value)
        return Max ? _mm256_max_epi16(s, d) : _mm256_min_epi16(s, d);
    else {
        const __m256 a = _mm256_castsi256_ps(s), b = _mm256_castsi256_ps(d);
        return _mm256_castps_si256(Max ? _mm256_max_ps(a, b) : _mm256_min_ps(a, b));
    }
}

template <typename T, bool Max>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i everyLanesAvx512(__m512i s, __m512i d)
{
    if constexpr (std::is_same<T, Ipp8u>::value)
        return Max ? _mm512_max_epu8(s, d) : _mm512_min_epu8(s, d);
    else if constexpr (std::is_same<T, Ipp16u>::value)
        return Max ? _mm512_max_epu16(s, d) : _mm512_min_epu16(s, d);
    else if constexpr (std::is_same<T, Ipp16s>::value)
        return Max ? _mm512_max_epi16(s, d) : _mm512_min_epi16(s, d);
    else {
        // The masked forms: GCC warns of the unmasked ones' undefined
        // pass-through operand.
        const __m512 a = _mm512_castsi512_ps(s), b = _mm512_castsi512_ps(d);
        return _mm512_castps_si512(Max ? _mm512_maskz_max_ps(0xFFFF, a, b) : _mm512_maskz_min_ps(0xFFFF, a, b));
    }
}

// The vector steps of a row, two vectors a step, over i_bytes bytes from
// the row's start; returns the bytes done.
template <typename T, bool Max>
__attribute__((target("avx2"))) inline std::ptrdiff_t everyStepsAvx2(const Ipp8u* s, Ipp8u* d, std::ptrdiff_t i_bytes)
{
    std::ptrdiff_t i = 0;
    for (; i + 64 <= i_bytes; i += 64)
        for (int h = 0; h < 64; h += 32) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + h));
            __m256i* out = reinterpret_cast<__m256i*>(d + i + h);
            _mm256_storeu_si256(out, everyLanesAvx2<T, Max>(a, _mm256_loadu_si256(out)));
        }
    return i;
}

template <typename T, bool Max>
__attribute__((target("avx512f,avx512bw"))) inline std::ptrdiff_t everyStepsAvx512(const Ipp8u* s, Ipp8u* d,
                                                                                 std::ptrdiff_t i_bytes)
{
    std::ptrdiff_t i = 0;
    for (; i + 128 <= i_bytes; i += 128)
        for (int h = 0; h < 128; h += 64)
            _mm512_storeu_si512(d + i + h,
                                everyLanesAvx512<T, Max>(_mm512_loadu_si512(s + i + h), _mm512_loadu_si512(d + i + h)));
    return i;
}
#endif

// One run of i_count samples on the element grid in instruction set I:
// the vector steps, then the rest one sample at a time.
template <Isa I, typename T, bool Max>
inline void everyRun(const T* s, T* d, int i_count)
{
    int i = 0;
#ifdef __x86_64__
    if constexpr (I != Isa::Baseline) {
        const auto* sb = reinterpret_cast<const Ipp8u*>(s);
        auto* db = reinterpret_cast<Ipp8u*>(d);
        const std::ptrdiff_t bytes = std::ptrdiff_t(i_count) * std::ptrdiff_t(sizeof(T));
        std::ptrdiff_t done;
        if constexpr (I == Isa::Avx512)
            done = everyStepsAvx512<T, Max>(sb, db, bytes);
        else
            done = everyStepsAvx2<T, Max>(sb, db, bytes);
        i = int(done / std::ptrdiff_t(sizeof(T)));
    }
#endif
    everyRow<T, Max>(s + i, d + i, i_count - i);
}

template <typename T, int Channels, bool Max>
IppStatus every(const T* src, int srcStep, T* srcDst, int srcDstStep, IppiSize roi)
{
    constexpr int pixel = Channels * int(sizeof(T));
    if (IppStatus st = checkPair(src, srcStep, pixel, srcDst, srcDstStep, pixel, roi))
        return st;
    const auto offGrid = [](const T* s, T* d, int pixels) {
        everyRowBytes<T, Max>(reinterpret_cast<const unsigned char*>(s), reinterpret_cast<unsigned char*>(d), pixels * Channels);
    };
    bool done = false;
    onWidestIsa([&](auto isa) {
        constexpr Isa I = decltype(isa)::value;
        if constexpr (I != Isa::Baseline) {
            forRuns(src, srcStep, pixel, srcDst, srcDstStep, pixel, roi, [&](const T* s, T* d, int pixels) {
                if (onGrid<T>(s) && onGrid<T>(d))
                    everyRun<I, T, Max>(s, d, pixels * Channels);
                else
                    offGrid(s, d, pixels);
            });
            done = true;
        }
    });
    if (done)
        return ippStsNoErr;
    if (!std::is_floating_point<T>::value && cvTakes<T>(srcStep, srcDstStep, srcDstStep)) {
        const cv::Mat a = matOf<T, Channels>(src, srcStep, roi);
        cv::Mat d = matOf<T, Channels>(srcDst, srcDstStep, roi);
        if (Max)
            cv::max(a, d, d);
        else
            cv::min(a, d, d);
        return ippStsNoErr;
    }
    return forRuns(src, srcStep, pixel, srcDst, srcDstStep, pixel, roi, [&](const T* s, T* d, int pixels) {
        if (onGrid<T>(s) && onGrid<T>(d))
            everyRow<T, Max>(s, d, pixels * Channels);
        else
            offGrid(s, d, pixels);
    });
}

} // namespace ippkit

#endif

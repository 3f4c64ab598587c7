#ifndef IPP_SRC_SETSUB_H
#define IPP_SRC_SETSUB_H

// Constant sets and subtractions of a constant into a destination. Sets
// write the value's own bits, a continuous image as one block and a view
// row by row: cv::Mat::setTo would take a heap block on every call, and a
// warm frame allocates nothing; a frame past the cache streams its stores.
// The subtractions
// share the rule of the in-place arithmetic family. The float row loop must
// vectorise (marked; checked by the ipp_vectorised test).
#include "arithimage.h"
#include "cpu.h"
#include "offgrid.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

// width values from row on, in plain stores.
template <typename T>
inline void setRow(unsigned char* row, std::size_t width, T value)
{
    if (sizeof(T) == 1) {
        std::memset(row, static_cast<unsigned char>(value), width);
    } else if (reinterpret_cast<std::uintptr_t>(row) % alignof(T) == 0) {
        std::fill_n(reinterpret_cast<T*>(row), width, value);
    } else {
        // A row off the element grid goes byte by byte.
        for (std::size_t x = 0; x < width; ++x)
            std::memcpy(row + x * sizeof(T), &value, sizeof(T));
    }
}

#ifdef __x86_64__
// The same with streamed stores on the row's whole 64-byte lines, the rest
// plain; a row off the element grid goes plain. The caller fences.
template <typename T>
__attribute__((target("avx2"))) inline void setRowStreamed(unsigned char* row, std::size_t width, T value)
{
    const std::size_t bytes = width * sizeof(T);
    const std::size_t head = std::min(bytes, std::size_t((64 - reinterpret_cast<std::uintptr_t>(row) % 64) % 64));
    if (reinterpret_cast<std::uintptr_t>(row) % sizeof(T) != 0 || bytes - head < 64) {
        setRow(row, width, value);
        return;
    }
    // A line starts a whole number of values after row: each holds the
    // value's bytes in the same order.
    alignas(32) unsigned char pattern[32];
    for (std::size_t i = 0; i < sizeof(pattern); i += sizeof(T))
        std::memcpy(pattern + i, &value, sizeof(T));
    const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern));
    setRow(row, head / sizeof(T), value);
    std::size_t x = head;
    for (; x + 64 <= bytes; x += 64) {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(row + x), v);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(row + x + 32), v);
    }
    setRow(row + x, (bytes - x) / sizeof(T), value);
}
#endif

template <typename T>
IppStatus setConst(T value, T* dst, int step, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, dst))
        return st;
    if (!stepHolds(step, roi, sizeof(T)))
        return ippStsStepErr;
    std::size_t width = static_cast<std::size_t>(roi.width);
    int rows = roi.height;
    // An image without padding is one block: one call to fill it.
    if (static_cast<std::size_t>(step) == width * sizeof(T)) {
        width *= static_cast<std::size_t>(rows);
        rows = 1;
    }
#ifdef __x86_64__
    // Past half the last-level cache the frame leaves it before anyone reads
    // it: streamed, no line is read before it is written (a 4 x 4K byte
    // frame set 1.1 times as fast as by the C library's memset, below that
    // the cached stores win).
    if (widestIsa() != Isa::Baseline && streamsPastCache(width * rows * sizeof(T))) {
        for (int y = 0; y < rows; ++y)
            setRowStreamed(reinterpret_cast<unsigned char*>(dst) + static_cast<std::ptrdiff_t>(step) * y, width, value);
        _mm_sfence();
        return ippStsNoErr;
    }
#endif
    for (int y = 0; y < rows; ++y)
        setRow(reinterpret_cast<unsigned char*>(dst) + static_cast<std::ptrdiff_t>(step) * y, width, value);
    return ippStsNoErr;
}

inline IppStatus subConstTo32f(const float* src, int srcStep, float value, float* dst, int dstStep, IppiSize roi)
{
    return forRunsAnyGrid(src, srcStep, 4, dst, dstStep, 4, roi, [value](const float* s, float* d, int pixels) {
#pragma omp simd
        for (int x = 0; x < pixels; ++x) // must vectorise
            d[x] = s[x] - value;
    });
}

} // namespace ippkit

#endif

#ifndef IPP_SRC_RUNROWS_H
#define IPP_SRC_RUNROWS_H

// The rows of a forest of runs (runForest.h) over the non-zero pixels of an
// image, for the passes that group what is not zero.
#include "image.h"
#include "runForest.h"

#include <algorithm>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ippkit {

// Bit i set where p[i] != 0, for the 64 pixels from p.
template <typename T>
inline std::uint64_t nonZeroBits(const T* p)
{
    std::uint64_t bits = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 64; i += 16) {
        __m128i isZero;
        if constexpr (sizeof(T) == 1) {
            isZero = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), zero);
        } else {
            const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), zero);
            const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8)), zero);
            isZero = _mm_packs_epi16(a, b);
        }
        bits |= std::uint64_t(~_mm_movemask_epi8(isZero) & 0xffff) << i;
    }
#else
    for (int i = 0; i < 64; ++i)
        bits |= std::uint64_t(p[i] != 0) << i;
#endif
    return bits;
}

// Labels: runs of non-zero pixels, found 64 pixels at a time from their
// bits; rows touch where their columns overlap (4 neighbours) or come
// within one column (8).
template <typename T>
struct LabelRows
{
    T* base;
    int step, w;
    template <typename Add>
    void runsOf(int y, Add add) const
    {
        const T* row = rowAt(base, step, y);
        bool open = false;
        int start = 0;
        for (int b = 0; b < w; b += 64) {
            std::uint64_t ones = 0;
            if (b + 64 <= w) {
                ones = nonZeroBits(row + b);
            } else {
                for (int i = 0; b + i < w; ++i)
                    ones |= std::uint64_t(row[b + i] != 0) << i;
            }
            // From each edge found, the next: a run's end is its first
            // zero, the next start the first one after it.
            std::uint64_t from = ~std::uint64_t(0);
            for (;;) {
                const std::uint64_t edges = (open ? ~ones : ones) & from;
                if (!edges)
                    break;
                const int i = __builtin_ctzll(edges);
                if (open)
                    add(start, std::min(b + i, w));
                else
                    start = b + i;
                open = !open;
                from = ~std::uint64_t(0) << i;
            }
        }
        if (open)
            add(start, w);
    }
    bool joined(int, const Run&, const Run&) const { return true; }
};

} // namespace ippkit

#endif

#ifndef IPP_SRC_SHIFT_H
#define IPP_SRC_SHIFT_H

// Bit shifts by a count per channel, by hand: OpenCV has no such operation.
// One channel runs the AVX-512 rows of pixelrows.h where they run
// (streamed past the cache), else the AVX2 byte row or the marked loops.
// Counts at or beyond the width of the type are defined here (C leaves
// them undefined): a left shift and an unsigned right shift give 0, the
// signed 32-bit right shift is arithmetic and gives 0 or -1. A region with
// rows off the element grid goes element by element.
#include "cpu.h"
#include "image.h"
#include "offgrid.h"
#include "pixelrows.h"

#include <cstring>
#include <type_traits>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

#ifdef __x86_64__
// Bytes shifted by 0..7 in 16-bit lanes, the bits crossing into the
// neighbouring byte masked off (the vectoriser would shift in ints); returns
// the bytes done.
template <bool Left>
__attribute__((target("avx2"))) inline int shiftBytesAvx2(const Ipp8u* s, Ipp8u* d, int count, Ipp32u n)
{
    const __m128i shift = _mm_cvtsi32_si128(int(n));
    const __m256i keep = _mm256_set1_epi8(static_cast<char>(Left ? (0xffu << n) & 0xffu : 0xffu >> n));
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i r = Left ? _mm256_sll_epi16(v, shift) : _mm256_srl_epi16(v, shift);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_and_si256(r, keep));
    }
    return i;
}
#endif

template <typename T>
inline T shiftValue(T v, Ipp32u count, bool left)
{
    constexpr Ipp32u bits = 8 * sizeof(T);
    using U = std::make_unsigned_t<T>;
    if (left)
        return count >= bits ? T(0) : T(U(Ipp32u(U(v)) << count));
    if (std::is_signed<T>::value)
        return T(v >> (count >= bits ? bits - 1 : count));
    return count >= bits ? T(0) : T(U(v) >> count);
}

// dst = src shifted by counts[c] in channel c; dst may be src.
template <typename T, int Channels, bool Left>
IppStatus shiftConst(const T* src, int srcStep, const Ipp32u* counts, T* dst, int dstStep, IppiSize roi)
{
    if (counts == nullptr)
        return ippStsNullPtrErr;
    constexpr int pixel = Channels * int(sizeof(T));
    Ipp32u n[Channels];
    for (int c = 0; c < Channels; ++c)
        n[c] = counts[c];
#ifdef __x86_64__
    if constexpr (Channels == 1) {
        constexpr Ipp32u bits = 8 * sizeof(T);
        const Ipp32u count = n[0];
        const bool zero = count >= bits && (Left || !std::is_signed<T>::value); // the fill below
        if (!zero && pixelrows::canRun())
            return pixelrows::runRows(src, srcStep, pixel, dst, dstStep, pixel, roi, [count](const T* s, T* d, int pixels, bool stream) {
                pixelrows::shiftRow<T, Left>(s, d, pixels, stream, count >= bits ? bits - 1 : count);
            });
    }
#endif
    static_assert(Channels == 1 || sizeof(T) == 1, "shifts of wider elements in more channels need a path off the grid");
    if constexpr (Channels == 1)
        if (!rowsOnGrid(src, srcStep) || !rowsOnGrid(dst, dstStep))
            return forRunsOffGrid(src, srcStep, dst, dstStep, roi, [count = n[0]](T v) { return shiftValue(v, count, Left); });
    return forRuns(src, srcStep, pixel, dst, dstStep, pixel, roi, [&n](const T* s, T* d, int pixels) {
        if (Channels == 1) {
            constexpr Ipp32u bits = 8 * sizeof(T);
            using U = std::make_unsigned_t<T>;
            const Ipp32u count = n[0];
            if (count >= bits && (Left || !std::is_signed<T>::value)) {
                std::memset(d, 0, std::size_t(pixels) * sizeof(T));
                return;
            }
            int from = 0;
#ifdef __x86_64__
            if constexpr (std::is_same<T, Ipp8u>::value)
                if (widestIsa() != Isa::Baseline)
                    from = shiftBytesAvx2<Left>(s, d, pixels, count);
#endif
            if (Left) {
#pragma omp simd
                for (int x = from; x < pixels; ++x) // must vectorise
                    d[x] = T(U(Ipp32u(U(s[x])) << count));
            } else {
                const Ipp32u k = count >= bits ? bits - 1 : count;
#pragma omp simd
                for (int x = from; x < pixels; ++x) // must vectorise
                    d[x] = T(s[x] >> k);
            }
            return;
        }
        for (int x = 0; x < pixels; ++x)
            for (int c = 0; c < Channels; ++c)
                d[x * Channels + c] = shiftValue(s[x * Channels + c], n[c], Left);
    });
}

} // namespace ippkit

#endif

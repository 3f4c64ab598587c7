#ifndef IPP_SRC_SHIFT_H
#define IPP_SRC_SHIFT_H

// Bit shifts by a count per channel, by hand: OpenCV has no such operation.
// Counts at or beyond the width of the type are defined here (C leaves
// them undefined): a left shift and an unsigned right shift give 0, the
// signed 32-bit right shift is arithmetic and gives 0 or -1.
#include "image.h"

#include <cstring>
#include <type_traits>

namespace ippkit {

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
    return forRuns(src, srcStep, pixel, dst, dstStep, pixel, roi, [&n](const T* s, T* d, int pixels) {
        if (Channels == 1) {
            constexpr Ipp32u bits = 8 * sizeof(T);
            using U = std::make_unsigned_t<T>;
            const Ipp32u count = n[0];
            if (count >= bits && (Left || !std::is_signed<T>::value)) {
                std::memset(d, 0, std::size_t(pixels) * sizeof(T));
                return;
            }
            if (Left) {
#pragma omp simd
                for (int x = 0; x < pixels; ++x) // must vectorise
                    d[x] = T(U(Ipp32u(U(s[x])) << count));
            } else {
                const Ipp32u k = count >= bits ? bits - 1 : count;
#pragma omp simd
                for (int x = 0; x < pixels; ++x) // must vectorise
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

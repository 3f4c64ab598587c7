#ifndef IPP_SRC_CHECKS_H
#define IPP_SRC_CHECKS_H

#include <ipp/ippbase.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace ippkit {

// Argument checks shared by the families: pointers first, then the length.
inline bool anyNull() { return false; }
template <typename P, typename... Rest>
inline bool anyNull(const P* p, const Rest*... rest)
{
    return p == nullptr || anyNull(rest...);
}

template <typename... P>
inline IppStatus checkArgs(int len, const P*... ptrs)
{
    if (anyNull(ptrs...))
        return ippStsNullPtrErr;
    if (len <= 0)
        return ippStsSizeErr;
    return ippStsNoErr;
}

// num / den rounded to nearest, ties to even (den > 0).
inline __int128 divRoundHalfEven(__int128 num, __int128 den)
{
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0)
        r = -r;
    const __int128 twice = 2 * r;
    if (twice > den || (twice == den && (q & 1) != 0))
        q += num < 0 ? -1 : 1;
    return q;
}

template <typename T>
inline T saturate(__int128 v)
{
    if (v < static_cast<__int128>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (v > static_cast<__int128>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

// (num / den) * 2^-scaleFactor as an integer of type T, rounded to nearest
// with ties to even and saturated. |num| stays below 2^63 and 0 < den < 2^32
// for every caller, so the shifted forms fit 128 bits.
template <typename T>
inline T scaleRoundSaturate(long long num, long long den, int scaleFactor)
{
    if (num == 0)
        return 0;
    if (scaleFactor > 64)
        return 0; // |value| < 2^63 / 2^65: rounds to 0
    if (scaleFactor < -64)
        return num < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    __int128 n = num;
    __int128 d = den;
    if (scaleFactor >= 0)
        d <<= scaleFactor;
    else
        n *= static_cast<__int128>(1) << -scaleFactor;
    return saturate<T>(divRoundHalfEven(n, d));
}

// Floating value to an integer type: nearest, ties to even, saturated; NaN gives 0.
template <typename T>
inline T roundSaturate(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);
    if (r <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (r >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

} // namespace ippkit

#endif

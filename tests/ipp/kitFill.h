#pragma once
// Value patterns of the kit's logic, threshold and comparison tests: every
// bit of the type exercised, reproducible from a seed.

#include "kitPlane.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kitfill {

inline std::uint32_t mix(std::uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

// Any bit pattern of T at every element (floats: finite values of a small range).
template <typename T>
void fillBits(kitplane::Plane<T>& p, std::uint32_t seed)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < p.channels; ++c) {
                const std::uint32_t h = mix(seed * 7919u + std::uint32_t((y * p.width + x) * p.channels + c));
                T v;
                if constexpr (std::is_floating_point<T>::value)
                    v = T(int(h % 41) - 20) * T(0.5);
                else
                    std::memcpy(&v, &h, sizeof(T));
                p.set(x, y, c, v);
            }
}

// Small values, so that equal pairs and values at a threshold occur often.
template <typename T>
void fillSmall(kitplane::Plane<T>& p, std::uint32_t seed, int range, int offset = 0)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < p.channels; ++c)
                p.set(x, y, c, T(int(mix(seed * 131u + std::uint32_t((y * p.width + x) * p.channels + c)) % unsigned(range)) + offset));
}

} // namespace kitfill

#ifndef TESTS_IPP_LUTCHECK_H
#define TESTS_IPP_LUTCHECK_H

// Checks of 16-bit look-ups: a plane of every value, and a whole plane
// against a table of every value's result.
#include "kitPlane.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <vector>

namespace lutcheck {

// Every value once, row y holding 256 y .. 256 y + 255 from the lowest.
template <typename T>
kitplane::Plane<T> everyValue()
{
    constexpr int lowest = std::numeric_limits<T>::lowest();
    kitplane::Plane<T> p(256, 256, 1);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            p.set(x, y, 0, T(lowest + 256 * y + x));
    return p;
}

// Every wrong pixel counted, the first few reported.
template <typename T>
int wrongLookups(const kitplane::Plane<T>& before, const kitplane::Plane<T>& out, const std::vector<T>& want)
{
    constexpr int lowest = std::numeric_limits<T>::lowest();
    int wrong = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            const T in = before.get(x, y, 0), got = out.get(x, y, 0);
            if (got != want[std::size_t(int(in) - lowest)] && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << " of row " << y << " value " << in << " gives " << got;
        }
    return wrong;
}

} // namespace lutcheck

#endif

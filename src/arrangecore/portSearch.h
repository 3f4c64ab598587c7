#pragma once
// Where a link puts a sub-graph's port: the value nearest the candidate, in
// the order 0, +1, -1, +2, -2 ... of shifts, that keeps at least the
// separation from every other port of that side. Every port is checked for
// every value, so no shift can land on a port passed earlier.

#include <cmath>
#include <vector>

namespace arrange {

constexpr double kPortSeparation = 10.0;

inline double searchPortOffset(double i_candidate, const std::vector<double>& i_others)
{
    auto free = [&i_others](double v) {
        for (const double o : i_others)
            if (std::abs(v - o) < kPortSeparation)
                return false;
        return true;
    };
    // Each other port blocks fewer than 2 x separation + 1 whole shifts, so
    // a free value lies within that many steps.
    const int limit = int(i_others.size()) * int(2 * kPortSeparation + 1) + 1;
    for (int k = 0; k <= limit; ++k) {
        if (free(i_candidate + k))
            return i_candidate + k;
        if (k > 0 && free(i_candidate - k))
            return i_candidate - k;
    }
    return i_candidate;
}

} // namespace arrange

#pragma once
// Scalar rules of the kit that several test files compare with.

#include <cmath>
#include <limits>

namespace kitrules {

// Float to integer: nearest with ties to even, NaN gives 0, the rest saturates.
template <typename D>
inline D floatRule(float v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(double(v));
    if (r <= double(std::numeric_limits<D>::min()))
        return std::numeric_limits<D>::min();
    if (r >= double(std::numeric_limits<D>::max()))
        return std::numeric_limits<D>::max();
    return static_cast<D>(r);
}

} // namespace kitrules

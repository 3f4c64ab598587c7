#include "pixcore/scaleExponent.h"

#include <cmath>

int scaleExponent(double i_value, int i_bits)
{
    int p = 0;
    const double limit = std::ldexp(1.0, i_bits);
    // 60 doublings reach any double's last fraction digit that matters here;
    // NaN stops at once (its fraction is not greater than zero).
    while (p < 60) {
        double whole;
        if (!(std::modf(std::ldexp(i_value, p), &whole) > 0.0))
            break;
        ++p;
        if (!(std::ldexp(i_value, p + 1) < limit))
            break;
    }
    return p;
}

#pragma once
// What both Hough functors share: the angle and distance steps as the
// kit's polar point, and the line array's capacity, refused before any
// allocation when its bytes would pass the int range.

#include "../functorChecks.h"

#include <ipp/ippi.h>

#include <climits>

namespace houghSupport {

inline IppPointPolar deltaOf(double i_rho, double i_theta)
{
    return IppPointPolar{functorChecks::toFloatConstant(i_rho), functorChecks::toFloatConstant(i_theta)};
}

// A capacity <= 0 is left to the kit, which names it.
inline void checkCapacity(long long i_entries, long long i_entryBytes, const char* i_where)
{
    if (i_entries > 0 && i_entries * i_entryBytes > INT_MAX)
        functorChecks::checkStatus(ippStsSizeErr, i_where);
}

} // namespace houghSupport

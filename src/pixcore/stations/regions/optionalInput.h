#pragma once
// The specification of an input the region and feature stations may run without.

#include "flowcore/cPortGroupBase.h"

namespace regionStations {

inline cIPortSpec optional(const char* i_name)
{
    cIPortSpec spec(i_name);
    spec.required = false;
    return spec;
}

} // namespace regionStations

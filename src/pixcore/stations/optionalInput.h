#pragma once
// An input that may stay unconnected: the station falls back to its
// parameter or default when nothing arrives there.

#include "flowcore/cPortGroupBase.h"

inline cIPortSpec optionalInput(const char* i_name)
{
    cIPortSpec spec(i_name);
    spec.required = false;
    return spec;
}

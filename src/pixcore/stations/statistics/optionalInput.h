#pragma once
// An input a statistics station runs without: its queue is not required.

#include "flowcore/cPortGroupBase.h"

inline cIPortSpec optionalInput(const char* i_name)
{
    cIPortSpec spec(i_name);
    spec.required = false;
    return spec;
}

#pragma once
// What the integral functors share: the result one pixel wider and higher
// than the source, and an offset as the value of an integer primitive.

#include "pixcore/cImg.h"

#include "../functorChecks.h"

namespace integralSupport {

inline cImg grownFrom(const cImg& i_input, cImgType::ImageTypes i_type)
{
    return cImg(i_type, i_input.getWidth() + 1, i_input.getHeight() + 1, 1);
}

inline IppiSize roiOf(const cImg& i_input) { return functorChecks::roiOf(i_input); }

// Toward zero, clamped into the int range.
inline Ipp32s integerOffset(float i_offset) { return functorChecks::saturateConstant<Ipp32s>(i_offset); }

} // namespace integralSupport

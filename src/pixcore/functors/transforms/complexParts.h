#pragma once
// Magnitude and phase of a Complex image: the same checks and one kit call,
// whose status these functors report under their own names.

#include "../functorChecks.h"

#include "pixcore/cImg.h"

#include <ipp/ippi.h>

namespace complexParts {

typedef IppStatus (*Part)(const Ipp32fc* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi);

inline cImg partOf(const cImgFunctor& i_functor, const cImg& i_input, Part i_part, const char* i_where)
{
    functorChecks::checkImage(i_functor, i_input, i_where);
    cImg result(cImgType::Float32, i_input.getWidth(), i_input.getHeight(), 1);
    functorChecks::checkStatus(i_part(i_input.getConstPixel<Ipp32fc>(0, 0), int(i_input.getYPitch()), result.getPixel<Ipp32f>(0, 0),
                                      int(result.getYPitch()), functorChecks::roiOf(i_input)),
                               i_where);
    return result;
}

} // namespace complexParts

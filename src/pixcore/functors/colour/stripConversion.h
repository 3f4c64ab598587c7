#pragma once
// What the strip-parallel colour functors share: their "numThreads"
// parameter and the byte-to-byte conversion of the HSV pair, whose RGB32
// result has 255 in the fourth byte whatever the input holds.

#include "pixcore/cImg.h"

#include <ipp/ippi.h>

class cImgFunctor;
class cObj;

namespace stripConversion {

typedef IppStatus (*BytePrimitive)(const Ipp8u*, int, Ipp8u*, int, IppiSize);

void bindNumThreads(cObj* io_params, int& io_numThreads);

// A new image of the input's kind through i_rgb24 or i_rgb32 in strips.
cImg convertBytes(const cImgFunctor& i_functor, const cImg& i_input, int i_numThreads, BytePrimitive i_rgb24,
                  BytePrimitive i_rgb32, const char* i_where);

} // namespace stripConversion

#pragma once
// What the pixel-wise maximum and minimum share: the call, a deep copy of the second image combined in place with the
// first.

#include <ipp/ippi.h>

class cImg;
class cImgFunctor;

namespace everyImage {

struct Primitives
{
    IppStatus (*u8)(const Ipp8u*, int, Ipp8u*, int, IppiSize);
    IppStatus (*u16)(const Ipp16u*, int, Ipp16u*, int, IppiSize);
    IppStatus (*s16)(const Ipp16s*, int, Ipp16s*, int, IppiSize);
    IppStatus (*f32)(const Ipp32f*, int, Ipp32f*, int, IppiSize);
    IppStatus (*rgb24)(const Ipp8u*, int, Ipp8u*, int, IppiSize);
    IppStatus (*rgb32)(const Ipp8u*, int, Ipp8u*, int, IppiSize);
};

cImg apply(const cImgFunctor& i_functor, const cImg& i_first, const cImg& i_second, const Primitives& i_p, const char* i_where);

} // namespace everyImage

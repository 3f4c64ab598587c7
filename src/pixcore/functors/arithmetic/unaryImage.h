#pragma once
// The step the unary image functors share: one kit primitive per pixel
// type, from the source into a new image of its type and size.

#include <ipp/ippi.h>

class cImg;
class cImgFunctor;

namespace unaryImage {

template <typename T>
using Primitive = IppStatus (*)(const T*, int, T*, int, IppiSize);

// Null where the functor does not take the type. Integer primitives come
// with their scale factor bound.
struct Primitives
{
    Primitive<Ipp8u> uint8 = nullptr;
    Primitive<Ipp16u> uint16 = nullptr;
    Primitive<Ipp16s> sint16 = nullptr;
    Primitive<Ipp32f> float32 = nullptr;
    Primitive<Ipp8u> rgb24 = nullptr;
    Primitive<Ipp8u> rgb32 = nullptr;
    // The RGB32 primitive leaves the fourth channel alone: the result then
    // takes the source's.
    bool rgb32KeepsFourth = false;
};

// An integer primitive that delivers half of the function's value.
template <typename T, IppStatus (*Scaled)(const T*, int, T*, int, IppiSize, int)>
IppStatus halved(const T* i_src, int i_srcStep, T* o_dst, int i_dstStep, IppiSize i_roi)
{
    return Scaled(i_src, i_srcStep, o_dst, i_dstStep, i_roi, 1);
}

// Checks the image, then runs the primitive; a non-zero status throws.
cImg apply(const cImgFunctor& i_functor, const cImg& i_source, const Primitives& i_primitives, const char* i_where);

} // namespace unaryImage

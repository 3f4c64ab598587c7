#pragma once
// The maximum and minimum filters' one body: the primitive per image kind,
// its buffer from the size query, every status through checkIPPStatus.

#include "filterSupport.h"
#include "../functorChecks.h"

#include <QVarLengthArray>

namespace rankFilter {

struct Primitives
{
    IppStatus (*sizeQuery)(IppiSize, IppiSize, IppDataType, int, int*);
    IppStatus (*u8)(const Ipp8u*, int, Ipp8u*, int, IppiSize, IppiSize, IppiBorderType, Ipp8u, Ipp8u*);
    IppStatus (*u16)(const Ipp16u*, int, Ipp16u*, int, IppiSize, IppiSize, IppiBorderType, Ipp16u, Ipp8u*);
    IppStatus (*s16)(const Ipp16s*, int, Ipp16s*, int, IppiSize, IppiSize, IppiBorderType, Ipp16s, Ipp8u*);
    IppStatus (*f32)(const Ipp32f*, int, Ipp32f*, int, IppiSize, IppiSize, IppiBorderType, Ipp32f, Ipp8u*);
    IppStatus (*rgb24)(const Ipp8u*, int, Ipp8u*, int, IppiSize, IppiSize, IppiBorderType, const Ipp8u*, Ipp8u*);
    IppStatus (*rgb32)(const Ipp8u*, int, Ipp8u*, int, IppiSize, IppiSize, IppiBorderType, const Ipp8u*, Ipp8u*);
};

cImg apply(const cImgFunctor& i_functor, const cImg& i_input, const c2DPoint<int>& i_mask, int i_border,
           QVarLengthArray<char, 256>& io_buffer, const Primitives& i_p, const char* i_where);

} // namespace rankFilter

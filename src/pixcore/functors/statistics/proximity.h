#pragma once
// The frame of the proximity measures: the checks in their order, the
// region and normalisation as the kit's algorithm word, the work buffer
// sized by the kit's query, and the primitive of the pixel type.

#include "pixcore/cImg.h"
#include "pixcore/cWorkBuffer.h"

#include <ipp/ippi.h>

#include <QString>

class cImgFunctor;

namespace proximity {

template <typename T>
using Measure = IppStatus (*)(const T*, int, IppiSize, const T*, int, IppiSize, Ipp32f*, int, IppEnum, Ipp8u*);

struct Primitives
{
    IppStatus (*bufferSize)(IppiSize, IppiSize, IppEnum, int*);
    Measure<Ipp8u> u8;
    Measure<Ipp16u> u16;
    Measure<Ipp32f> f32;
};

// norm is the value of the "norm" key (0 for a text that is no key); a
// mode that is no region gives the invalid image.
cImg measure(const cImgFunctor& i_functor, const cImg& i_image, const cImg& i_templ, const QString& i_mode, int i_norm,
             cWorkBuffer& io_buffer, const Primitives& i_p, const char* i_where);

} // namespace proximity

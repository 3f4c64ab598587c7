#pragma once
// The two reconstruction functors' one body: the pair's checks, a deep copy
// of the marker reconstructed in place, the queue in the kept buffers.

#include "../filter/filterSupport.h"

#include <QVarLengthArray>

namespace reconstruction {

struct Primitives
{
    IppStatus (*u8)(const Ipp8u*, int, Ipp8u*, int, IppiSize, Ipp8u*, IppiNorm);
    IppStatus (*u16)(const Ipp16u*, int, Ipp16u*, int, IppiSize, Ipp8u*, IppiNorm);
    IppStatus (*f32)(const Ipp32f*, int, Ipp32f*, int, IppiSize, Ipp32f*, IppiNorm);
};

cImg apply(const cImgFunctor& i_functor, const cImg& i_mask, const cImg& i_marker, int i_norm,
           QVarLengthArray<unsigned char, 256>& io_bytes, QVarLengthArray<float, 256>& io_floats, const Primitives& i_p,
           const char* i_where);

} // namespace reconstruction

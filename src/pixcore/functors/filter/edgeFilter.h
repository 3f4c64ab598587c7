#pragma once
// The edge functors' one body: one row of primitives (size query and the
// UInt8, SInt16 and Float32 filters), the result SInt16 or Float32. A size
// query that gives no size yields the invalid image; a filter's status
// throws "<where>: <status text>".

#include "filterSupport.h"

#include <QVarLengthArray>

namespace edgeFilter {

struct Primitives
{
    // (roi, mask, source type, destination type, channels, size); null
    // where the row has no such case.
    IppStatus (*sizeQuery)(IppiSize, IppiMaskSize, IppDataType, IppDataType, int, int*);
    IppStatus (*u8)(const Ipp8u*, int, Ipp16s*, int, IppiSize, IppiMaskSize, IppiBorderType, Ipp8u, Ipp8u*);
    IppStatus (*s16)(const Ipp16s*, int, Ipp16s*, int, IppiSize, IppiMaskSize, IppiBorderType, Ipp16s, Ipp8u*);
    IppStatus (*f32)(const Ipp32f*, int, Ipp32f*, int, IppiSize, IppiMaskSize, IppiBorderType, Ipp32f, Ipp8u*);
};

// The cross derivative's queries in the row's shape: they take no data types.
IppStatus crossSizeQuery(IppiSize i_roi, IppiMaskSize i_mask, IppDataType i_src, IppDataType i_dst, int i_channels, int* o_size);

cImg apply(const cImgFunctor& i_functor, const cImg& i_input, int i_mask, int i_border, QVarLengthArray<char, 256>& io_buffer,
           const Primitives& i_p, const char* i_where);

} // namespace edgeFilter

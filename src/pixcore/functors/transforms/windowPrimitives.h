#pragma once
// The window functors' kit calls by pixel type: the work-size query (its
// status is not examined), the scratch array grown, then the primitive of
// the image's type, whose status the functor reports in its own way.

#include "pixcore/cImg.h"

#include <ipp/ippi.h>

#include <QVarLengthArray>

namespace windowPrimitives {

template <typename T>
struct Forms
{
    IppStatus (*copy)(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, Ipp8u* buffer);
    IppStatus (*inPlace)(T* srcDst, int srcDstStep, IppiSize roi, Ipp8u* buffer);
};

struct Window
{
    IppStatus (*getBufferSize)(IppDataType type, IppiSize roi, int* size);
    Forms<Ipp8u> u8;
    Forms<Ipp16u> u16;
    Forms<Ipp32f> f32;
};

extern const Window kBartlett;
extern const Window kHamming;

// From input into result (of the input's type and size).
IppStatus applyCopy(const Window& window, const cImg& input, cImg& result, QVarLengthArray<char, 256>& io_work);
IppStatus applyInPlace(const Window& window, cImg& image, QVarLengthArray<char, 256>& io_work);

} // namespace windowPrimitives

#pragma once
// The Wiener functors' one body. The primitive reads the mask placed by the
// anchor around every pixel, so it filters a copy of the input with a
// replicated margin (anchor rows above, the rest of the mask below, and
// likewise columns) and writes a result of the input's type and size.

#include "filterSupport.h"

#include "basecore/c2DPoint.h"

#include <QVarLengthArray>

namespace wienerFilter {

cImg apply(const cImgFunctor& i_functor, const cImg& i_input, const c2DPoint<int>& i_mask, const c2DPoint<int>& i_anchor,
           Ipp32f* io_noise, QVarLengthArray<char, 256>& io_buffer, const char* i_where);

} // namespace wienerFilter

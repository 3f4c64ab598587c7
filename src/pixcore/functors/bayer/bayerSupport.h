#pragma once
// What the two demosaicing functors share: the grid of a pattern key, the
// 16-bit work image, and the step from 16 bits to bytes.

#include "pixcore/cBayerPatternFunctor.h"
#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"

#include <ipp/ippi.h>

namespace bayerSupport {

// The kit's grid of a key of EPattern; a text that is no key gives -1,
// which the kit refuses.
inline IppiBayerGrid gridOf(const QString& i_pattern)
{
    return IppiBayerGrid(filterSupport::valueOf<cBayerPatternFunctor>(i_pattern, "EPattern", -1));
}

// trunc(65536 / 2^bits); bits outside 1 .. 16, whose divisor would be 0,
// count as 16.
Ipp16u divisorOf(unsigned int i_usedBits);

// io_work kept when it is a UInt16 image of the input's size, else made anew.
void keepWorkImage(cImg& io_work, const cImg& i_input);

// Rows of the work image divided by the divisor of i_usedBits, in place.
IppStatus scaleRows(Ipp16u* io_rows, int i_step, IppiSize i_size, unsigned int i_usedBits);

// The whole work image into the RGB24 result, saturated.
IppStatus toBytes(const cImg& i_work, cImg& io_result);

} // namespace bayerSupport

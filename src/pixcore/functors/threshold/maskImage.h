#pragma once
// The new mask of the comparison functors: a UInt8 image of one channel of
// the source's width and height.

#include "pixcore/cImg.h"

inline cImg newMask(const cImg& i_source)
{
    return cImg(cImgType::UInt8, i_source.getWidth(), i_source.getHeight(), 1);
}

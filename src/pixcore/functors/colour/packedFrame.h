#pragma once
// A packed 4:2:2 frame of W x H pixels travels as a UInt8 image of W x 2H:
// a frame row of 2W bytes fills two image rows, so the frame's row step is
// twice the image's pitch. That holds only for rows that follow each other
// in memory: a view keeps its parent's pitch, so it is read through a
// packed copy.

#include "pixcore/cImg.h"

#include <ipp/ippi.h>

namespace packedFrame {

inline cImg packed(const cImg& i_image) { return i_image.isCompact() ? i_image : i_image.clone(); }

inline IppiSize frameOf(const cImg& i_image) { return IppiSize{int(i_image.getWidth()), int(i_image.getHeight() / 2)}; }

inline int frameStep(const cImg& i_image) { return 2 * int(i_image.getYPitch()); }

} // namespace packedFrame

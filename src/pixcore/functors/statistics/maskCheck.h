#pragma once
// The mask of a masked statistic: a one-channel UInt8 image at least as
// wide and high as the image it covers (it is read over the image's size,
// from its top-left pixel).

class cImg;

namespace statistics {

// "Unsupported image format" naming the mask, then "Image sizes must be
// equal." for a mask narrower or lower than the image.
void checkMask(const cImg& i_image, const cImg& i_mask, const char* i_where);

} // namespace statistics

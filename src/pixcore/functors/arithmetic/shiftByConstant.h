#pragma once
// v + c or v - c for every value of an image, the step that adding and
// subtracting a constant share. Integer constants go toward zero and
// saturate into the pixel type; on unsigned pixels a negative constant does
// the opposite operation with its magnitude, so the result is exactly the
// saturated v + c or v - c. RGB24 and RGB32 change their three colour
// channels, the fourth stays.

class cImg;

namespace shiftByConstant {

enum EDirection
{
    Up,  // v + c
    Down // v - c
};

// The image is checked by the caller; shared pixels are copied first.
void inPlace(cImg& io_image, double i_constant, EDirection i_direction, const char* i_where);
// A new image of the source's type and size.
cImg copy(const cImg& i_source, double i_constant, EDirection i_direction, const char* i_where);

} // namespace shiftByConstant

#pragma once
// One pass per row for the displays of one-channel UInt16 and Float32
// images: the kit's subtract, scaled multiply and narrowing fused, with the
// same rounding and saturation at each step, so the bytes are those of the
// separate steps. Internal to pixcore.

namespace pixdisplay {

// v = max(s - lower, 0); v * m * 2^-k rounded to nearest, ties to even;
// saturated to 255. 0 <= k <= 31.
void displayRowUInt16(const unsigned short* src, unsigned char* dst, int count, unsigned int lower, unsigned int m,
                      int k);

// (s - lower) * factor in single precision, then nearest with ties to even,
// NaN giving 0, saturated to [0, 255].
void displayRowFloat32(const float* src, unsigned char* dst, int count, float lower, float factor);

} // namespace pixdisplay

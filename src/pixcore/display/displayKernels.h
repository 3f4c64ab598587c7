#pragma once
// One pass per row for the displays of one-channel images: the kit's
// subtract, scaled multiply and narrowing fused for UInt8, UInt16 and
// Float32, with the same rounding and saturation at each step, so the bytes
// are those of the separate steps; a table look-up for the 16-bit signed
// values. Internal to pixcore.

namespace pixdisplay {

// v = max(s - lower, 0); v * m * 2^-k rounded to nearest, ties to even;
// saturated to 255. 0 <= k <= 31; m <= 255 for the bytes.
void displayRowUInt8(const unsigned char* src, unsigned char* dst, int count, unsigned int lower, unsigned int m, int k);
void displayRowUInt16(const unsigned short* src, unsigned char* dst, int count, unsigned int lower, unsigned int m,
                      int k);

// (s - lower) * factor in single precision, then nearest with ties to even,
// NaN giving 0, saturated to [0, 255].
void displayRowFloat32(const float* src, unsigned char* dst, int count, float lower, float factor);

// dst = table[min(max(s, first), last) - first]; the table holds three bytes
// beyond its last entry, which are read and not used.
void lookupRowSInt16(const short* src, unsigned char* dst, int count, const unsigned char* table, short first,
                     short last);

} // namespace pixdisplay

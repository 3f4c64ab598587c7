#pragma once
// One constant per colour channel of an RGB24 or RGB32 image: the three
// colours change, the fourth channel of RGB32 stays.

#include <ipp/ippi.h>

class cImg;

namespace colourConstants {

enum EOperation
{
    Add,
    Subtract,
    Multiply,
    Divide
};

// The images are checked by the caller; i_values holds red, green, blue
// and the fourth channel's value.
void inPlace(cImg& io_image, const Ipp8u i_values[4], int i_scale, EOperation i_operation, const char* i_where);
cImg copy(const cImg& i_source, const Ipp8u i_values[4], int i_scale, EOperation i_operation, const char* i_where);

// The scaled integers of three real constants with one shared exponent P,
// the largest of their own (8 bits each): trunc(2^P * c) saturated into a
// byte, and 2^P for the fourth channel. On four channels P stays at 7, so
// that 2^P fits a byte and the fourth channel keeps its values.
int scaledBytes(double i_red, double i_green, double i_blue, bool i_fourChannels, Ipp8u o_values[4]);

} // namespace colourConstants

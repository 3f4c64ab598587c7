#pragma once
// The step the logical and bit-shift functors with a constant share: and,
// or, xor or a shift of every value with one constant (one-channel UInt8,
// UInt16, SInt32) or one constant per channel from a colour (RGB24, RGB32),
// into a new image or in place.

#include <QColor>

class cImg;
class cImgFunctor;

namespace bitConstant {

enum EOp
{
    And,
    Or,
    Xor,
    LShift,
    RShift
};

// One-channel images: the logic takes the constant's low 8 or 16 bits, or
// all 32 read as signed; a shift count passes unchanged.
cImg copy(const cImgFunctor& i_functor, const cImg& i_source, EOp i_op, unsigned int i_constant, const char* i_where);
void inPlace(const cImgFunctor& i_functor, cImg& io_image, EOp i_op, unsigned int i_constant, const char* i_where);

// RGB images: channel i takes element i of (red, green, blue, alpha).
cImg copy(const cImgFunctor& i_functor, const cImg& i_source, EOp i_op, const QColor& i_constant, const char* i_where);
void inPlace(const cImgFunctor& i_functor, cImg& io_image, EOp i_op, const QColor& i_constant, const char* i_where);

} // namespace bitConstant

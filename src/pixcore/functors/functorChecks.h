#pragma once
// What every image functor checks and reports, in one place: the image
// tests in their order and words, the kit's status as a message, the
// constant of an integer primitive, and the region of an image. `where` is
// the functor's class name followed by "::operator ()".

#include "pixcore/pixcore_export.h"

#include <ipp/ippi.h>

#include <QString>

#include <cmath>
#include <limits>

class cImg;
class cImgFunctor;

namespace functorChecks {

// std::runtime_error with the text in the local 8-bit encoding.
[[noreturn]] PIXCORE_EXPORT void fail(const QString& i_text);

// "Invalid image.", then the functor's accepted kinds.
PIXCORE_EXPORT void checkImage(const cImgFunctor& i_functor, const cImg& i_image, const char* i_where);

// Both valid, of one type, one channel count and one layout, then the
// accepted kinds of the first.
PIXCORE_EXPORT void checkImages(const cImgFunctor& i_functor, const cImg& i_first, const cImg& i_second, const char* i_where);

// Any non-zero status, warnings included, throws "<where>: <status text>".
PIXCORE_EXPORT void checkStatus(IppStatus i_status, const char* i_where);

PIXCORE_EXPORT IppiSize roiOf(const cImg& i_image);

// A real constant as the value of an integer primitive: toward zero,
// clamped into T, NaN gives 0. Constants come from graph files and number
// inputs, so no value may reach an undefined narrowing.
template <typename T>
T saturateConstant(double i_value)
{
    if (std::isnan(i_value))
        return T(0);
    const double whole = std::trunc(i_value);
    if (whole <= double(std::numeric_limits<T>::lowest()))
        return std::numeric_limits<T>::lowest();
    if (whole >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(whole);
}

// A double constant of a float primitive or member: the nearest float, NaN
// as NaN, and beyond the float range the infinity of its sign (where the
// conversion itself would be undefined).
inline float toFloatConstant(double i_value)
{
    const double top = double(std::numeric_limits<float>::max());
    if (i_value > top)
        return std::numeric_limits<float>::infinity();
    if (i_value < -top)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(i_value);
}

} // namespace functorChecks

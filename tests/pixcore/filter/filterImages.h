/*
 * Makes small test images from a rule and reads pixels back as doubles, so that one comparison
 * serves several pixel types. Writing and reading use the same interleaved index, x * channels +
 * c, within a line. Comparison of two images goes through the same reader, and messageOf turns a
 * refusal into a string that can be compared.
 */
#pragma once
// Images of the filter tests: made from a rule per pixel and channel, read
// back as doubles, and the text of what a call throws.

#include "pixcore/cImg.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace filtertest {

using Rule = std::function<double(int x, int y, int c)>;

inline cImg makeImage(cImgType::ImageTypes i_type, int i_width, int i_height, const Rule& i_rule)
{
    cImg image(i_type, unsigned(i_width), unsigned(i_height), 1);
    // The rule runs for as many channels as the image reports, not for the 1 passed above.
    const int channels = int(image.getNumChannels());
    for (int y = 0; y < i_height; ++y)
        for (int x = 0; x < i_width; ++x)
            for (int c = 0; c < channels; ++c) {
                const double v = i_rule(x, y, c);
                const std::size_t i = std::size_t(x) * channels + c;
                // The casts drop fractions, and a rule must stay within the range of the pixel
                // type, as C++ leaves an out-of-range conversion from double undefined.
                switch (i_type) {
                case cImgType::UInt16: image.getLine<unsigned short>(unsigned(y))[i] = static_cast<unsigned short>(v); break;
                case cImgType::SInt16: image.getLine<short>(unsigned(y))[i] = static_cast<short>(v); break;
                case cImgType::SInt32: image.getLine<int>(unsigned(y))[i] = static_cast<int>(v); break;
                case cImgType::Float32: image.getLine<float>(unsigned(y))[i] = static_cast<float>(v); break;
                default: image.getLine<unsigned char>(unsigned(y))[i] = static_cast<unsigned char>(v); break;
                }
            }
    return image;
}

inline cImg flat(cImgType::ImageTypes i_type, int i_width, int i_height, double i_value)
{
    return makeImage(i_type, i_width, i_height, [i_value](int, int, int) { return i_value; });
}

inline double at(const cImg& i_image, int i_x, int i_y, int i_c = 0)
{
    const std::size_t i = std::size_t(i_x) * i_image.getNumChannels() + i_c;
    switch (i_image.getImgType()->getTypeId()) {
    case cImgType::UInt16: return i_image.getConstLine<unsigned short>(unsigned(i_y))[i];
    case cImgType::SInt16: return i_image.getConstLine<short>(unsigned(i_y))[i];
    case cImgType::Float32: return i_image.getConstLine<float>(unsigned(i_y))[i];
    default: return i_image.getConstLine<unsigned char>(unsigned(i_y))[i];
    }
}

inline bool equalPixels(const cImg& i_a, const cImg& i_b)
{
    // Size and type come first because the loops take their bounds from the first image and would
    // otherwise read outside a smaller second one.
    if (i_a.getWidth() != i_b.getWidth() || i_a.getHeight() != i_b.getHeight()
        || i_a.getImgType()->getTypeId() != i_b.getImgType()->getTypeId())
        return false;
    for (int y = 0; y < int(i_a.getHeight()); ++y)
        for (int x = 0; x < int(i_a.getWidth()); ++x)
            for (int c = 0; c < int(i_a.getNumChannels()); ++c)
                if (at(i_a, x, y, c) != at(i_b, x, y, c))
                    return false;
    return true;
}

inline std::string messageOf(const std::function<void()>& i_call)
{
    // Only std::runtime_error and its subclasses become text; other exceptions pass on to the
    // caller.
    try {
        i_call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

} // namespace filtertest

#pragma once
// Small images of the arithmetic station tests: a w x 1 row holding given
// values in every channel, one value read back, and the text a call throws.

#include "pixcore/cImg.h"

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace pixtest {

inline void setAt(cImg& io_image, unsigned i_x, unsigned i_channel, double i_value, unsigned i_y = 0)
{
    const std::size_t i = std::size_t(i_x) * io_image.getNumChannels() + i_channel;
    switch (io_image.getImgType()->getTypeId()) {
    case cImgType::UInt16: io_image.getLine<unsigned short>(i_y)[i] = static_cast<unsigned short>(i_value); break;
    case cImgType::SInt16: io_image.getLine<short>(i_y)[i] = static_cast<short>(i_value); break;
    case cImgType::Float32: io_image.getLine<float>(i_y)[i] = static_cast<float>(i_value); break;
    default: io_image.getLine<unsigned char>(i_y)[i] = static_cast<unsigned char>(i_value); break;
    }
}

inline double valueAt(const cImg& i_image, unsigned i_x, unsigned i_channel = 0, unsigned i_y = 0)
{
    const std::size_t i = std::size_t(i_x) * i_image.getNumChannels() + i_channel;
    switch (i_image.getImgType()->getTypeId()) {
    case cImgType::UInt16: return i_image.getConstLine<unsigned short>(i_y)[i];
    case cImgType::SInt16: return i_image.getConstLine<short>(i_y)[i];
    case cImgType::Float32: return i_image.getConstLine<float>(i_y)[i];
    default: return i_image.getConstLine<unsigned char>(i_y)[i];
    }
}

// A w x h image (h rows alike) of the values in every channel.
inline cImg imageOf(cImgType::ImageTypes i_type, std::initializer_list<double> i_values, unsigned i_height = 1)
{
    cImg image(i_type, unsigned(i_values.size()), i_height, 1);
    for (unsigned y = 0; y < i_height; ++y) {
        unsigned x = 0;
        for (double v : i_values) {
            for (unsigned c = 0; c < image.getNumChannels(); ++c)
                setAt(image, x, c, v, y);
            ++x;
        }
    }
    return image;
}

inline std::string thrownBy(const std::function<void()>& i_call)
{
    try {
        i_call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace pixtest

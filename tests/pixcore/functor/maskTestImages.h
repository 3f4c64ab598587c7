/*
 * Builds small test images from a function of position and channel, and reads single samples back
 * as doubles. The builders uniform and row go through imageOf, which calls store for each sample;
 * valueAt mirrors store's indexing and type switch, so a value written at x, y, c is read from the
 * same place. samePixels compares two finished images row by row, and messageOf turns a thrown
 * runtime error into text that a test can compare.
 */
#pragma once
// Images of the logical, threshold and comparison station tests: built from
// a value per pixel and channel, read back as doubles, and the message of a
// call that throws.

#include "pixcore/cImg.h"

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

namespace masktest {

typedef std::function<double(unsigned x, unsigned y, unsigned c)> Values;

inline void store(cImg& io_image, unsigned i_x, unsigned i_y, unsigned i_c, double i_v)
{
    const unsigned channels = io_image.getNumChannels();
    // Samples are interleaved: with three channels, x = 2 and channel 1 give 2 * 3 + 1 = 7.
    const std::size_t i = std::size_t(i_x) * channels + i_c;
    switch (io_image.getImgType()->getTypeId()) {
    case cImgType::UInt16: io_image.getLine<unsigned short>(i_y)[i] = static_cast<unsigned short>(i_v); break;
    case cImgType::SInt16: io_image.getLine<short>(i_y)[i] = static_cast<short>(i_v); break;
    case cImgType::SInt32: io_image.getLine<int>(i_y)[i] = static_cast<int>(i_v); break;
    case cImgType::Float32: io_image.getLine<float>(i_y)[i] = static_cast<float>(i_v); break;
    // Types without a case of their own are written as bytes. The casts do not clamp, so i_v has
    // to fit the pixel type.
    default: io_image.getLine<unsigned char>(i_y)[i] = static_cast<unsigned char>(i_v); break;
    }
}

inline double valueAt(const cImg& i_image, unsigned i_x, unsigned i_y = 0, unsigned i_c = 0)
{
    const unsigned channels = i_image.getNumChannels();
    const std::size_t i = std::size_t(i_x) * channels + i_c;
    switch (i_image.getImgType()->getTypeId()) {
    case cImgType::UInt16: return i_image.getConstLine<unsigned short>(i_y)[i];
    case cImgType::SInt16: return i_image.getConstLine<short>(i_y)[i];
    case cImgType::SInt32: return i_image.getConstLine<int>(i_y)[i];
    case cImgType::Float32: return i_image.getConstLine<float>(i_y)[i];
    default: return i_image.getConstLine<unsigned char>(i_y)[i];
    }
}

inline cImg imageOf(cImgType::ImageTypes i_type, unsigned i_width, unsigned i_height, const Values& i_values)
{
    cImg image(i_type, i_width, i_height, 1);
    for (unsigned y = 0; y < i_height; ++y)
        for (unsigned x = 0; x < i_width; ++x)
            for (unsigned c = 0; c < image.getNumChannels(); ++c)
                store(image, x, y, c, i_values(x, y, c));
    return image;
}

// Every channel of every pixel the same value.
inline cImg uniform(cImgType::ImageTypes i_type, double i_value, unsigned i_width = 5, unsigned i_height = 3)
{
    return imageOf(i_type, i_width, i_height, [=](unsigned, unsigned, unsigned) { return i_value; });
}

// Width values of one row, every channel alike.
inline cImg row(cImgType::ImageTypes i_type, std::initializer_list<double> i_values)
{
    const std::vector<double> v(i_values);
    // The reference to v is enough, because imageOf makes all its calls before it returns.
    return imageOf(i_type, unsigned(v.size()), 1, [&](unsigned x, unsigned, unsigned) { return v[x]; });
}

// Every byte of the pixels' rows equal (pads aside).
inline bool samePixels(const cImg& i_a, const cImg& i_b)
{
    // Checked first, because the byte count and the row range below come from i_a alone.
    if (i_a.getWidth() != i_b.getWidth() || i_a.getHeight() != i_b.getHeight()
        || i_a.getImgType()->getTypeId() != i_b.getImgType()->getTypeId())
        return false;
    const std::size_t bytes = std::size_t(i_a.getWidth()) * i_a.getImgType()->getPixelSize();
    for (unsigned y = 0; y < i_a.getHeight(); ++y)
        if (std::memcmp(i_a.getConstLine<unsigned char>(y), i_b.getConstLine<unsigned char>(y), bytes) != 0)
            return false;
    return true;
}

// Only std::runtime_error is turned into text; another exception type travels on to the test. A
// call that returns normally gives "no exception", which then fails the comparison with the
// expected message.
inline std::string messageOf(const std::function<void()>& i_call)
{
    try {
        i_call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace masktest

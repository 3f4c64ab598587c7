#pragma once
// Images of the geometry tests: every pixel type written and read through
// its bytes, so that Float64 and the other general types compare alike.

#include "pixcore/cImg.h"

#include <QSize>

#include <cstring>
#include <functional>

namespace geometrytest {

// A pixel's element c as a double, for the element types of the tests.
inline double elementAt(const cImg& i_image, int i_x, int i_y, int i_c = 0)
{
    const unsigned char* p = i_image.getConstPixelPrivate(unsigned(i_x), unsigned(i_y));
    switch (i_image.getImgType()->getTypeId()) {
    case cImgType::UInt16: return reinterpret_cast<const unsigned short*>(p)[i_c];
    case cImgType::SInt16: return reinterpret_cast<const short*>(p)[i_c];
    case cImgType::Float32: return reinterpret_cast<const float*>(p)[i_c];
    case cImgType::Float64: return reinterpret_cast<const double*>(p)[i_c];
    default: return p[i_c];
    }
}

inline void setElement(cImg& io_image, int i_x, int i_y, int i_c, double i_v)
{
    unsigned char* p = io_image.getPixelPrivate(unsigned(i_x), unsigned(i_y));
    switch (io_image.getImgType()->getTypeId()) {
    case cImgType::UInt16: reinterpret_cast<unsigned short*>(p)[i_c] = static_cast<unsigned short>(i_v); break;
    case cImgType::SInt16: reinterpret_cast<short*>(p)[i_c] = static_cast<short>(i_v); break;
    case cImgType::Float32: reinterpret_cast<float*>(p)[i_c] = static_cast<float>(i_v); break;
    case cImgType::Float64: reinterpret_cast<double*>(p)[i_c] = i_v; break;
    default: p[i_c] = static_cast<unsigned char>(i_v); break;
    }
}

inline cImg imageOf(cImgType::ImageTypes i_type, int i_w, int i_h, const std::function<double(int, int, int)>& i_rule,
                    unsigned i_channels = 1)
{
    cImg image(i_type, unsigned(i_w), unsigned(i_h), i_channels);
    for (int y = 0; y < i_h; ++y)
        for (int x = 0; x < i_w; ++x)
            for (int c = 0; c < int(image.getNumChannels()); ++c)
                setElement(image, x, y, c, i_rule(x, y, c));
    return image;
}

// Same type, size, channels and pixel bytes.
inline bool samePixels(const cImg& i_a, const cImg& i_b)
{
    if (!i_a.isValid() || !i_b.isValid() || i_a.getImgType()->getTypeId() != i_b.getImgType()->getTypeId()
        || i_a.getWidth() != i_b.getWidth() || i_a.getHeight() != i_b.getHeight()
        || i_a.getNumChannels() != i_b.getNumChannels())
        return false;
    const std::size_t row = std::size_t(i_a.getWidth()) * i_a.getImgType()->getPixelSize();
    for (unsigned y = 0; y < i_a.getHeight(); ++y)
        if (std::memcmp(i_a.getConstPixelPrivate(0, y), i_b.getConstPixelPrivate(0, y), row) != 0)
            return false;
    return true;
}

// Float32 (or Float64) maps holding f(x, y).
inline cImg mapOf(int i_w, int i_h, const std::function<double(int, int)>& i_f, cImgType::ImageTypes i_type = cImgType::Float32)
{
    return imageOf(i_type, i_w, i_h, [&](int x, int y, int) { return i_f(x, y); });
}

} // namespace geometrytest

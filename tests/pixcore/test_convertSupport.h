/*
 * Builds images from a callback that gives each component, and reads them back singly through px
 * or as raw bytes through pixelBytes. The range helpers all go through ranges, whose map the
 * conversion tests pass to convertTo by address. The element type T is not checked against the
 * image type here, so the caller must pick a matching pair.
 */
#pragma once
// Helpers of the pixel-type tests: images from a value rule, pixel reads,
// conversion parameters and a named trace capture.

#include "pixcore/cImg.h"
#include "pixcore/cImgType.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"

#include <QStringList>

#include <cstring>
#include <functional>
#include <vector>

namespace convtest {

template <typename T>
cImg makeImg(cImgType::ImageTypes type, unsigned int w, unsigned int h, unsigned int ch,
             const std::function<T(unsigned int x, unsigned int y, unsigned int c)>& value)
{
    cImg img(type, w, h, ch);
    // The stride uses the image's own channel count rather than ch; with 3 channels, x = 2 and c =
    // 1 land on element 7.
    const unsigned int n = img.getNumChannels();
    for (unsigned int y = 0; y < h; ++y) {
        T* row = img.getLine<T>(y);
        for (unsigned int x = 0; x < w; ++x)
            for (unsigned int c = 0; c < n; ++c)
                row[x * n + c] = value(x, y, c);
    }
    return img;
}

// One row image holding the values in order.
template <typename T>
cImg rowImg(cImgType::ImageTypes type, const std::vector<T>& values)
{
    // Capturing values by reference is enough, since makeImg has finished calling the lambda when
    // it returns.
    return makeImg<T>(type, static_cast<unsigned int>(values.size()), 1, 1,
                      [&](unsigned int x, unsigned int, unsigned int) { return values[x]; });
}

template <typename T>
T px(const cImg& img, unsigned int x, unsigned int y = 0, unsigned int c = 0)
{
    T v;
    // x, y and c must lie inside the image.
    std::memcpy(&v, img.getConstLine<T>(y) + x * img.getNumChannels() + c, sizeof(T));
    return v;
}

// A null pointer leaves its key out, so one range can be given without the other.
inline cMapObj ranges(const cRange<double>* in, const cRange<double>* out)
{
    cMapObj params;
    if (in)
        params.setSubObject(new cDataValObj<cRange<double>>(*in, 0), QStringLiteral("inputRange"), true);
    if (out)
        params.setSubObject(new cDataValObj<cRange<double>>(*out, 0), QStringLiteral("outputRange"), true);
    return params;
}

inline cMapObj inRange(double a, double b)
{
    const cRange<double> r(a, b);
    return ranges(&r, nullptr);
}

inline cMapObj outRange(double a, double b)
{
    const cRange<double> r(a, b);
    return ranges(nullptr, &r);
}

inline cMapObj bothRanges(double a, double b, double c, double d)
{
    const cRange<double> i(a, b), o(c, d);
    return ranges(&i, &o);
}

// Every byte of the image's own pixels, row after row.
inline std::vector<unsigned char> pixelBytes(const cImg& img)
{
    std::vector<unsigned char> bytes;
    const cImgType* t = img.getImgType();
    if (!t)
        return bytes;
    // Width times pixel size leaves out whatever lies between lines, such as the rest of the
    // parent's row in a view.
    const size_t row = static_cast<size_t>(img.getWidth()) * t->getPixelSize();
    for (unsigned int y = 0; y < img.getHeight(); ++y) {
        const unsigned char* p = img.getConstLine<unsigned char>(y);
        bytes.insert(bytes.end(), p, p + row);
    }
    return bytes;
}

} // namespace convtest

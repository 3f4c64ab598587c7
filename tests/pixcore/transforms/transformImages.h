#pragma once
// Images of the transform tests: Float32 noise, a Complex image from a
// rule, and the largest difference of two images of one layout.

#include "pixcore/cImg.h"

#include <QSize>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace transformtest {

inline cImg floatNoise(int i_width, int i_height, unsigned i_seed)
{
    cImg image(cImgType::Float32, unsigned(i_width), unsigned(i_height), 1);
    std::mt19937 gen(i_seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (int y = 0; y < i_height; ++y) {
        float* row = image.getLine<float>(unsigned(y));
        for (int x = 0; x < i_width; ++x)
            row[x] = d(gen);
    }
    return image;
}

inline cImg complexNoise(int i_width, int i_height, unsigned i_seed)
{
    cImg image(cImgType::Complex, unsigned(i_width), unsigned(i_height), 2);
    std::mt19937 gen(i_seed);
    std::uniform_real_distribution<float> d(-10.0f, 10.0f);
    for (int y = 0; y < i_height; ++y) {
        float* row = image.getLine<float>(unsigned(y));
        for (int x = 0; x < 2 * i_width; ++x)
            row[x] = d(gen);
    }
    return image;
}

// Over every float of the rows (both parts of a Complex pixel).
inline double maxDifference(const cImg& i_a, const cImg& i_b, double i_scaleB = 1.0)
{
    double worst = 0;
    const int floats = int(i_a.getWidth() * i_a.getNumChannels());
    for (unsigned y = 0; y < i_a.getHeight(); ++y) {
        const float* a = i_a.getConstLine<float>(y);
        const float* b = i_b.getConstLine<float>(y);
        for (int x = 0; x < floats; ++x)
            worst = std::max(worst, std::fabs(double(a[x]) - double(b[x]) * i_scaleB));
    }
    return worst;
}

// The top-left width x height of an image, as its own image.
inline cImg topLeft(const cImg& i_image, int i_width, int i_height)
{
    cImg part(i_image.getImgType()->getTypeId(), unsigned(i_width), unsigned(i_height), i_image.getNumChannels());
    const std::size_t bytes = std::size_t(i_width) * i_image.getXPitch();
    for (int y = 0; y < i_height; ++y)
        std::copy_n(i_image.getConstLine<unsigned char>(unsigned(y)), bytes, part.getLine<unsigned char>(unsigned(y)));
    return part;
}

} // namespace transformtest

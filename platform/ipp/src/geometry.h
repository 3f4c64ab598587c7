#ifndef IPP_SRC_GEOMETRY_H
#define IPP_SRC_GEOMETRY_H

// What the geometry families share: the resampling kernels, the result of
// a sum as the data type, and OpenCV's view of an image.
#include "image.h"

#include <opencv2/core.hpp>

#include <cmath>
#include <limits>
#include <type_traits>

namespace ippkit {
namespace geometry {

// The (B, C) cubic family; B = 1, C = 0 is the cubic B-spline.
inline double cubicBC(double t, double b, double c)
{
    t = std::fabs(t);
    if (t < 1.0)
        return ((12.0 - 9.0 * b - 6.0 * c) * t * t * t + (-18.0 + 12.0 * b + 6.0 * c) * t * t + (6.0 - 2.0 * b)) / 6.0;
    if (t < 2.0)
        return ((-b - 6.0 * c) * t * t * t + (6.0 * b + 30.0 * c) * t * t + (-12.0 * b - 48.0 * c) * t + (8.0 * b + 24.0 * c)) / 6.0;
    return 0.0;
}

// Cubic convolution with the parameter a (a = -0.5 is Catmull-Rom).
inline double cubicConvolution(double t, double a)
{
    t = std::fabs(t);
    if (t <= 1.0)
        return ((a + 2.0) * t - (a + 3.0)) * t * t + 1.0;
    if (t < 2.0)
        return ((a * t - 5.0 * a) * t + 8.0 * a) * t - 4.0 * a;
    return 0.0;
}

inline double sinc(double t)
{
    if (t == 0.0)
        return 1.0;
    const double x = M_PI * t;
    return std::sin(x) / x;
}

// Exactly 0 at the other whole numbers, so that a whole position copies its pixel.
inline double lanczos(double t, int lobes)
{
    if (t == 0.0)
        return 1.0;
    if (std::fabs(t) >= lobes || t == std::floor(t))
        return 0.0;
    return sinc(t) * sinc(t / lobes);
}

inline double triangle(double t)
{
    t = std::fabs(t);
    return t < 1.0 ? 1.0 - t : 0.0;
}

// A sum as the data type: integers to nearest with ties to even, saturated.
template <typename T>
inline T toPixel(double v)
{
    if constexpr (std::is_floating_point<T>::value) {
        return static_cast<T>(v);
    } else {
        if (!(v > double(std::numeric_limits<T>::lowest())))
            return std::numeric_limits<T>::lowest();
        if (v >= double(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        return static_cast<T>(std::nearbyint(v));
    }
}

template <typename T>
constexpr int cvDepth()
{
    if constexpr (std::is_same<T, Ipp8u>::value)
        return CV_8U;
    else if constexpr (std::is_same<T, Ipp16u>::value)
        return CV_16U;
    else if constexpr (std::is_same<T, Ipp16s>::value)
        return CV_16S;
    else if constexpr (std::is_same<T, Ipp32f>::value)
        return CV_32F;
    else
        return CV_64F;
}

// A header over the caller's pixels; nothing is copied.
template <typename T, int Channels>
cv::Mat matOf(const T* data, int step, IppiSize size)
{
    return cv::Mat(size.height, size.width, CV_MAKETYPE(cvDepth<T>(), Channels), const_cast<T*>(data),
                   static_cast<std::size_t>(step));
}

} // namespace geometry
} // namespace ippkit

#endif

#pragma once

// Numeric rules shared by the geometry value templates: the equality
// tolerance of each element type, the bounds below which a length counts as
// zero, and the conversion of a coordinate between element types.

#include <QtGlobal>

#include <cmath>
#include <type_traits>

template <typename T>
struct cGeoTraits
{
    // Integer forms compare exactly and have no fuzzy bound.
    static bool isEqual(T a, T b) { return a == b; }
    static constexpr T tolerance() { return T(0); }
    static constexpr T fuzzyBound() { return T(0); }
};

template <>
struct cGeoTraits<float>
{
    // 1e-4 as a single-precision constant, applied to a float difference.
    static constexpr float tolerance() { return 1e-4f; }
    // The bound below which a float length counts as zero.
    static constexpr float fuzzyBound() { return 1e-5f; }
    static bool isEqual(float a, float b) { return std::fabs(a - b) <= tolerance(); }
};

template <>
struct cGeoTraits<double>
{
    // The single-precision value of 1e-9 widened to double, not 1e-9 itself.
    static constexpr double tolerance() { return double(1e-9f); }
    static constexpr double fuzzyBound() { return 1e-12; }
    static bool isEqual(double a, double b) { return std::fabs(a - b) <= tolerance(); }
};

// Enables a member only for the floating element types.
template <typename U>
using tGeoIfFloat = std::enable_if_t<std::is_floating_point<U>::value, int>;

// Enables a member only for the integer element types.
template <typename U>
using tGeoIfInt = std::enable_if_t<std::is_integral<U>::value, int>;

// Converts a coordinate to another element type: a floating value going to an
// integer takes the nearest integer with halves towards positive infinity
// (qRound, evaluated in the source precision); every other direction is the
// plain conversion.
template <typename To, typename From>
inline To geoRound(From v)
{
    if constexpr (std::is_integral<To>::value && std::is_floating_point<From>::value)
        return To(qRound(v));
    else
        return static_cast<To>(v);
}

// A length or radius that must not be negative: below 0 becomes 0, NaN stays.
template <typename T>
inline T geoClampNonNegative(T v)
{
    return v < T(0) ? T(0) : v;
}

// Square root of a sum of squares: the float forms take the root in double and
// round it back to float, the double forms stay in double.
template <typename T>
inline T geoRoot(T squareSum)
{
    return static_cast<T>(std::sqrt(static_cast<double>(squareSum)));
}

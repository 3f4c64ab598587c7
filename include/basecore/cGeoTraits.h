#pragma once

// Numeric rules shared by the geometry value templates: the equality
// tolerance of each element type, the bounds below which a length counts as
// zero, and the conversion of a coordinate between element types.

#include <QtGlobal>

#include <cmath>
#include <limits>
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

// A floating value that is already a whole number, as an int: NaN gives 0 and
// values beyond the int range give its nearest end, where a plain cast would
// be undefined. Fractions are truncated towards zero.
template <typename To, typename From>
inline To geoClampToInt(From v)
{
    static_assert(std::is_integral<To>::value && std::is_floating_point<From>::value, "floating to int only");
    const double upper = -double(std::numeric_limits<To>::min()); // 2^31, exact in float and double
    if (v != v)
        return To(0);
    if (double(v) >= upper)
        return std::numeric_limits<To>::max();
    if (double(v) < -upper)
        return std::numeric_limits<To>::min();
    return static_cast<To>(v);
}

// Converts a coordinate to another element type: a floating value going to an
// integer takes the nearest integer with halves towards positive infinity
// (qRound, evaluated in the source precision); every other direction is the
// plain conversion. qRound itself overflows near the ends of the int range,
// so large magnitudes are rounded in double and clamped; there every float is
// whole already and a double half is exact.
template <typename To, typename From>
inline To geoRound(From v)
{
    if constexpr (std::is_integral<To>::value && std::is_floating_point<From>::value) {
        if (std::fabs(v) < From(1 << 30))
            return To(qRound(v));
        return geoClampToInt<To>(std::floor(double(v) + 0.5));
    } else {
        return static_cast<To>(v);
    }
}

// Converts with truncation towards zero where the target is an integer (the
// 3-D point, the ellipse's radii and rotation, vectors), clamped like
// geoRound; every other direction is the plain conversion.
template <typename To, typename From>
inline To geoTruncate(From v)
{
    if constexpr (std::is_integral<To>::value && std::is_floating_point<From>::value)
        return geoClampToInt<To>(v);
    else
        return static_cast<To>(v);
}

// Integer arithmetic of the vectors wraps on overflow, as the machine does;
// going through the unsigned type keeps that defined. The floating forms are
// the plain operations.
template <typename T>
inline T geoAdd(T a, T b)
{
    if constexpr (std::is_integral<T>::value)
        return T(std::make_unsigned_t<T>(a) + std::make_unsigned_t<T>(b));
    else
        return a + b;
}
template <typename T>
inline T geoSub(T a, T b)
{
    if constexpr (std::is_integral<T>::value)
        return T(std::make_unsigned_t<T>(a) - std::make_unsigned_t<T>(b));
    else
        return a - b;
}
template <typename T>
inline T geoMul(T a, T b)
{
    if constexpr (std::is_integral<T>::value)
        return T(std::make_unsigned_t<T>(a) * std::make_unsigned_t<T>(b));
    else
        return a * b;
}
template <typename T>
inline T geoNeg(T a)
{
    if constexpr (std::is_integral<T>::value)
        return T(std::make_unsigned_t<T>(0) - std::make_unsigned_t<T>(a));
    else
        return -a;
}
// The quotient of the smallest int by -1 does not fit and wraps to itself;
// a zero divisor stays the caller's fault.
template <typename T>
inline T geoDiv(T a, T b)
{
    if constexpr (std::is_integral<T>::value) {
        if (b == T(-1))
            return geoNeg(a);
    }
    return a / b;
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

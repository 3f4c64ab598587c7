#ifndef BASECORE_CMATHOP_H
#define BASECORE_CMATHOP_H

#include "basecore/basecore_export.h"

// Numeric helpers over plain arrays and scalars. Arrays come as a pointer and
// an unsigned element count. Nothing is reported: input the statistics cannot
// use (a null array, no elements) gives 0 and leaves indices alone.
namespace cMathOP {

namespace cFunctional {
// Seeded fills: the same seed, range and length give the same values.
BASECORE_EXPORT void randomUniform(unsigned char* dst, unsigned len, unsigned char low, unsigned char high, unsigned seed);
BASECORE_EXPORT void randomUniform(short* dst, unsigned len, short low, short high, unsigned seed);
BASECORE_EXPORT void randomUniform(float* dst, unsigned len, float low, float high, unsigned seed);
// Seeded afresh from the platform's random source on every call.
BASECORE_EXPORT void randomUniform(double* dst, unsigned len, double low, double high);
BASECORE_EXPORT void randomGauss(unsigned char* dst, unsigned len, unsigned char mean, unsigned char stdDev, unsigned seed);
BASECORE_EXPORT void randomGauss(short* dst, unsigned len, short mean, short stdDev, unsigned seed);
BASECORE_EXPORT void randomGauss(float* dst, unsigned len, float mean, float stdDev, unsigned seed);
} // namespace cFunctional

// dst[i] = src[len - 1 - i]; float and double.
template <typename T>
BASECORE_EXPORT void flipValues(const T* src, unsigned len, T* dst);
// Reverses data in place; float and double.
template <typename T>
BASECORE_EXPORT void flipValues(T* data, unsigned len);

template <>
BASECORE_EXPORT void flipValues<float>(const float* src, unsigned len, float* dst);
template <>
BASECORE_EXPORT void flipValues<double>(const double* src, unsigned len, double* dst);
template <>
BASECORE_EXPORT void flipValues<float>(float* data, unsigned len);
template <>
BASECORE_EXPORT void flipValues<double>(double* data, unsigned len);

namespace cStatistic {
// Sample standard deviation (divisor len - 1); float and double.
template <typename T>
BASECORE_EXPORT T stdDev(const T* src, unsigned len);
// int, float and double; the int forms round to the nearest integer (ties to
// even) and saturate.
template <typename T>
BASECORE_EXPORT T sum(const T* src, unsigned len);
template <typename T>
BASECORE_EXPORT T mean(const T* src, unsigned len);
// The first extreme element; index may be null. int, float and double.
template <typename T>
BASECORE_EXPORT T minValue(const T* src, unsigned len, unsigned* index);
template <typename T>
BASECORE_EXPORT T maxValue(const T* src, unsigned len, unsigned* index);
// Extreme magnitude; int only.
template <typename T>
BASECORE_EXPORT T minAbs(const T* src, unsigned len, unsigned* index);
template <typename T>
BASECORE_EXPORT T maxAbs(const T* src, unsigned len, unsigned* index);
// Both extremes; indices are written only when both pointers are given.
template <typename T>
BASECORE_EXPORT void minMax(const T* src, unsigned len, T& min, T& max, unsigned* minIndex, unsigned* maxIndex);

// Number of elements v with lower <= v <= upper.
BASECORE_EXPORT int countInRange(const int* src, int len, int lower, int upper);
// a + r (b - a) / 32767 for r = rand() % 32768: in [a, b], both ends reachable.
BASECORE_EXPORT double randInRange(double a, double b);

template <> float stdDev<float>(const float* src, unsigned len);
template <> double stdDev<double>(const double* src, unsigned len);
template <> int sum<int>(const int* src, unsigned len);
template <> float sum<float>(const float* src, unsigned len);
template <> double sum<double>(const double* src, unsigned len);
template <> int mean<int>(const int* src, unsigned len);
template <> float mean<float>(const float* src, unsigned len);
template <> double mean<double>(const double* src, unsigned len);
template <> int minValue<int>(const int* src, unsigned len, unsigned* index);
template <> float minValue<float>(const float* src, unsigned len, unsigned* index);
template <> double minValue<double>(const double* src, unsigned len, unsigned* index);
template <> int maxValue<int>(const int* src, unsigned len, unsigned* index);
template <> float maxValue<float>(const float* src, unsigned len, unsigned* index);
template <> double maxValue<double>(const double* src, unsigned len, unsigned* index);
template <> int minAbs<int>(const int* src, unsigned len, unsigned* index);
template <> int maxAbs<int>(const int* src, unsigned len, unsigned* index);
template <> void minMax<int>(const int* src, unsigned len, int& min, int& max, unsigned* minIndex, unsigned* maxIndex);
template <> void minMax<float>(const float* src, unsigned len, float& min, float& max, unsigned* minIndex, unsigned* maxIndex);
template <> void minMax<double>(const double* src, unsigned len, double& min, double& max, unsigned* minIndex, unsigned* maxIndex);
} // namespace cStatistic

// Angle units; "grad" is the gradian (400 to the full turn).
namespace cTrigonometry {
BASECORE_EXPORT double rad2deg(double x);
BASECORE_EXPORT double deg2rad(double x);
BASECORE_EXPORT double rad2grad(double x);
BASECORE_EXPORT double grad2rad(double x);
BASECORE_EXPORT double grad2deg(double x);
BASECORE_EXPORT double deg2grad(double x);
// Length of the hypotenuse of the legs a and b; 0 when either leg is zero.
BASECORE_EXPORT double getHypotenuse(double a, double b);
} // namespace cTrigonometry

} // namespace cMathOP

#endif

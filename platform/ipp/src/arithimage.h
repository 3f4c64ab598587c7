#ifndef IPP_SRC_ARITHIMAGE_H
#define IPP_SRC_ARITHIMAGE_H

// Image arithmetic with a constant, in place. Integer forms: v op value,
// scaled by 2^-scaleFactor, ties to even, saturated. Written by hand:
// OpenCV's scaled forms round in float and miss a few values.
#include "image.h"

#include <limits>

namespace ippkit {

struct IntAdd { static long long apply(long long a, long long c) { return a + c; } };
struct IntSub { static long long apply(long long a, long long c) { return a - c; } };
struct IntMul { static long long apply(long long a, long long c) { return a * c; } };

// The exact rule for one value; also the reference of the fast paths.
template <typename T, typename Op>
inline T scaledOp(T a, T c, int scaleFactor)
{
    return scaleRoundSaturate<T>(Op::apply(a, c), 1, scaleFactor);
}

// Fast forms for unsigned 8 and 16 bit: a product fits 32 bits.
template <typename T, typename Op>
inline T fastOp(unsigned a, unsigned c, int n)
{
    constexpr unsigned top = std::numeric_limits<T>::max();
    if (std::is_same<Op, IntAdd>::value) {
        const unsigned s = a + c;
        return static_cast<T>(s > top ? top : s);
    }
    if (std::is_same<Op, IntSub>::value)
        return static_cast<T>(a > c ? a - c : 0u);
    const unsigned p = a * c;
    if (n == 0)
        return static_cast<T>(p > top ? top : p);
    const unsigned mask = (1u << n) - 1u;
    const unsigned half = 1u << (n - 1);
    unsigned q = p >> n;
    const unsigned r = p & mask;
    q += (r > half) | ((r == half) & (q & 1u));
    return static_cast<T>(q > top ? top : q);
}

template <typename T, int Channels, int Used, typename Op>
IppStatus arithConst(const T* values, T* data, int step, IppiSize roi, int scaleFactor)
{
    if (values == nullptr)
        return ippStsNullPtrErr;
    T k[Channels > 0 ? Channels : 1];
    for (int c = 0; c < Channels; ++c)
        k[c] = values[c < Used ? c : 0];
    const int width = roi.width;
    // Multiplication with 0 < n < 32, and add/sub without a scale, take the fast form.
    const bool fast = (std::is_same<Op, IntMul>::value && scaleFactor >= 0 && scaleFactor < 32)
        || scaleFactor == 0;
    return forRowsInPlace(data, step, Channels * int(sizeof(T)), roi, [&](T* row) {
        if (fast && Channels == 1) {
            const unsigned c = k[0];
            const int n = scaleFactor;
#pragma omp simd
            for (int x = 0; x < width; ++x)
                row[x] = fastOp<T, Op>(row[x], c, n);
            return;
        }
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < Used; ++c) {
                T& v = row[x * Channels + c];
                v = fast ? fastOp<T, Op>(v, k[c], scaleFactor) : scaledOp<T, Op>(v, k[c], scaleFactor);
            }
    });
}

struct FltAdd { static float apply(float a, float c) { return a + c; } };
struct FltSub { static float apply(float a, float c) { return a - c; } };
struct FltMul { static float apply(float a, float c) { return a * c; } };
struct FltDiv { static float apply(float a, float c) { return a / c; } };

template <typename Op>
IppStatus arithConst32f(float value, float* data, int step, IppiSize roi)
{
    const int width = roi.width;
    return forRowsInPlace(data, step, 4, roi, [value, width](float* row) {
#pragma omp simd
        for (int x = 0; x < width; ++x)
            row[x] = Op::apply(row[x], value);
    });
}

} // namespace ippkit

#endif

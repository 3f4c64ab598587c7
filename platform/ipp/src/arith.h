#ifndef IPP_SRC_ARITH_H
#define IPP_SRC_ARITH_H

// Element-wise arithmetic family: with a constant and between two vectors.
// Vectors that start off the element grid are worked on in aligned copies.
#include "checks.h"
#include "offgrid.h"

namespace ippkit {

struct OpAdd { template <typename T> T operator()(T a, T b) const { return a + b; } };
struct OpSub { template <typename T> T operator()(T a, T b) const { return a - b; } };
struct OpMul { template <typename T> T operator()(T a, T b) const { return a * b; } };
struct OpDiv { template <typename T> T operator()(T a, T b) const { return a / b; } };

// dst[i] = op(src[i], val); src may equal dst.
template <typename T, typename Op>
IppStatus withConstant(const T* src, T val, T* dst, int len, Op op)
{
    if (IppStatus st = checkArgs(len, src, dst))
        return st;
    if (!onGrid<T>(src) || !onGrid<T>(dst))
        return onAlignedVector(src, len, [=](const T* s) {
            return onAlignedOutput(dst, len, [=](T* d) { return withConstant(s, val, d, len, op); });
        });
#pragma omp simd
    for (int i = 0; i < len; ++i)
        dst[i] = op(src[i], val);
    return ippStsNoErr;
}

template <typename T>
IppStatus divConstant(const T* src, T val, T* dst, int len)
{
    const IppStatus st = withConstant(src, val, dst, len, OpDiv());
    return st == ippStsNoErr && val == T(0) ? ippStsDivByZero : st;
}

// dst[i] = op(a[i], b[i]); either source may equal dst.
template <typename T, typename Op>
IppStatus elementWise(const T* a, const T* b, T* dst, int len, Op op)
{
    if (IppStatus st = checkArgs(len, a, b, dst))
        return st;
    if (!onGrid<T>(a) || !onGrid<T>(b) || !onGrid<T>(dst))
        return onAlignedVector(a, len, [=](const T* x) {
            return onAlignedVector(b, len, [=](const T* y) {
                return onAlignedOutput(dst, len, [=](T* d) { return elementWise(x, y, d, len, op); });
            });
        });
#pragma omp simd
    for (int i = 0; i < len; ++i)
        dst[i] = op(a[i], b[i]);
    return ippStsNoErr;
}

} // namespace ippkit

#endif

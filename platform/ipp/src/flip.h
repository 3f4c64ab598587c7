#ifndef IPP_SRC_FLIP_H
#define IPP_SRC_FLIP_H

// Reversal family.
#include "checks.h"

#include <utility>

namespace ippkit {

template <typename T>
IppStatus flipInPlace(T* data, int len)
{
    if (IppStatus st = checkArgs(len, data))
        return st;
    for (int i = 0, j = len - 1; i < j; ++i, --j)
        std::swap(data[i], data[j]);
    return ippStsNoErr;
}

template <typename T>
IppStatus flip(const T* src, T* dst, int len)
{
    if (src == dst)
        return flipInPlace(dst, len);
    if (IppStatus st = checkArgs(len, src, dst))
        return st;
    for (int i = 0; i < len; ++i)
        dst[i] = src[len - 1 - i];
    return ippStsNoErr;
}

} // namespace ippkit

#endif

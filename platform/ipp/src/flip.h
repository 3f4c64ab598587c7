#ifndef IPP_SRC_FLIP_H
#define IPP_SRC_FLIP_H

// Reversal family. Elements are moved as bytes: a vector may start off
// the element grid, and the moves compile to the same loads and stores.
#include "checks.h"
#include "offgrid.h"

namespace ippkit {

template <typename T>
IppStatus flipInPlace(T* data, int len)
{
    if (IppStatus st = checkArgs(len, data))
        return st;
    for (int i = 0, j = len - 1; i < j; ++i, --j) {
        const T first = loadElement(data + i);
        storeElement(data + i, loadElement(data + j));
        storeElement(data + j, first);
    }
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
        storeElement(dst + i, loadElement(src + len - 1 - i));
    return ippStsNoErr;
}

} // namespace ippkit

#endif

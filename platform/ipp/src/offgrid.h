#ifndef IPP_SRC_OFFGRID_H
#define IPP_SRC_OFFGRID_H

// Rows off the element grid. A view of 16-bit or float elements may start,
// or step, at a byte that is no multiple of the element's size; that is
// legal for the caller, but such a row's elements may not be loaded as T
// (and a vectorised loop that aligns itself first never gets there). Its
// elements are read and written as bytes instead, which compiles to plain
// moves; rows on the grid keep their vectorised loops.
#include "image.h"

#include <cstdint>
#include <cstring>

namespace ippkit {

template <typename T>
inline T loadElement(const T* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
inline void storeElement(T* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// Whether a row starts on the element grid of T.
template <typename T>
inline bool onGrid(const void* i_row)
{
    return reinterpret_cast<std::uintptr_t>(i_row) % alignof(T) == 0;
}

// n elements d[x] = rule(s[x]) of a run off the element grid.
template <typename S, typename D, typename Rule>
inline void elementsOffGrid(const S* s, D* d, int n, Rule rule)
{
    for (int x = 0; x < n; ++x)
        storeElement(d + x, rule(loadElement(s + x)));
}

// forRuns of a one-element-per-pixel rule: a run whose source and output
// both start on their grid goes to fn (the vectorised loops), any other
// run element by element through rule.
template <typename S, typename D, typename Rule, typename Fn>
IppStatus forRunsOnGrid(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi, Rule rule, Fn fn)
{
    return forRuns(src, srcStep, int(sizeof(S)), dst, dstStep, int(sizeof(D)), roi, [&](const S* s, D* d, int n) {
        if (onGrid<S>(s) && onGrid<D>(d))
            fn(s, d, n);
        else
            elementsOffGrid(s, d, n, rule);
    });
}

} // namespace ippkit

#endif

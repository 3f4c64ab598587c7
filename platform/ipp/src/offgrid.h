#ifndef IPP_SRC_OFFGRID_H
#define IPP_SRC_OFFGRID_H

// Rows off the element grid. A view of 16-bit or float elements may start,
// or step, at a byte that is no multiple of the element's size; that is
// legal for the caller, but such a row's elements may not be loaded as T
// (and a vectorised loop that aligns itself first never gets there). Its
// elements are read and written as bytes instead, which compiles to plain
// moves; regions on the grid keep their vectorised loops.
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

// Whether every row of a region starts on the element grid: its start on
// it and its step a whole number of elements.
template <typename T>
inline bool rowsOnGrid(const T* data, int step)
{
    return onGrid<T>(data) && step % int(alignof(T)) == 0;
}

// n elements d[x] = rule(s[x]) of a run off the element grid.
template <typename S, typename D, typename Rule>
inline void elementsOffGrid(const S* s, D* d, int n, Rule rule)
{
    for (int x = 0; x < n; ++x)
        storeElement(d + x, rule(loadElement(s + x)));
}

// A one-element-per-pixel rule over a region with rows off the element
// grid, element by element (the rows on it too: such views are rare). Out
// of line, so that the family's vectorised loops beside the call, which
// serve every region on the grid, are compiled as they are alone (inlined
// there, this costs them registers: a pointer reloaded from the stack each
// vector step).
template <typename S, typename D, typename Rule>
__attribute__((noinline, cold)) IppStatus forRunsOffGrid(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi, Rule rule)
{
    return forRuns(src, srcStep, int(sizeof(S)), dst, dstStep, int(sizeof(D)), roi,
                   [&rule](const S* s, D* d, int n) { elementsOffGrid(s, d, n, rule); });
}

} // namespace ippkit

#endif

#ifndef IPP_SRC_BLOCKMINMAX_H
#define IPP_SRC_BLOCKMINMAX_H

// Per-block extremes in one pass over the source: the rows of a band of
// blocks fold into a column minimum and maximum (a loop over the whole row
// that vectorises), which then reduce across each block's columns (for
// narrow blocks, a loop over the blocks that vectorises too). Float
// folds with v < m ? v : m, so a NaN never replaces a value; a block that
// saw none gives NaN.
#include "image.h"
#include "offgrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace ippkit {

template <typename T>
struct Extremes
{
    static T high() { return std::is_floating_point<T>::value ? std::numeric_limits<T>::infinity() : std::numeric_limits<T>::max(); }
    static T low() { return std::is_floating_point<T>::value ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::lowest(); }
};

// A float block that kept its start values saw NaN only.
template <typename T>
inline void settleEmpty(T& io_min, T& io_max)
{
    if (std::is_floating_point<T>::value && io_min > io_max) {
        io_min = std::numeric_limits<T>::quiet_NaN();
        io_max = io_min;
    }
}

// The first row of a band starts the fold: the same rule against the start
// values, so a NaN there never enters either.
template <typename T>
inline void startRow(const T* i_row, T* o_min, T* o_max, int i_width)
{
    const T high = Extremes<T>::high();
    const T low = Extremes<T>::low();
#pragma omp simd
    for (int x = 0; x < i_width; ++x) { // must vectorise
        const T v = i_row[x];
        o_min[x] = v < high ? v : high;
        o_max[x] = v > low ? v : low;
    }
}

template <typename T>
inline void foldRow(const T* i_row, T* io_min, T* io_max, int i_width)
{
#pragma omp simd
    for (int x = 0; x < i_width; ++x) { // must vectorise
        const T v = i_row[x];
        io_min[x] = v < io_min[x] ? v : io_min[x];
        io_max[x] = v > io_max[x] ? v : io_max[x];
    }
}

// Folds W adjacent columns into one block value, left to right, so of equal
// values (signed zeros) the leftmost stays. With W fixed the loop over the
// blocks vectorises (strided loads); the fold never holds NaN.
template <int W, typename T>
inline void reduceBlocks(const T* i_min, const T* i_max, T* o_min, T* o_max, int i_blocks)
{
#pragma omp simd
    for (int b = 0; b < i_blocks; ++b) { // must vectorise
        const T* pn = i_min + b * W;
        const T* px = i_max + b * W;
        T mn = pn[0];
        T mx = px[0];
        for (int k = 1; k < W; ++k) {
            mn = pn[k] < mn ? pn[k] : mn;
            mx = px[k] > mx ? px[k] : mx;
        }
        o_min[b] = mn;
        o_max[b] = mx;
    }
}

template <typename T>
inline void reduceBlock(const T* i_min, const T* i_max, int i_width, T& o_min, T& o_max)
{
    T mn = i_min[0];
    T mx = i_max[0];
    for (int k = 1; k < i_width; ++k) {
        mn = i_min[k] < mn ? i_min[k] : mn;
        mx = i_max[k] > mx ? i_max[k] : mx;
    }
    o_min = mn;
    o_max = mx;
}

// Every block of a folded band: the whole ones of a narrow width through
// reduceBlocks, the others (and the right block, which takes what is left)
// one at a time.
template <typename T>
void reduceBand(const T* i_min, const T* i_max, int i_width, int i_block, T* o_min, T* o_max)
{
    const int whole = i_width / i_block;
    int done = whole;
    switch (i_block) {
    case 1: reduceBlocks<1>(i_min, i_max, o_min, o_max, whole); break;
    case 2: reduceBlocks<2>(i_min, i_max, o_min, o_max, whole); break;
    case 3: reduceBlocks<3>(i_min, i_max, o_min, o_max, whole); break;
    case 4: reduceBlocks<4>(i_min, i_max, o_min, o_max, whole); break;
    case 5: reduceBlocks<5>(i_min, i_max, o_min, o_max, whole); break;
    case 6: reduceBlocks<6>(i_min, i_max, o_min, o_max, whole); break;
    case 7: reduceBlocks<7>(i_min, i_max, o_min, o_max, whole); break;
    case 8: reduceBlocks<8>(i_min, i_max, o_min, o_max, whole); break;
    default: done = 0;
    }
    for (int b = done; b * i_block < i_width; ++b) {
        const int x0 = b * i_block;
        reduceBlock(i_min + x0, i_max + x0, std::min(i_block, i_width - x0), o_min[b], o_max[b]);
    }
}

// The extremes of a band's blocks as a fold in scan order would give them:
// the lanes find the value, then the first block holding it is taken, so of
// equal float zeros the first one seen stays. A float block that saw only NaN
// holds the start values, which change neither extreme.
template <typename T>
inline T firstEqual(const T* i_v, int i_n, T i_value)
{
    for (int b = 0; b < i_n; ++b)
        if (i_v[b] == i_value)
            return i_v[b];
    return i_value;
}

template <typename T>
inline void foldExtremes(const T* i_min, const T* i_max, int i_n, T& io_min, T& io_max)
{
    T mn = io_min;
    T mx = io_max;
#pragma omp simd reduction(min : mn) reduction(max : mx)
    for (int b = 0; b < i_n; ++b) { // must vectorise
        const T a = i_min[b];
        const T c = i_max[b];
        mn = a < mn ? a : mn;
        mx = c > mx ? c : mx;
    }
    if constexpr (std::is_floating_point<T>::value) {
        mn = mn < io_min ? firstEqual(i_min, i_n, mn) : io_min;
        mx = mx > io_max ? firstEqual(i_max, i_n, mx) : io_max;
    }
    io_min = mn;
    io_max = mx;
}

template <typename T>
inline void settleEmptyRow(T* io_min, T* io_max, int i_n)
{
    if constexpr (std::is_floating_point<T>::value) {
        const T nan = std::numeric_limits<T>::quiet_NaN();
#pragma omp simd
        for (int b = 0; b < i_n; ++b) {
            const bool empty = io_min[b] > io_max[b];
            io_min[b] = empty ? nan : io_min[b];
            io_max[b] = empty ? nan : io_max[b];
        }
    }
}

template <typename T>
IppStatus blockMinMax(const T* src, int srcStep, IppiSize size, T* dstMin, int dstMinStep, T* dstMax, int dstMaxStep,
                      IppiSize block, T* globalMin, T* globalMax);

// Images with rows off the element grid go through aligned copies: the
// source and the grids of block extremes.
template <typename T>
__attribute__((noinline, cold)) IppStatus blockMinMaxOffGrid(const T* src, int srcStep, IppiSize size, T* dstMin,
                                                             int dstMinStep, T* dstMax, int dstMaxStep, IppiSize block,
                                                             IppiSize grid, T* globalMin, T* globalMax)
{
    return onAlignedSource(src, srcStep, size.width, size.height, [&](const T* s, int ss) {
        const int gridStep = grid.width * int(sizeof(T));
        std::vector<T> mn(dstMin ? static_cast<std::size_t>(grid.width) * grid.height : 0), mx(dstMax ? mn.size() : 0);
        const IppStatus st = blockMinMax(s, ss, size, dstMin ? mn.data() : nullptr, gridStep, dstMax ? mx.data() : nullptr,
                                         gridStep, block, globalMin, globalMax);
        if (dstMin)
            copyRows(static_cast<const T*>(mn.data()), gridStep, dstMin, dstMinStep, grid.width, grid.height);
        if (dstMax)
            copyRows(static_cast<const T*>(mx.data()), gridStep, dstMax, dstMaxStep, grid.width, grid.height);
        return st;
    });
}

template <typename T>
IppStatus blockMinMax(const T* src, int srcStep, IppiSize size, T* dstMin, int dstMinStep, T* dstMax, int dstMaxStep,
                      IppiSize block, T* globalMin, T* globalMax)
{
    if (IppStatus st = checkImage(size, src, globalMin, globalMax))
        return st;
    if (block.width < 1 || block.height < 1)
        return ippStsSizeErr;
    const int cols = (size.width + block.width - 1) / block.width;
    const int rows = (size.height + block.height - 1) / block.height;
    const IppiSize grid{cols, rows};
    if (!stepHolds(srcStep, size, int(sizeof(T))) || (dstMin && !stepHolds(dstMinStep, grid, int(sizeof(T))))
        || (dstMax && !stepHolds(dstMaxStep, grid, int(sizeof(T)))))
        return ippStsStepErr;
    if (!rowsOnGrid(src, srcStep) || (dstMin && !rowsOnGrid(dstMin, dstMinStep)) || (dstMax && !rowsOnGrid(dstMax, dstMaxStep)))
        return blockMinMaxOffGrid(src, srcStep, size, dstMin, dstMinStep, dstMax, dstMaxStep, block, grid, globalMin, globalMax);

    std::vector<T> colMin(static_cast<std::size_t>(size.width));
    std::vector<T> colMax(static_cast<std::size_t>(size.width));
    // A band's blocks land here when their image is not asked for.
    std::vector<T> blockMin(dstMin ? 0 : static_cast<std::size_t>(cols));
    std::vector<T> blockMax(dstMax ? 0 : static_cast<std::size_t>(cols));
    T gMin = Extremes<T>::high();
    T gMax = Extremes<T>::low();
    for (int by = 0; by < rows; ++by) {
        const int y0 = by * block.height;
        const int y1 = std::min(size.height, y0 + block.height);
        startRow(rowAt(src, srcStep, y0), colMin.data(), colMax.data(), size.width);
        for (int y = y0 + 1; y < y1; ++y)
            foldRow(rowAt(src, srcStep, y), colMin.data(), colMax.data(), size.width);
        T* minRow = dstMin ? rowAt(dstMin, dstMinStep, by) : blockMin.data();
        T* maxRow = dstMax ? rowAt(dstMax, dstMaxStep, by) : blockMax.data();
        reduceBand(colMin.data(), colMax.data(), size.width, block.width, minRow, maxRow);
        foldExtremes(minRow, maxRow, cols, gMin, gMax);
        settleEmptyRow(minRow, maxRow, cols);
    }
    settleEmpty(gMin, gMax);
    *globalMin = gMin;
    *globalMax = gMax;
    return ippStsNoErr;
}

} // namespace ippkit

#endif

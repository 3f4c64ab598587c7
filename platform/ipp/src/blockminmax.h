#ifndef IPP_SRC_BLOCKMINMAX_H
#define IPP_SRC_BLOCKMINMAX_H

// Per-block extremes in one pass over the source: the rows of a band of
// blocks fold into a column minimum and maximum (a loop over the whole row
// that vectorises), which then reduce across each block's columns. Float
// folds with v < m ? v : m, so a NaN never replaces a value; a block that
// saw none gives NaN.
#include "image.h"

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

    std::vector<T> colMin(static_cast<std::size_t>(size.width));
    std::vector<T> colMax(static_cast<std::size_t>(size.width));
    T gMin = Extremes<T>::high();
    T gMax = Extremes<T>::low();
    for (int by = 0; by < rows; ++by) {
        std::fill(colMin.begin(), colMin.end(), Extremes<T>::high());
        std::fill(colMax.begin(), colMax.end(), Extremes<T>::low());
        const int y1 = std::min(size.height, (by + 1) * block.height);
        for (int y = by * block.height; y < y1; ++y)
            foldRow(rowAt(src, srcStep, y), colMin.data(), colMax.data(), size.width);
        T* minRow = dstMin ? rowAt(dstMin, dstMinStep, by) : nullptr;
        T* maxRow = dstMax ? rowAt(dstMax, dstMaxStep, by) : nullptr;
        for (int bx = 0; bx < cols; ++bx) {
            const int x0 = bx * block.width;
            const int x1 = std::min(size.width, x0 + block.width);
            T mn = Extremes<T>::high();
            T mx = Extremes<T>::low();
            for (int x = x0; x < x1; ++x) {
                mn = colMin[std::size_t(x)] < mn ? colMin[std::size_t(x)] : mn;
                mx = colMax[std::size_t(x)] > mx ? colMax[std::size_t(x)] : mx;
            }
            gMin = mn < gMin ? mn : gMin;
            gMax = mx > gMax ? mx : gMax;
            settleEmpty(mn, mx);
            if (minRow)
                minRow[bx] = mn;
            if (maxRow)
                maxRow[bx] = mx;
        }
    }
    settleEmpty(gMin, gMax);
    *globalMin = gMin;
    *globalMax = gMax;
    return ippStsNoErr;
}

} // namespace ippkit

#endif

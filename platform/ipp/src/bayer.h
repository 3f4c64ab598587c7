#ifndef IPP_SRC_BAYER_H
#define IPP_SRC_BAYER_H

// What the Bayer families share: the colour of a mosaic position, the grid
// seen from another origin, mirroring about the outer pixels, and the
// argument check of a mosaic and its ROI.
#include "image.h"

namespace ippkit {
namespace bayer {

enum Colour
{
    Red = 0,
    Green = 1,
    Blue = 2
};

// Colour at (x, y) of a mosaic whose pixel (0, 0) starts the grid; negative
// coordinates keep their parity.
inline int colourAt(int grid, int x, int y)
{
    static const signed char kColours[4][2][2] = {
        {{Blue, Green}, {Green, Red}}, {{Red, Green}, {Green, Blue}}, {{Green, Blue}, {Red, Green}}, {{Green, Red}, {Blue, Green}}};
    return kColours[grid][y & 1][x & 1];
}

// The grid that starts at (dx, dy) of a mosaic with grid `grid`.
inline int shiftedGrid(int grid, int dx, int dy)
{
    for (int g = 0; g < 4; ++g)
        if (colourAt(g, 0, 0) == colourAt(grid, dx, dy) && colourAt(g, 1, 0) == colourAt(grid, dx + 1, dy)
            && colourAt(g, 0, 1) == colourAt(grid, dx, dy + 1))
            return g;
    return grid;
}

// i mirrored into 0 .. n - 1 about the outer pixels (-1 is 1, n is n - 2),
// which keeps the parity and so the colour.
inline int mirror(int i, int n)
{
    if (n == 1)
        return 0;
    const int period = 2 * (n - 1);
    i %= period;
    if (i < 0)
        i += period;
    return i < n ? i : period - i;
}

template <typename T>
IppStatus checkMosaic(const T* src, IppiRect roi, IppiSize size, int srcStep, const T* dst, int dstStep, int grid)
{
    if (IppStatus st = checkImage(size, src, dst))
        return st;
    if (roi.width <= 0 || roi.height <= 0)
        return ippStsSizeErr;
    if (grid < 0 || grid > 3 || roi.x < 0 || roi.y < 0 || roi.x > size.width - roi.width || roi.y > size.height - roi.height)
        return ippStsBadArgErr;
    if (!stepHolds(srcStep, size, int(sizeof(T))) || !stepHolds(dstStep, IppiSize{roi.width, roi.height}, 3 * int(sizeof(T))))
        return ippStsStepErr;
    return ippStsNoErr;
}

} // namespace bayer
} // namespace ippkit

#endif

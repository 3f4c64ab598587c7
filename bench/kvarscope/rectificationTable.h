#pragma once
// A camera's rectification as a 12.4 table: a rotation of 0.8 degrees about
// the image centre and barrel distortion, so the corners reach outside the
// raw image and a few percent of pixels have no source.

#include <cmath>
#include <cstdint>

namespace benchlut {

// set(column, row, X, Y) receives each entry; 0xFFFF marks no source.
template <typename Set>
void fillRectificationTable(int i_w, int i_h, Set&& i_set)
{
    const double cx = 0.5 * (i_w - 1), cy = 0.5 * (i_h - 1), f = 0.9 * i_w;
    const double a = 0.8 * M_PI / 180.0, k1 = 0.06;
    for (int r = 0; r < i_h; ++r)
        for (int c = 0; c < i_w; ++c) {
            const double x = (c - cx) / f, y = (r - cy) / f;
            const double xr = std::cos(a) * x - std::sin(a) * y, yr = std::sin(a) * x + std::cos(a) * y;
            const double s = 1.0 + k1 * (xr * xr + yr * yr);
            const double sx = cx + f * xr * s, sy = cy + f * yr * s;
            const bool inside = sx >= 0 && sy >= 0 && sx < i_w - 1 && sy < i_h - 1;
            i_set(c, r, inside ? uint16_t(std::lround(sx * 16)) : uint16_t(0xFFFF),
                  inside ? uint16_t(std::lround(sy * 16)) : uint16_t(0xFFFF));
        }
}

} // namespace benchlut

#pragma once
// One row of the sensor's 12.4 table from a rectification table's row of
// offsets: the source position of each pixel times 16, rounded. A position
// at or beyond the VGA limits in either axis, or not a number, gives 0xFFFF
// in both maps; a negative one passes and wraps, and the remap finds it
// outside the image.

#include "kvarscope/kvarscope_export.h"

#include <cstdint>

KVARSCOPE_EXPORT void fixedPointRow12_4(const float* i_dx, const float* i_dy, int i_row, int i_width,
                                        std::uint16_t* o_x, std::uint16_t* o_y);

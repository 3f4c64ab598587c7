/*
 * Turns a row of offsets into absolute 12.4 positions by adding each pixel's own column or row
 * before the conversion.
 */
#include "kvarscope/zuvoCalib/fixedPointRow.h"

#include "kvarscope/camera/zuvoLookUpTable.h"

// Built for AVX2 and the baseline, the loader picking one; both give the
// same values. Not under ThreadSanitizer (see zuvoTableRows.cpp).
#if defined(__SANITIZE_THREAD__)
#define ZUVO_FIXED_WIDE
#else
// flatten draws the conversion helper into each clone, so the loop can be vectorised with that
// clone's instructions.
#define ZUVO_FIXED_WIDE __attribute__((target_clones("avx2", "default"), flatten))
#endif

namespace {

ZUVO_FIXED_WIDE void fixedRow(const float* i_dx, const float* i_dy, int i_row, int i_width, std::uint16_t* o_x,
                              std::uint16_t* o_y)
{
#pragma omp simd
    for (int c = 0; c < i_width; ++c) {
        const int x = zuvoLookUpTable::toFixed12_4(c + double(i_dx[c]));
        const int y = zuvoLookUpTable::toFixed12_4(i_row + double(i_dy[c]));
        // The single & evaluates both comparisons and keeps a branch out of the vector loop.
        const bool valid = (x < zuvoLookUpTable::kVgaLimitX) & (y < zuvoLookUpTable::kVgaLimitY);
        o_x[c] = valid ? std::uint16_t(x) : std::uint16_t(0xFFFF);
        o_y[c] = valid ? std::uint16_t(y) : std::uint16_t(0xFFFF);
    }
}

} // namespace

void fixedPointRow12_4(const float* i_dx, const float* i_dy, int i_row, int i_width, std::uint16_t* o_x,
                       std::uint16_t* o_y)
{
    fixedRow(i_dx, i_dy, i_row, i_width, o_x, o_y);
}

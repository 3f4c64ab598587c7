#pragma once
// The floor map's colour pass, a row at a time: every 16-bit height becomes
// its packed RGBA pixel (0 clear, the rest the colour table's entry for
// min(height, 4094) with alpha 180) through one table of all 65,536 heights.

#include "kvarscope/kvarscope_export.h"
#include "kvarscope/visualizers/rowIsa.h"

#include <QtGlobal>

namespace floorMapRows {

// The packed pixel of every height, made once.
KVARSCOPE_EXPORT const quint32* heightPixels();

// One pixel at a time.
KVARSCOPE_EXPORT void colourRow(const quint16* i_heights, quint32* o_row, int i_width);
// Eight pixels per 32-byte store; only where the processor has AVX2.
KVARSCOPE_EXPORT void colourRowAvx2(const quint16* i_heights, quint32* o_row, int i_width);
using rowIsa::hasAvx2;
// Each entry broadcast into its lane under a mask, four vectors per step;
// only where the processor has AVX-512 F and VL.
KVARSCOPE_EXPORT void colourRowAvx512(const quint16* i_heights, quint32* o_row, int i_width);
using rowIsa::hasAvx512;

} // namespace floorMapRows

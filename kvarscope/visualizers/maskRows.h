#pragma once
// The disparity mask's expansion, a run of bytes at a time: each byte gives
// eight pixels, its most significant bit first; a set bit leaves its pixel 0,
// a clear one gives
// DisparityMaskVisualizerStation::kMaskedPixel.

#include "kvarscope/kvarscope_export.h"
#include "kvarscope/visualizers/rowIsa.h"

#include <QtGlobal>

namespace maskRows {

// Through a table of every byte's eight pixels.
KVARSCOPE_EXPORT void expandRow(const unsigned char* i_bits, int i_bytes, quint32* o_pixels);
// Four bytes a step, each pixel's bit tested in its own lane; only where the
// processor has AVX2 (rowIsa::hasAvx2) or AVX-512 (rowIsa::hasAvx512).
KVARSCOPE_EXPORT void expandRowAvx2(const unsigned char* i_bits, int i_bytes, quint32* o_pixels);
KVARSCOPE_EXPORT void expandRowAvx512(const unsigned char* i_bits, int i_bytes, quint32* o_pixels);

} // namespace maskRows

#pragma once
// Which vector forms of the visualizers' pixel rows this processor runs.

#include "kvarscope/kvarscope_export.h"

namespace rowIsa {

KVARSCOPE_EXPORT bool hasAvx2();
// AVX-512 F and VL.
KVARSCOPE_EXPORT bool hasAvx512();

} // namespace rowIsa

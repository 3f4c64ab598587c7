#ifndef IPP_SRC_WIDE_H
#define IPP_SRC_WIDE_H

// Entry points whose row loops gain from wider vectors are built twice, for
// AVX2 and for the baseline; the loader picks the one the processor runs.
// The loops are the same code, so both give the same values. flatten pulls
// the family templates into each copy: a row function left out of line
// would be built for the baseline only.
#if (defined(__clang__) && __clang_major__ < 16) || defined(__SANITIZE_THREAD__)
// Clang before 16 exports the dispatcher of a cloned extern "C" function as
// "<name>.ifunc" and no plain <name>, so nothing could link to it; such a
// build (the fuzzing one) takes the baseline loop alone. So does a build
// under ThreadSanitizer: the loader runs the dispatcher while it relocates
// the library, before the sanitizer's runtime is set up, and the
// instrumented dispatcher crashes there.
#define IPP_WIDE
#else
#define IPP_WIDE __attribute__((target_clones("avx2", "default"), flatten))
#endif

// hasAvx2() for the rows written with AVX2 intrinsics beside their baseline loop.
#include "cpu.h"

#endif

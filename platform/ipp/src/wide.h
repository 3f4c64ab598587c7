#ifndef IPP_SRC_WIDE_H
#define IPP_SRC_WIDE_H

// Entry points whose row loops gain from wider vectors are built twice, for
// AVX2 and for the baseline; the loader picks the one the processor runs.
// The loops are the same code, so both give the same values.
#define IPP_WIDE __attribute__((target_clones("avx2", "default")))

#endif

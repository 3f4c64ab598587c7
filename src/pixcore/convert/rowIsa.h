#pragma once
// The widest instruction set pixcore's hand-written rows may use: the
// processor's best, or less where ORV_IPP_TARGET says "avx2" or "baseline"
// (the same cap as the kit's rows), so that the tests run every form on one
// machine. Internal to pixcore.

#include <cstdlib>
#include <cstring>

namespace pixrows {

enum class RowIsa { Baseline, Avx2, Avx512 };

inline RowIsa widestRows()
{
#ifdef __x86_64__
    static const RowIsa isa = [] {
        // The AVX-512 rows use F, BW and VL.
        const RowIsa best = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                    __builtin_cpu_supports("avx512vl")
                                ? RowIsa::Avx512
                            : __builtin_cpu_supports("avx2")                                         ? RowIsa::Avx2
                                                                                                     : RowIsa::Baseline;
        const char* cap = std::getenv("ORV_IPP_TARGET");
        if (cap && std::strcmp(cap, "baseline") == 0)
            return RowIsa::Baseline;
        if (cap && std::strcmp(cap, "avx2") == 0 && best == RowIsa::Avx512)
            return RowIsa::Avx2;
        return best;
    }();
    return isa;
#else
    return RowIsa::Baseline;
#endif
}

} // namespace pixrows

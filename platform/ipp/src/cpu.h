#ifndef IPP_SRC_CPU_H
#define IPP_SRC_CPU_H

// What the processor offers, asked once, for the families whose AVX2 (and
// AVX-512) row loops are written out by hand.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include <unistd.h>

namespace ippkit {

#ifdef __x86_64__
inline bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

inline bool hasAvx512bw()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}

inline bool hasFma()
{
    static const bool has = __builtin_cpu_supports("fma");
    return has;
}
#else
inline bool hasAvx2() { return false; }
inline bool hasFma() { return false; }
inline bool hasAvx512bw() { return false; }
#endif

// The widest instruction set a family's row loops run in: the processor's best, or
// less where ORV_IPP_TARGET says "avx2" or "baseline", so that the tests run
// every form on one machine.
enum class Isa { Baseline, Avx2, Avx512 };

inline Isa widestIsa()
{
    static const Isa isa = [] {
        const Isa best = hasAvx512bw() ? Isa::Avx512 : hasAvx2() ? Isa::Avx2 : Isa::Baseline;
        const char* cap = std::getenv("ORV_IPP_TARGET");
        if (cap && std::strcmp(cap, "baseline") == 0)
            return Isa::Baseline;
        if (cap && std::strcmp(cap, "avx2") == 0 && best == Isa::Avx512)
            return Isa::Avx2;
        return best;
    }();
    return isa;
}

template <Isa I>
using IsaTag = std::integral_constant<Isa, I>;

// body(IsaTag<i>) compiled for the instruction set i: everything it calls is
// inlined into the wrapper, so its loops vectorise for that set's
// registers; a body picks hand-written rows by its tag.
#ifdef __x86_64__
template <typename Body>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2"), flatten)) inline void runAvx512(Body& body)
{
    body(IsaTag<Isa::Avx512>());
}

template <typename Body>
__attribute__((target("avx2"), flatten)) inline void runAvx2(Body& body)
{
    body(IsaTag<Isa::Avx2>());
}
#endif

template <typename Body>
inline void onWidestIsa(Body&& body)
{
#ifdef __x86_64__
    switch (widestIsa()) {
    case Isa::Avx512: runAvx512(body); return;
    case Isa::Avx2: runAvx2(body); return;
    case Isa::Baseline: break;
    }
#endif
    body(IsaTag<Isa::Baseline>());
}

// The last-level cache's size in bytes, as the C library reads it from the
// processor; 8 MiB where it does not say.
inline std::size_t lastLevelCacheBytes()
{
    static const std::size_t bytes = [] {
        for (int name : {_SC_LEVEL3_CACHE_SIZE, _SC_LEVEL2_CACHE_SIZE})
            if (const long size = sysconf(name); size > 0)
                return std::size_t(size);
        return std::size_t(8) << 20;
    }();
    return bytes;
}

} // namespace ippkit

#endif

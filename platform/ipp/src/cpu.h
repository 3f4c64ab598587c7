#ifndef IPP_SRC_CPU_H
#define IPP_SRC_CPU_H

// What the processor offers, asked once, for the families whose AVX2 (and
// AVX-512) row loops are written out by hand.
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
#else
inline bool hasAvx2() { return false; }
inline bool hasAvx512bw() { return false; }
#endif

} // namespace ippkit

#endif

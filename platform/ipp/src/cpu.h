#ifndef IPP_SRC_CPU_H
#define IPP_SRC_CPU_H

// What the processor offers, asked once, for the families whose AVX2 (and
// AVX-512) row loops are written out by hand.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <type_traits>

#include <unistd.h>

namespace ippkit {

#ifdef __x86_64__
inline bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// The AVX-512 rows are built for F, BW, DQ and VL together (every processor
// with BW has the others, but the rows must not rest on that).
inline bool hasAvx512bw()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    return has;
}

inline bool hasFma()
{
    static const bool has = __builtin_cpu_supports("fma");
    return has;
}

// Byte permutes across a whole 64-byte vector, for rows that also need
// the AVX-512 set above.
inline bool hasAvx512vbmi()
{
    static const bool has = __builtin_cpu_supports("avx512vbmi");
    return has;
}
#else
inline bool hasAvx2() { return false; }
inline bool hasFma() { return false; }
inline bool hasAvx512bw() { return false; }
inline bool hasAvx512vbmi() { return false; }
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

// The size of the largest data or unified cache one processor sees, read
// from a Linux cache directory laid out as /sys/devices/system/cpu/cpu0/cache
// (index*/level, type, size as "32768K"); 0 where there is none. Each entry
// there describes one cache instance, however many processors share it, so a
// shared cache counts once. The C library's figure can not be trusted for
// this: on AMD processors it reads the package's whole L3, summed over every
// core complex, which no one core can use. upToLevel, where above 0, leaves
// out the levels above it.
inline std::size_t largestCacheBytesIn(const std::string& cacheDir, int upToLevel = 0)
{
    auto readLine = [](const std::string& path) {
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        return line;
    };
    int bestLevel = 0;
    std::size_t best = 0;
    for (int index = 0; index < 16; ++index) {
        const std::string dir = cacheDir + "/index" + std::to_string(index) + "/";
        const std::string level = readLine(dir + "level");
        if (level.empty())
            continue;
        const std::string type = readLine(dir + "type");
        if (type != "Data" && type != "Unified")
            continue;
        const std::string size = readLine(dir + "size");
        char* end = nullptr;
        const unsigned long long value = std::strtoull(size.c_str(), &end, 10);
        if (end == size.c_str() || value == 0)
            continue;
        std::size_t bytes = std::size_t(value);
        if (*end == 'K')
            bytes <<= 10;
        else if (*end == 'M')
            bytes <<= 20;
        else if (*end == 'G')
            bytes <<= 30;
        const int lv = std::atoi(level.c_str());
        if (upToLevel > 0 && lv > upToLevel)
            continue;
        if (lv > bestLevel || (lv == bestLevel && bytes > best)) {
            bestLevel = lv;
            best = bytes;
        }
    }
    return best;
}

// The last-level cache's size in bytes: what the kernel says one processor
// sees, else what the C library reads from the processor, else 8 MiB.
inline std::size_t lastLevelCacheBytes()
{
    static const std::size_t bytes = [] {
        if (const std::size_t size = largestCacheBytesIn("/sys/devices/system/cpu/cpu0/cache"))
            return size;
        for (int name : {_SC_LEVEL3_CACHE_SIZE, _SC_LEVEL2_CACHE_SIZE})
            if (const long size = sysconf(name); size > 0)
                return std::size_t(size);
        return std::size_t(8) << 20;
    }();
    return bytes;
}

// The second-level cache's size in bytes (the largest one processor has at
// level 2 or below, as the kernel tells it); 0 where it does not tell.
inline std::size_t levelTwoCacheBytes()
{
    static const std::size_t bytes = largestCacheBytesIn("/sys/devices/system/cpu/cpu0/cache", 2);
    return bytes;
}

// Whether a call reading and writing this many bytes in all writes with
// streamed stores: past half the last-level cache its output leaves the
// cache before anyone reads it again, and a streamed line is not read from
// memory before it is written. Such a call fences before it returns.
inline bool streamsPastCache(std::size_t bytesMoved) { return bytesMoved > lastLevelCacheBytes() / 2; }

// The elements of elementBytes each from p on before the first one that
// starts a line of lineBytes (a power of two); -1 where none does (p off
// the element grid). Three-byte pixels may take up to lineBytes - 1.
inline int elementsBeforeLine(const void* p, int elementBytes, int lineBytes)
{
    const std::size_t at = reinterpret_cast<std::size_t>(p);
    for (int h = 0; h < lineBytes; ++h)
        if (((at + std::size_t(h) * std::size_t(elementBytes)) & std::size_t(lineBytes - 1)) == 0)
            return h;
    return -1;
}

} // namespace ippkit

#endif

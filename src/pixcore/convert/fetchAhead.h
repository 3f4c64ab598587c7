#pragma once
// Streaming rows ask for their source (and a wide destination) a few
// kilobytes ahead of the loop: on the machines measured the hardware
// prefetcher alone leaves a pass over a frame that does not fit the caches
// well short of the memory bandwidth.
// A hint faults nothing, so it may point past the end of the image. Rows
// over a frame too large for the cache may stream their stores instead.
// Internal to pixcore.

#include <ipp/ippcore.h>

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>

namespace pixrows {

constexpr std::size_t kFetchAheadBytes = 8192;

// One call per 64 source bytes the loop consumes.
inline void fetchAhead(const void* p)
{
    __builtin_prefetch(static_cast<const char*>(p) + kFetchAheadBytes, 0, 3);
}

// The same in a row that may stream its stores: a streamed row asks for
// nothing ahead, since the requests slowed such passes here (the prefetcher
// keeps up with one read stream once the stores leave the cache alone).
template <bool Stream>
inline void fetchAheadUnlessStreamed(const void* p)
{
    if (!Stream)
        fetchAhead(p);
}

// The same for a destination the loop writes 64 bytes of per call: the
// line is then owned before the stores reach it.
inline void fetchAheadForWrite(void* p)
{
    __builtin_prefetch(static_cast<char*>(p) + kFetchAheadBytes, 1, 3);
}

// Whether a routine reading and writing this many bytes in all writes with
// streamed stores: when they pass half the largest cache (the machine's
// other work holds the rest), its output would leave the cache before
// anyone reads it, and a streamed line is not read from memory before it is
// written. The routine fences (fenceStreams) before it returns.
inline bool streamsFrame(std::size_t bytes)
{
    static const std::size_t cache = [] {
        int size = 0;
        return ippGetMaxCacheSizeB(&size) == ippStsNoErr && size > 0 ? std::size_t(size) : std::size_t(8) << 20;
    }();
    return bytes > cache / 2;
}

// The values [begin, end) of a row of count values of elemBytes each at dst
// whose bytes fill whole 64-byte lines. Streamed stores write only those: a
// line they fill in part is written to memory in pieces (measured here: a
// pass whose rows start half-way into a line ran 1.3 times as long).
// begin == end where the row holds no whole line or dst is off its
// element grid.
struct WholeLines
{
    std::size_t begin = 0, end = 0;
};

inline WholeLines wholeLinesOf(const void* dst, std::size_t count, std::size_t elemBytes)
{
    const std::size_t lead = (64 - reinterpret_cast<std::uintptr_t>(dst) % 64) % 64;
    if (lead % elemBytes != 0 || lead / elemBytes >= count)
        return {};
    const std::size_t begin = lead / elemBytes;
    return {begin, begin + (count - begin) * elemBytes / 64 * 64 / elemBytes};
}

// A row stored in up to three parts: plain(from, to) maps the values before
// and after its whole lines, streamed(from, to) those on them; without
// stream, or without a whole line, plain maps the row. Returns whether
// anything streamed (the caller fences after its last row).
template <typename Plain, typename Streamed>
inline bool storeRow(const void* dst, std::size_t count, std::size_t elemBytes, bool stream, Plain plain,
                     Streamed streamed)
{
    const WholeLines lines = stream ? wholeLinesOf(dst, count, elemBytes) : WholeLines();
    if (lines.begin == lines.end) {
        plain(std::size_t(0), count);
        return false;
    }
    plain(std::size_t(0), lines.begin);
    streamed(lines.begin, lines.end);
    plain(lines.end, count);
    return true;
}

// Streamed stores are weakly ordered: the frame may go to another thread
// as soon as the routine returns.
inline void fenceStreams() { _mm_sfence(); }

} // namespace pixrows

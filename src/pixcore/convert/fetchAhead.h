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

// Streamed stores are weakly ordered: the frame may go to another thread
// as soon as the routine returns.
inline void fenceStreams() { _mm_sfence(); }

} // namespace pixrows

#ifndef IPP_SRC_FETCHAHEAD_H
#define IPP_SRC_FETCHAHEAD_H

// Streaming rows ask for their source a few kilobytes ahead of the loop:
// the hardware prefetcher alone leaves a pass over a frame larger than the
// caches well short of the read bandwidth. A hint faults nothing, so it may
// point past the end of an image.
#include <cstddef>

namespace ippkit {

constexpr std::ptrdiff_t kFetchAheadBytes = 8192;

// One call per 64 bytes the loop reads.
inline void fetchAhead(const void* p)
{
    __builtin_prefetch(static_cast<const char*>(p) + kFetchAheadBytes, 0, 3);
}

// The same in a row that may stream its stores: streamed rows ask for
// nothing ahead (measured: the requests slowed the streamed conversions).
template <bool Stream>
inline void fetchAheadUnlessStreamed(const void* p)
{
    if (!Stream)
        fetchAhead(p);
}

// The same at a distance of Bytes: passes over several read streams at once
// (the 4:2:2 moves) keep them nearer.
template <std::ptrdiff_t Bytes>
inline void fetchAheadBy(const void* p)
{
    __builtin_prefetch(static_cast<const char*>(p) + Bytes, 0, 3);
}

} // namespace ippkit

#endif

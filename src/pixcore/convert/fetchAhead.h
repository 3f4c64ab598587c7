#pragma once
// Streaming rows ask for their source (and a wide destination) a few
// kilobytes ahead of the loop: on the machines measured the hardware
// prefetcher alone leaves a pass over a frame that does not fit the caches
// well short of the memory bandwidth.
// A hint faults nothing, so it may point past the end of the image.
// Internal to pixcore.

#include <cstddef>

namespace pixrows {

constexpr std::size_t kFetchAheadBytes = 8192;

// One call per 64 source bytes the loop consumes.
inline void fetchAhead(const void* p)
{
    __builtin_prefetch(static_cast<const char*>(p) + kFetchAheadBytes, 0, 3);
}

// The same for a destination the loop writes 64 bytes of per call: the
// line is then owned before the stores reach it.
inline void fetchAheadForWrite(void* p)
{
    __builtin_prefetch(static_cast<char*>(p) + kFetchAheadBytes, 1, 3);
}

} // namespace pixrows

#pragma once
// The storage of the value nodes: size classes of 16 bytes up to 256, cut
// from slabs that are never given back, kept on free lists per thread. A
// node may be freed on any thread: its block goes onto the freeing thread's
// list, full lists go to a shared stock in batches, and a thread that ends
// hands its lists to the stock. Builds with the address or undefined-
// behaviour sanitizer use the plain heap, so that they see every node; a
// ThreadSanitizer build keeps the pool, whose locks it sees.

#include "basecore/internal/internalExport.h"

#include <cstddef>

namespace nodepool {

void* allocate(std::size_t size);
// Makes the shared stock and registers its fork handlers; see objMakeSharedState.
void makeStock();
void release(void* block, std::size_t size) noexcept;

struct Figures
{
    bool pooled = false;     // false: every block comes from the plain heap
    std::size_t cut = 0;     // blocks cut from slabs so far, by every thread
    std::size_t stocked = 0; // blocks in the shared stock
};
// For tests: the pool's figures now, for the blocks that serve nodes of
// nodeSize bytes.
BASECORE_INTERNAL_EXPORT Figures figures(std::size_t nodeSize);

} // namespace nodepool

#pragma once
// pixcore's internal interface for the tests of the libraries that show
// images: what the pixel buffer pool has done, so that they can check that
// a steady stream of frames is served from the pool. Exported for them on
// purpose; not the public API.

#include "pixcore/pixcore_export.h"

#include <QtGlobal>

#define PIXCORE_INTERNAL_EXPORT PIXCORE_EXPORT

namespace pixcoreInternal {

// Pixel buffers allocated since the library loaded (pooled ones reused are
// not counted).
PIXCORE_INTERNAL_EXPORT quint64 bufferAllocations();

} // namespace pixcoreInternal

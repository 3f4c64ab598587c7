/*
 * Passes on the pixel buffer class's allocation count, read afresh per call.
 */
#include "pixcore/internal/bufferPool.h"

#include "img/cImgBuf.h"

namespace pixcoreInternal {

quint64 bufferAllocations()
{
    return cImgBuf::allocationCount();
}

} // namespace pixcoreInternal

#pragma once
// The calling thread's record of its waits for free buffers (tests).

#include "flowcore/flowcore_export.h"

namespace flowcorePool {

// Bit 0: the thread's last wait for a free buffer was a tight stream's; bit
// 1: the one before.
FLOWCORE_EXPORT int tightWaits();
FLOWCORE_EXPORT void setTightWaits(int i_waits);

} // namespace flowcorePool

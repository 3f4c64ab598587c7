#pragma once
// The calling thread's record of its waits for free buffers (tests).

#include "flowcore/flowcore_export.h"

#include <chrono>

namespace flowcorePool {

// Bit 0: the thread's last wait for a free buffer was a tight stream's; bit
// 1: the one before.
FLOWCORE_EXPORT int tightWaits();
FLOWCORE_EXPORT void setTightWaits(int i_waits);

// How long a tight stream's look for a free buffer lasts, stretched so that
// a test can give a buffer back while the producer surely looks; zero
// restores runtimeSupport::LongLookTime.
FLOWCORE_EXPORT void setLongLookTime(std::chrono::nanoseconds i_time);

} // namespace flowcorePool

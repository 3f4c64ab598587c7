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

// Whether a release's wake can reach a producer asleep in the kernel: one
// counted itself (i_sleepers), and the latest signal one counted itself for
// (i_sleptOn) is not before the signal that the last wake covered
// (i_wokenUpTo). The signal's values wrap round; those compared are close.
inline bool wakeMayReachSleeper(int i_sleepers, int i_sleptOn, int i_wokenUpTo)
{
    return i_sleepers > 0 && int(unsigned(i_sleptOn) - unsigned(i_wokenUpTo)) >= 0;
}

} // namespace flowcorePool

#pragma once
// flowcore's internal interface for the station tests and benchmarks of the
// other libraries: they drive a project that is not started, running its
// queued executions on their own thread, and read how its sources ended.
// Exported for them on purpose; not the public API.

#include "flowcore/flowcore_export.h"

#define FLOWCORE_INTERNAL_EXPORT FLOWCORE_EXPORT

class cProject;

namespace flowcoreInternal {

// Runs the pending executions in the calling thread until none is left;
// the number run.
FLOWCORE_INTERNAL_EXPORT int runPendingExecutions(cProject& project);
// Sources that ended since the last start.
FLOWCORE_INTERNAL_EXPORT int getFinishedSources(const cProject& project);
// The EStopReasons flags of the last stop.
FLOWCORE_INTERNAL_EXPORT int getStopReasons(const cProject& project);
// Workers for a project that is not started, as a start with that
// threading mode makes them (-1: the ideal thread count in thread group 0);
// the number made. Queued executions then run on them until stopWorkers.
FLOWCORE_INTERNAL_EXPORT int startWorkers(cProject& project, int threadingMode);
FLOWCORE_INTERNAL_EXPORT void stopWorkers(cProject& project);

} // namespace flowcoreInternal

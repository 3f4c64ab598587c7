/*
 * Forwards each call to the runtime object behind the given project, so that callers can drive it
 * without including the private header.
 */
#include "flowcore/internal/projectRuntime.h"

#include "flowcore/cProject.h"
#include "runtime/cProjectPrivate.h"

namespace flowcoreInternal {

int runPendingExecutions(cProject& project)
{
    return cProjectPrivate::of(&project)->runPendingExecutions();
}

int getFinishedSources(const cProject& project)
{
    return cProjectPrivate::of(&project)->getFinishedSources();
}

int getStopReasons(const cProject& project)
{
    return cProjectPrivate::of(&project)->getStopReasons();
}

int startWorkers(cProject& project, int threadingMode)
{
    cProjectPrivate* runtime = cProjectPrivate::of(&project);
    // The threading mode enters only through the groups; startWorkers takes no argument and has to
    // follow.
    runtime->buildThreadGroups(threadingMode);
    runtime->startWorkers();
    return runtime->getWorkers().size();
}

void stopWorkers(cProject& project)
{
    cProjectPrivate::of(&project)->stopWorkers();
}

} // namespace flowcoreInternal

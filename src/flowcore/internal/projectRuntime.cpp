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

} // namespace flowcoreInternal

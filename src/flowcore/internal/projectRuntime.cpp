#include "flowcore/internal/projectRuntime.h"

#include "flowcore/cProject.h"
#include "runtime/cProjectPrivate.h"

namespace flowcoreInternal {

int runPendingExecutions(cProject& project)
{
    return project.getProjectPrivate()->runPendingExecutions();
}

int getFinishedSources(const cProject& project)
{
    return project.getProjectPrivate()->getFinishedSources();
}

int getStopReasons(const cProject& project)
{
    return project.getProjectPrivate()->getStopReasons();
}

} // namespace flowcoreInternal

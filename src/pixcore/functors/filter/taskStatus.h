#pragma once
// The status of work spread over tasks: the first failure of any task, so
// that a failing later strip is never reported as success.

#include <ipp/ippbase.h>

#include <QFutureSynchronizer>

inline IppStatus firstFailure(const QFutureSynchronizer<IppStatus>& i_tasks)
{
    for (const QFuture<IppStatus>& task : i_tasks.futures())
        if (task.result() != ippStsNoErr)
            return task.result();
    return ippStsNoErr;
}

#pragma once
// The status of work spread over tasks: the first failure of any task, so
// that a failing later strip is never reported as success.

#include <ipp/ippbase.h>

#include <QFutureSynchronizer>

inline IppStatus firstFailure(const QFutureSynchronizer<IppStatus>& i_tasks)
{
    // A constant copy shares the synchronizer's list: walking it detaches
    // nothing, so no future is copied.
    const QList<QFuture<IppStatus>> futures = i_tasks.futures();
    for (const QFuture<IppStatus>& task : futures)
        if (task.result() != ippStsNoErr)
            return task.result();
    return ippStsNoErr;
}

#pragma once
// The execution times of one port group over a run, as the timing file of a
// stop lists them.

#include "flowcore/flowcore_export.h"

#include <QList>
#include <QMetaType>
#include <QObject>

class FLOWCORE_EXPORT GraphExecutionEntry
{
    Q_GADGET

public:
    GraphExecutionEntry() = default;
    GraphExecutionEntry(const QList<qint64>& i_times, qint64 i_mean, qint64 i_min, qint64 i_max)
        : times(i_times), mean(i_mean), min(i_min), max(i_max)
    {
    }

    QList<qint64> times; // in the unit of the group's stopwatch, in recording order
    qint64 mean = 0;     // 0 when nothing was recorded
    qint64 min = 0;
    qint64 max = 0;
};

Q_DECLARE_METATYPE(GraphExecutionEntry)

#pragma once
// The execution times of one port group over a run, as the timing file of a
// stop lists them.

#include "flowcore/flowcore_export.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>

class FLOWCORE_EXPORT GraphExecutionEntry
{
    Q_GADGET

public:
    GraphExecutionEntry() = default;
    GraphExecutionEntry(const QList<qint64>& i_times, qint64 i_mean, const QPair<qint64, qint64>& i_minMax)
        : times(i_times), mean(i_mean), minMax(i_minMax)
    {
    }

    QList<qint64> times;         // in the unit of the group's stopwatch, in recording order
    qint64 mean = 0;             // 0 when nothing was recorded
    QPair<qint64, qint64> minMax = qMakePair(qint64(0), qint64(0));
};

Q_DECLARE_METATYPE(GraphExecutionEntry)

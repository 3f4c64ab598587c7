#pragma once
// The sensor's counts on its counting lines in one frame (message ids 32
// and 35): per line entry, the counters that changed.

#include <QVector>

struct CountEntry
{
    qint32 counterIndex = 0;
    // The visualizer adds each count to a separate total of the counter.
    qint32 firstCount = 0;
    qint32 secondCount = 0;
};

struct PolyLineCountResult
{
    // A counting line, 0 to 9.
    quint32 lineIndex = 0;
    QVector<CountEntry> counts;
};

struct PolyLineCountResultList
{
    QVector<PolyLineCountResult> lines;
    qint32 frameNumber = 0;
};

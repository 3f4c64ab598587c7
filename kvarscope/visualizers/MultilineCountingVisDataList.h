#pragma once
// The counting lines as the multiline-counting visualizer hands them to the
// data manager once per image: per line in use its look, class mask, the
// counts accumulated up to the current frame and whether it is active.

#include <QColor>
#include <QString>
#include <QVector>

#include <QtGlobal>

// The totals of one counter from the start of the recording up to a frame.
struct CountTotal
{
    qint32 counterIndex = 0;
    qint32 firstTotal = 0;
    qint32 secondTotal = 0;
};

struct MultilineCountingVisData
{
    qint32 lineIndex = 0;
    QString idText;
    QString name;
    QColor colour;
    // An external line: the box shows one sum instead of in and out per class.
    bool markedLine = false;
    qint32 objClassMask = 0;
    // Nine entries, entry k for counter (object class) k.
    QVector<CountTotal> counters;
    bool active = false;
};

struct MultilineCountingVisDataList
{
    // True in the image step that rebuilt the list.
    bool changed = false;
    QVector<MultilineCountingVisData> lineData;
};

#pragma once
// Texts of the port figures shown at high zoom.

#include <QString>

namespace graphview {

// "None" for the largest and smallest 64-bit stamps, "Default" for -1,
// otherwise milliseconds with two decimals and "ms".
QString stampText(qint64 i_stamp);

// The text an output port item's width is measured on: the name over
// "0/" and the pool size.
QString outputWidthText(const QString& i_name, int i_poolSize);

struct OutputFigures
{
    unsigned int usedBuffers = 0;
    unsigned int maxBuffers = 0;
    unsigned int sentBuffers = 0;
    qint64 oldestBufferStamp = 0;
    qint64 latestBufferStamp = 0;
    qint64 lastSentFinishStamp = 0;
};

struct InputFigures
{
    qint64 groupStamp = 0;
    unsigned int queuedBuffers = 0;
    qint64 oldestQueuedBufferStamp = 0;
    qint64 latestQueuedBufferStamp = 0;
    unsigned int queuedStamps = 0;
    qint64 oldestQueuedStamp = 0;
    qint64 latestQueuedStamp = 0;
};

// Name, used/maximum buffers, sent count with the stamp range, last finish.
QString outputFiguresText(const QString& i_name, const OutputFigures& i_figures);
// Name with the group stamp, queued buffers and queued stamps with ranges.
QString inputFiguresText(const QString& i_name, const InputFigures& i_figures);

} // namespace graphview

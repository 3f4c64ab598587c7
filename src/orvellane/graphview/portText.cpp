/*
 * Formats port figures as multi-line texts. The two figures functions send every stamp through
 * stampText, so the special values read alike for inputs and outputs.
 */
#include "graphview/portText.h"

#include "flowcore/cDataflowTime.h"

#include <limits>

namespace graphview {

QString stampText(qint64 i_stamp)
{
    // The special values are sorted out before the conversion, which would print them as ordinary
    // times. 0 is not one of them and gives "0.00ms".
    if (i_stamp == std::numeric_limits<qint64>::max() || i_stamp == std::numeric_limits<qint64>::min())
        return QStringLiteral("None");
    if (i_stamp == -1)
        return QStringLiteral("Default");
    return QString::number(double(i_stamp) * cDataflowTime::NanoSeconds::toMilli, 'f', 2) + QStringLiteral("ms");
}

} // namespace graphview

namespace graphview {

QString outputWidthText(const QString& i_name, int i_poolSize)
{
    return QStringLiteral("%1\n0/%2").arg(i_name).arg(i_poolSize);
}

QString outputFiguresText(const QString& i_name, const OutputFigures& i_figures)
{
    // With the name "out", 2 of 8 buffers used, 5 sent and all stamps -1, the lines are "out",
    // "2/8", "5(Default:Default)" and "Default".
    return i_name + QLatin1Char('\n') + QString::number(i_figures.usedBuffers) + QLatin1Char('/')
        + QString::number(i_figures.maxBuffers) + QLatin1Char('\n') + QString::number(i_figures.sentBuffers)
        + QLatin1Char('(') + stampText(i_figures.oldestBufferStamp) + QLatin1Char(':')
        + stampText(i_figures.latestBufferStamp) + QStringLiteral(")\n") + stampText(i_figures.lastSentFinishStamp);
}

QString inputFiguresText(const QString& i_name, const InputFigures& i_figures)
{
    // Each of the three lines ends in a line break, so this text, unlike the output one, closes
    // with an empty line.
    return i_name + QLatin1Char('(') + stampText(i_figures.groupStamp) + QStringLiteral(")\n")
        + QString::number(i_figures.queuedBuffers) + QLatin1Char('(') + stampText(i_figures.oldestQueuedBufferStamp)
        + QLatin1Char(':') + stampText(i_figures.latestQueuedBufferStamp) + QStringLiteral(")\n")
        + QString::number(i_figures.queuedStamps) + QLatin1Char('(') + stampText(i_figures.oldestQueuedStamp)
        + QLatin1Char(':') + stampText(i_figures.latestQueuedStamp) + QStringLiteral(")\n");
}

} // namespace graphview

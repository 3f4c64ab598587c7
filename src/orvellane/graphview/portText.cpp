#include "graphview/portText.h"

#include "flowcore/cDataflowTime.h"

#include <limits>

namespace graphview {

QString stampText(qint64 i_stamp)
{
    if (i_stamp == std::numeric_limits<qint64>::max() || i_stamp == std::numeric_limits<qint64>::min())
        return QStringLiteral("None");
    if (i_stamp == -1)
        return QStringLiteral("Default");
    return QString::number(double(i_stamp) * cDataflowTime::NanoSeconds::toMilli, 'f', 2) + QStringLiteral("ms");
}

} // namespace graphview

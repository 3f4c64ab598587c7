/*
 * Turns a nanosecond count into text by trying ns, µs, ms and s in turn, stopping at the first
 * value below 1000.
 */
#include "common/durationText.h"

namespace orvellane {

QString durationText(qint64 i_nanoSeconds)
{
    const double t = double(i_nanoSeconds);
    if (t < 1000.0)
        return QString::number(t, 'f', 0) + QStringLiteral(" ns");
    if (t / 1000.0 < 1000.0)
        return QString::number(t / 1000.0, 'f', 2) + QString::fromUtf8(" \xc2\xb5s");
    // 1500000 ns is 1500 µs, too large for the step above, and gives "1.50 ms" here.
    if (t / 1000000.0 < 1000.0)
        return QString::number(t / 1000000.0, 'f', 2) + QStringLiteral(" ms");
    return QString::number(t / 1000000000.0, 'f', 2) + QStringLiteral(" s");
}

} // namespace orvellane

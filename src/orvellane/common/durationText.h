#pragma once
// Durations as the program shows them: whole nanoseconds below a
// microsecond, else two decimals in the largest unit of µs, ms or s that
// keeps the number below 1000.

#include <QString>

namespace orvellane {

QString durationText(qint64 i_nanoSeconds);

} // namespace orvellane

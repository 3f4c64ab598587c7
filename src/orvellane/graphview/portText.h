#pragma once
// Texts of the port figures shown at high zoom.

#include <QString>

namespace graphview {

// "None" for the largest and smallest 64-bit stamps, "Default" for -1,
// otherwise milliseconds with two decimals and "ms".
QString stampText(qint64 i_stamp);

} // namespace graphview

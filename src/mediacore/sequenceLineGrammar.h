#pragma once
// One line of a ".seq" play list: a file name, plain or in double quotes,
// and after a plain one an optional frame range ("|10:20") or time range
// ("|1.5s:3s"). The line is read as characters, so names decoded from
// UTF-8 or Latin-1 keep their letters.

#include "basecore/cRange.h"

#include <QString>

namespace mediacore {

struct SequenceLine
{
    QString name;
    // Frames, or nanoseconds when unit is "s"; (0, 0) without a range.
    cRange<qint64> range{0, 0};
    QString unit;
};

// False when no prefix of the line is an entry; what follows an entry is
// ignored. A range that does not match completely counts as none.
bool parseSequenceLine(const QString& i_line, SequenceLine& o_entry);

} // namespace mediacore

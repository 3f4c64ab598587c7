#pragma once
// The checks every table reader makes before it reads, and the bounded read
// itself: a file that grows after its size was tested never yields more than
// the size the kind allows.

#include "basecore/cTracer.h"

#include <QByteArray>
#include <QString>

namespace lutfile {

// The table channel; a message ends with endError.
cTracer& traceError();
void endError(int line);

// Existence, exact size and readability, each failure traced; on success
// bytes holds what the file gave, at most expectedSize bytes.
bool readChecked(const QString& fileName, qint64 expectedSize, QByteArray& bytes);

} // namespace lutfile

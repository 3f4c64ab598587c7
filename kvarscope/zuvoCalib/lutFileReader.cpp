/*
 * Tests a table file for existence, exact size and readability in that order, and ends each
 * failure with a traced message and false.
 */
#include "kvarscope/zuvoCalib/lutFileReader.h"

#include "kvarscope/kvarscopeLibrary.h"

#include "basecore/cTracer.h"

#include <QFile>
#include <QFileInfo>

namespace lutfile {

cTracer& traceError()
{
    return kvarscope::tracer(kvarscope::ETrace::LutError);
}

void endError(int line)
{
    traceError().endMessage("zuvoCalib/LookUpTable", line);
}

bool readChecked(const QString& fileName, qint64 expectedSize, QByteArray& bytes)
{
    const QFileInfo info(fileName);
    if (!info.exists()) {
        traceError() << "File: " << fileName << " doesn't exist.";
        endError(__LINE__);
        return false;
    }
    if (info.size() != expectedSize) {
        traceError() << "File: " << fileName << " has incorrect filesize (expected: " << expectedSize
                     << " actual: " << info.size() << ").";
        endError(__LINE__);
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        traceError() << "File: " << fileName << " exists but could not be read.";
        endError(__LINE__);
        return false;
    }
    // Until here bytes is untouched, so a failed check leaves the caller's buffer as it was. A
    // read may deliver less than asked and still return true; callers count by bytes.size().
    bytes = file.read(expectedSize);
    return true;
}

} // namespace lutfile

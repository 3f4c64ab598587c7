/*
 * Looks up the direct recording setting, which counts as off when it is missing or unreadable, and
 * creates the folder chain for a file.
 */
#include "recorderSupport.h"

#include "basecore/cObj.h"
#include "basecore/cReg.h"

#include <QDir>
#include <QFileInfo>

namespace mediacoreRecorder {

bool isDirectRecording()
{
    bool on = false;
    const cObj* node = cReg::instance().getData(QStringLiteral("globals/dataflow/directRecording"));
    if (!node || !node->isValid() || !node->getValue(on))
        on = false;
    return on;
}

bool makeFolderOf(const QString& i_fileName)
{
    // mkpath() also succeeds when the folder already exists.
    return QDir().mkpath(QFileInfo(i_fileName).absolutePath());
}

} // namespace mediacoreRecorder

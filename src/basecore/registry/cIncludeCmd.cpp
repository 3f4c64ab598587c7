#include "registry/cRegCommands.h"

#include "basecore/cErrorPos.h"
#include "basecore/cFileSystem.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"

#include <QFileInfo>

namespace {

// A relative name is looked for beside the file being read first (a graph
// or configuration and what it includes travel together); the registry's
// own lookup comes next.
QString besideReadFile(const QString& name)
{
    if (name.isEmpty() || QFileInfo(name).isAbsolute())
        return name;
    const QString reading = cErrorPos::instance().topFilename();
    if (reading.isEmpty())
        return name;
    QString fileName = name;
    if (cFileSystem::extractExtension(fileName) != QLatin1String(".cfg"))
        fileName += QStringLiteral(".cfg");
    const QString beside = QFileInfo(reading).absolutePath() + QLatin1Char('/') + fileName;
    return QFileInfo(beside).isFile() ? beside : name;
}

} // namespace

cIncludeCmd::~cIncludeCmd() {}

bool cIncludeCmd::execute(cObj* argument, cObj**, cObj*)
{
    const QString name = AttrCmdHelpers::argumentText(argument);
    if (!cReg::instance().addConfig(besideReadFile(name), true)) {
        cTracer::cerr << name << " could not be loaded.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    return true;
}

/*
 * Reads the file named by the argument into a new map, which becomes the command's value. A name
 * without extension gets ".cfg", and .cfg files are looked for under "config" in the runtime
 * folders, other files directly below those folders. A file that is not found or not valid is
 * traced and gives false.
 */
#include "registry/cRegCommands.h"

#include "basecore/cFileSystem.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cTracer.h"

namespace {

// The dot and the suffix of the file name, or empty.
QString extensionOf(const QString& name)
{
    const int slash = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator belongs to a folder, so "a.b/c" has no extension; with
    // neither present both are -1, which also ends here.
    if (dot <= slash)
        return QString();
    return name.mid(dot);
}

} // namespace

cFileCmd::~cFileCmd() {}

bool cFileCmd::execute(cObj* argument, cObj** value, cObj*)
{
    QString name = AttrCmdHelpers::argumentText(argument);
    QString subFolder;
    const QString extension = extensionOf(name);
    if (extension.isEmpty()) {
        name += QLatin1String(".cfg");
        subFolder = QStringLiteral("config");
    } else if (extension == QLatin1String(".cfg")) {
        subFolder = QStringLiteral("config");
    }

    // The slot holds the map before any check, so a failure still yields a map.
    cMapObj* map = new cMapObj();
    *value = map;

    const QString path = cFileSystem::getRuntimeFilename(name, subFolder, nullptr);
    if (path.isEmpty()) {
        cTracer::cerr << "File not found in #file(" << name << ")";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    if (!map->readFile(path)) {
        cTracer::cerr << "File not valid in #file(" << name << ")";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    return true;
}

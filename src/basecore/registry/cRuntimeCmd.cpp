/*
 * Finds a folder of the given name next to or above the known runtime folders and adds it to them.
 */
#include "registry/cRegCommands.h"

#include "basecore/cReg.h"
#include "basecore/cTracer.h"

#include <QDir>

cRuntimeCmd::~cRuntimeCmd() {}

bool cRuntimeCmd::execute(cObj* argument, cObj**, cObj*)
{
    const QString text = AttrCmdHelpers::argumentText(argument);
    // Only a folder name near the runtime folders, never a path elsewhere.
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String("..")
        || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\'))) {
        cTracer::cerr << "#runtime: \"" << text << "\" is not a folder name.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    QString candidate;
    const QList<QDir> folders = cReg::instance().getRuntimeList();
    for (const QDir& folder : folders) {
        QDir dir(folder);
        // After a hit, cdUp() returns to the same parent, so the remaining levels find the same
        // folder again: the nearest one counts. A hit from a later runtime folder replaces an
        // earlier one.
        for (int level = 0; level < 4; ++level) {
            dir.cdUp();
            if (dir.cd(text))
                candidate = dir.absolutePath();
        }
    }
    return cReg::instance().addRuntimePath(candidate);
}

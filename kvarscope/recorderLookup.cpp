/*
 * Asks the project manager for the current project and looks the recorder station up in it by
 * name.
 */
#include "kvarscope/recorderLookup.h"

#include "flowcore/cAbstractRecorderStation.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include <QString>

namespace kvarscope {

cAbstractRecorderStation* findImageRecorder()
{
    cProject* project = cProjectManager::instance().getProject();
    if (!project)
        return nullptr;
    // The cast gives null for a station of another class.
    return qobject_cast<cAbstractRecorderStation*>(project->findStation(QStringLiteral("sink/imgRecorder"), true));
}

} // namespace kvarscope

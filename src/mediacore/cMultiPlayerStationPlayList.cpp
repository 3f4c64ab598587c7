// The player station's moves between the scenes of its play list and its
// two file dialogs: adding a file and exporting the current scene.
#include "mediacore/cMultiPlayerStation.h"

#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cProject.h"
#include "flowcore/cPrompt.h"
#include "pixcore/cImgIO.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QMainWindow>
#include <QSettings>

namespace {

// A new scene is prepared by the next start: the producer is told to end
// and the project runs one cycle.
void runOneCycle(cProject* i_project)
{
    if (!i_project)
        return;
    i_project->stopProject(EStopReasons(StopReasonEndOfData));
    i_project->startProject(1);
}

QWidget* dialogParent()
{
    return cMainWindow::instance().getMainWindow();
}

} // namespace

// Takes an absolute place in m_playList and hands leaveScene the distance from the current one: at
// scene 2, index 5 gives 3 and index 0 gives -2. The current index itself gives 0 and still runs a
// cycle.
void cMultiPlayerStation::jump2File(int i_seqIndex)
{
    if (i_seqIndex < 0 || i_seqIndex >= m_playList.size())
        return;
    leaveScene(i_seqIndex - m_sceneIndex);
    m_done = true;
    runOneCycle(getProject());
}

// With no next file it returns before runOneCycle, so a running project is neither ended nor
// restarted. prevFileAction keeps the same rule at the other end.
void cMultiPlayerStation::nextFileAction()
{
    if (!hasNextFile())
        return;
    prepareNextFile();
    m_done = true;
    runOneCycle(getProject());
}

void cMultiPlayerStation::prevFileAction()
{
    if (!hasPrevFile())
        return;
    preparePrevFile();
    m_done = true;
    runOneCycle(getProject());
}

void cMultiPlayerStation::addFilename()
{
    if (!isEnabled())
        return;
    // The default filter covers the patterns that cPlayerFactory::registerFactory has put into
    // cReg so far.
    QString filter = cImgIO::getDlgFilterStrings(cImgIO::Read, cReg::instance().getPlayerExtensions());
    // An action may bring a filter of its own.
    if (const QAction* action = qobject_cast<const QAction*>(sender())) {
        // sender() is null when this is called directly rather than by a signal, and the default
        // filter then stays. An action whose data holds no cObj pointer gives null here, with the
        // same result.
        const cObj* data = action->data().value<cObj*>();
        if (data && data != cObj::voidObject())
            data->getValue<QString>(filter, QStringLiteral("Filter"));
    }
    QSettings settings;
    settings.beginGroup(QStringLiteral("Player"));
    cPrompt::OpenFileRequest request;
    request.title = tr("Select filename for ") + getName();
    request.directory = settings.value(QStringLiteral("directory")).toString();
    request.filter = filter;
    request.parent = dialogParent();
    const QString chosen = cPrompt::getOpenFileName(request);
    // A cancelled dialog returns an empty name and leaves both the list and the remembered path as
    // they were.
    if (!chosen.isEmpty()) {
        m_fileList->append(new cDataValObj<QString>(chosen, 0));
        // The path of the chosen file, name included, is stored under "directory" and comes back
        // as request.directory next time.
        settings.setValue(QStringLiteral("directory"), chosen);
    }
    settings.endGroup();
}

void cMultiPlayerStation::exportScene()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("ExportScene"));
    cPrompt::SaveFileRequest request;
    request.title = tr("Save scene file");
    request.directory = settings.value(QStringLiteral("lastFilename")).toString();
    request.filter = QStringLiteral("*.scene");
    request.parent = dialogParent();
    QString name = cPrompt::getSaveFileName(request);
    if (!name.isEmpty()) {
        // The comparison is case-sensitive: "a" becomes "a.scene", "a.scene" stays, and "a.SCENE"
        // becomes "a.SCENE.scene".
        if (!name.endsWith(QLatin1String(".scene")))
            name += QStringLiteral(".scene");
        // Stored after the suffix is added, so the next dialog is given the same name that
        // writeScene gets.
        settings.setValue(QStringLiteral("lastFilename"), name);
        m_currentScene.writeScene(name);
    }
    settings.endGroup();
}

// The project manager's commands that replace, remove and save the current
// project, and the question asked before a changed project is dropped.

#include "flowcore/cProjectManager.h"

#include "flowcore/cGraphFile.h"
#include "flowcore/cProject.h"
#include "flowcore/cPrompt.h"

#include "basecore/cFileSystem.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// Read by askToSaveSetting on each question rather than once, so a change of the setting counts
// from the next question on.
const QString kAskToSave = QStringLiteral("globals/dataflow/askToSave");

// Only an entry that can be read as a bool and says false switches the question off. A missing
// entry or one that does not convert counts as yes, so changes are not dropped silently because of
// a broken setting.
bool askToSaveSetting()
{
    bool ask = true;
    if (const cObj* entry = cReg::instance().getData(kAskToSave)) {
        if (!entry->getValue(ask))
            ask = true;
    }
    return ask;
}

// The copy's place when the chosen file cannot be written; empty when the
// user has no documents folder.
QString personalGraphsFile(const QString& i_fileName)
{
    // Only the file name survives: "/mnt/lab/run.cgraph" becomes "graphs/run.cgraph" below the
    // documents folder.
    const QString documents = cFileSystem::getUserDocumentsPath();
    if (documents.isEmpty())
        return QString();
    const QString folder = QDir::cleanPath(documents + QStringLiteral("/graphs"));
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + QFileInfo(i_fileName).fileName();
}

cPrompt::EButton askPaused(cPrompt::EIcon i_icon, const QString& i_title, const QString& i_text,
                                      cPrompt::EButtons i_buttons,
                                      cPrompt::EButton i_default)
{
    // The pause object lives until the function returns, so it spans the whole time the question
    // is open.
    const cPrompt::OverrideCursorPause pause;
    return cPrompt::ask(i_icon, i_title, i_text, i_buttons, i_default);
}

} // namespace

cProject* cProjectManager::getOrCreateProject(const QString& i_name)
{
    if (cProject* project = getProject())
        return project;
    return newProject(i_name);
}

bool cProjectManager::hasChanged() const
{
    const cProject* project = getProject();
    return project && project->hasChanged();
}

// True means the project may be dropped: there is none, the question is switched off, the user
// said No, or the save succeeded. False means it has to stay, and newProject and openProject then
// give up. Where the changes are waived, the changed mark is cleared too, so a later hasChanged
// check does not ask a second time.
bool cProjectManager::askToSave() const
{
    cProject* project = getProject();
    if (!project)
        return true;
    if (!askToSaveSetting()) {
        project->resetChanged();
        return true;
    }
    const cPrompt::EButton answer =
        askPaused(cPrompt::EIcon::Warning, QStringLiteral("Dataflow changed"),
                  QStringLiteral("The data flow has been changed. Do you want to save this data flow?"),
                  cPrompt::Yes | cPrompt::No | cPrompt::Cancel, cPrompt::Cancel);
    switch (answer) {
    case cPrompt::Yes: {
        // A project that was never saved has an empty name here, which makes saveProject show the
        // file dialog. Cancelling that dialog returns false and so keeps the project as well.
        QString fileName = project->getFilename();
        return saveProject(fileName, false);
    }
    case cPrompt::No:
        project->resetChanged();
        return true;
    default:
        // Cancel, or the box closed without an answer: the project stays.
        return false;
    }
}

// Returns null when the user keeps the changed project, which then is still the current one. An
// empty name gives "unnamed" and is reported as true in the second argument of projectCreated.
cProject* cProjectManager::newProject(const QString& i_name)
{
    if (cProject* current = getProject()) {
        if (current->hasChanged() && !askToSave())
            return nullptr;
        removeProject();
    }
    const QString name = i_name.isEmpty() ? QStringLiteral("unnamed") : i_name;
    cProject* project = new cProject(name);
    setProject(project);
    emit projectCreated(project, i_name.isEmpty());
    return project;
}

cProject* cProjectManager::newProject()
{
    return newProject(QString());
}

// Asks nothing itself: newProject and openProject settle unsaved changes before they call it.
void cProjectManager::removeProject()
{
    cProject* project = getProject();
    if (!project)
        return;
    tearDown(project);
    // Nobody may find the project once it is on its way out; workers that a
    // cancelled stop left inside an execution keep it until they return.
    setProject(nullptr);
    cProject::deleteProject(project);
}

void cProjectManager::tearDown(cProject* i_project)
{
    // Marked as loading, a project skips resetting every port at each
    // change, which tearing down a large project would do once per station.
    i_project->setLoading(true);
    i_project->destroy();
    // The first child is fetched anew in each round, because removing one changes the list an
    // iterator would point into.
    while (i_project->getNumChildren() > 0)
        i_project->removeChild(*i_project->childBegin());
    // Sent while the object still exists, since both callers delete it only after this returns.
    emit i_project->nodeRemoved(i_project);
}

// For a project that never became the current one, as when openProject fails to read a file or the
// user keeps the open project. The manager's current project is therefore left alone.
void discardProject(cProject* i_project)
{
    if (!i_project)
        return;
    cProjectManager::tearDown(i_project);
    cProject::deleteProject(i_project);
}

// o_filename goes both ways. It is replaced by the project's own file name when no dialog is
// wanted and there is one; otherwise a name the caller passes in is used without showing a dialog.
// After success it names the file really written, which may be the personal copy.
bool cProjectManager::saveProject(QString& o_filename, bool i_dialog) const
{
    cProject* project = getProject();
    if (!project)
        return false;
    QSettings settings;
    settings.beginGroup(QStringLiteral("RootProject"));
    const QString key = QStringLiteral("saveprojectdir");

    const QString current = project->getFilename();
    if (!i_dialog && !current.isEmpty()) {
        o_filename = current;
    } else {
        QString start;
        // The setting holds the full name of the file last tried, so the folder has to be
        // extracted from it below.
        const QString last = settings.value(key).toString();
        if (i_dialog && !current.isEmpty())
            start = current;
        else if (!last.isEmpty())
            start = cFileSystem::extractDirName(last);
        else
            start = cFileSystem::getUserDocumentsPath() + QStringLiteral("/graphs");
        if (o_filename.isEmpty()) {
            const cPrompt::OverrideCursorPause pause;
            o_filename = cPrompt::getSaveFileName(tr("Save dataflow ") + project->getName(), start,
                                                  tr("Graph Files(*.cgraph)"));
        }
    }
    // A cancelled dialog ends here, before the settings are touched, so the remembered place stays
    // as it was.
    if (o_filename.isEmpty())
        return false;

    bool written = project->writeGraph(o_filename, true, false, true);
    if (!written) {
        const cPrompt::EButton answer = askPaused(
            cPrompt::EIcon::Warning, QStringLiteral("Save dataflow"),
            QStringLiteral("The file could not be saved as<br /><br />") + o_filename
                + QStringLiteral("<br /><br />Do you wish to save a copy in your personal graph directory?"),
            cPrompt::Yes | cPrompt::No, cPrompt::Yes);
        if (answer != cPrompt::Yes) {
            // Nothing was saved: a caller that asked before dropping the
            // project must keep it.
            settings.setValue(key, o_filename);
            return false;
        }
        const QString copy = personalGraphsFile(o_filename);
        // Without a documents folder there is no second attempt; written stays false and the
        // failure message below follows.
        if (!copy.isEmpty()) {
            o_filename = copy;
            written = project->writeGraph(o_filename, true, false, true);
        }
        if (!written) {
            askPaused(cPrompt::EIcon::Warning, QStringLiteral("Save dataflow"),
                      QStringLiteral("The file could not be saved."), cPrompt::Ok, cPrompt::Ok);
            settings.setValue(key, o_filename);
            return false;
        }
    }
    // Reached only after a successful write. If the copy was written, the project takes over its
    // name, so the next save without a dialog goes to the copy and not to the place that refused
    // the first write.
    project->setFilename(o_filename);
    project->resetChanged();
    cTracer::cout << o_filename << " has been saved successfully.";
    cTracer::cout.endMessage(__FILE__, __LINE__);
    settings.setValue(key, o_filename);
    return true;
}

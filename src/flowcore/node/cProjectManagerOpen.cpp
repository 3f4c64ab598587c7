// Opening graph files as the current project, rebuilding the project from its
// backup, and the automatic start a configuration asks for.

#include "flowcore/cProjectManager.h"

#include "flowcore/cGraphFile.h"
#include "flowcore/cProject.h"

#include "basecore/cFileSystem.h"
#include "basecore/cObj.h"
#include "basecore/cObjIter.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

const cObj* setting(const QString& path)
{
    const cObj* entry = cReg::instance().getData(path);
    return entry ? entry : cObj::voidObject();
}

template <typename T>
T settingValue(const QString& path, T fallback)
{
    T value = fallback;
    if (!setting(path)->getValue<T>(value))
        return fallback;
    return value;
}

// The map of an automatic start: "autostart" itself when it names a graph,
// else the first map inside it that does (the form the graph writer's
// companion file has, one level deeper under the graph's name).
const cObj* autostartEntry(const cObj* autostart)
{
    if (autostart->getSubObject(QStringLiteral("graph"))->isValid())
        return autostart;
    for (cObjIter it(autostart); it; ++it) {
        const cObj* child = it.getObject();
        if (child && child->isMap() && child->getSubObject(QStringLiteral("graph"))->isValid())
            return child;
    }
    return autostart;
}

} // namespace

QString cProjectManager::getGraphFilename(const QString& i_name) const
{
    if (i_name.isEmpty())
        return QString();
    QString name = i_name;
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".cgraph");
    if (QFileInfo(name).isAbsolute())
        return name;
    return cFileSystem::getRuntimeFilename(name, QStringLiteral("graphs"));
}

bool cProjectManager::openProject(const QString& i_name, const cObj* i_overrides) const
{
    m_openError.clear();
    const QString path = getGraphFilename(i_name);
    if (path.isEmpty()) {
        cTracer::cerr << "Can't find data flow file: " << i_name;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        m_openError = QStringLiteral("Can't find data flow file: ") + i_name;
        return false;
    }

    cProjectManager* self = const_cast<cProjectManager*>(this);
    cProject* current = getProject();
    // The open project stops before another is read.
    if (current)
        current->stopProject(EStopReasons(StopReasonEndOfData));

    // The file is read into a project of its own, and the open one stays
    // untouched when the read fails.
    cProject* project = new cProject(QStringLiteral("unnamed"));
    QString reason;
    if (!readProjectFile(i_overrides, path, project, &reason)) {
        discardProject(project);
        m_openError = path + QStringLiteral(": ") + reason;
        return false;
    }
    // A failed read asks nothing; a changed project is given up only when
    // the user agrees.
    if (current && current->hasChanged() && !askToSave()) {
        discardProject(project);
        m_openError = path + QStringLiteral(": the open project was kept.");
        return false;
    }
    self->removeProject();
    self->setProject(project);
    emit self->projectCreated(project, false);

    project->setLoading(false);
    project->resetChanged();
    emit self->projectLoaded();
    if (settingValue<bool>(QStringLiteral("globals/dataflow/autostartRecording"), false))
        project->startRecording();
    return true;
}

void cProjectManager::reloadProject()
{
    cProject* project = getProject();
    if (!project)
        return;
    const QString fileName = project->getFilename();
    const bool changed = project->hasChanged();
    // This process's own backup: another running instance never reads or
    // deletes it.
    const QString backup = cProject::getAutosaveFilename();
    // Before the first settings are stored their folder may not exist yet.
    QDir().mkpath(QFileInfo(backup).absolutePath());
    if (!project->writeGraph(backup, true, false, false)) {
        cTracer::cerr << "The data flow could not be reloaded: " << backup << " could not be written.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    // Replacing the project asks nothing: its state is kept in the backup.
    project->resetChanged();

    if (!openProject(backup, cObj::voidObject())) {
        cTracer::cerr << "The data flow could not be reloaded; its backup is kept in " << backup << ".";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    if (cProject* reloaded = getProject()) {
        reloaded->setFilename(fileName);
        if (changed)
            reloaded->setChanged();
    }
    QFile::remove(backup);
}

bool cProjectManager::tryAutostart()
{
    const double delay = settingValue<double>(QStringLiteral("globals/dataflow/delay"), 0.0);
    if (delay > 0) {
        cTracer::cout << "Delaying start for " << delay << " seconds.";
        cTracer::cout.endMessage(__FILE__, __LINE__);
        QThread::usleep((unsigned long)(delay * 1e6));
    }

    bool result = true;
    const cObj* autostart = setting(QStringLiteral("autostart"));
    if (autostart->isValid() && autostart->isMap())
        result = autoStartProject(autostart);

    if (!getProject())
        newProject(QString());
    return result;
}

bool cProjectManager::autoStartProject(const cObj* i_autostart)
{
    const cObj* entry = autostartEntry(i_autostart);
    QString graph;
    entry->getValue<QString>(graph, QStringLiteral("graph"));
    const cObj* params = entry->getSubObject(QStringLiteral("param"));

    const bool opened = openProject(graph, params->isValid() ? params : cObj::voidObject());
    cProject* project = getProject();
    if (!opened || !project)
        return opened;

    const cObj* name = entry->getSubObject(QStringLiteral("name"));
    QString newName;
    if (name->isValid() && !name->isContainer() && name->getValue<QString>(newName))
        project->setName(newName);
    QCoreApplication::processEvents();
    bool play = true;
    if (!entry->getValue<bool>(play, QStringLiteral("play")))
        play = true;
    if (play)
        project->startProject(0);
    return opened;
}

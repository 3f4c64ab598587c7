/*
 * Ties a graph to its runtime object: start, stop and freeze go out as signals of that object, and
 * callbacks, time stamps and port resets are passed on to it. Each data source is registered
 * together with a thread object, and is stopped, woken and waited for before that object is
 * deleted. The set of enabled sources is updated one source at a time, with a full recount as the
 * alternative. Methods that children may call during destruction test the runtime pointer first,
 * because it is released before the children go.
 */
#include "flowcore/cProject.h"

#include "runtime/cProjectPrivate.h"

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cDataflowTime.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"
#include "flowcore/historyFiles.h"

#include "basecore/cMapObj.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cReg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>

cProject::cProject(const QString& i_name)
    : cGraph(nullptr, i_name)
{
    // Runs before the runtime exists, so a change reported to setChanged ends at the null test
    // there.
    cDfpNode::setEnabled(true);
    d = std::make_shared<cProjectPrivate>(this);

    // The parameter refers to a field of the runtime, which therefore has to be made first.
    getParams()[QStringLiteral("threadingMode")].setRefData(d->m_threadingMode, cObj::ObjFlagNone);
    cMapObj* workers = new cMapObj;
    workers->setFlag(cObj::ObjFlagHidden, true);
    getParams()[QStringLiteral("threadGroupWorkers")] = workers;
    storeDefaultParams();

    unsigned int seconds = 0;
    if (const cObj* entry = cReg::instance().getData(QStringLiteral("globals/dataflow/autoSave"))) {
        if (!entry->getValue(seconds))
            seconds = 0;
    }
    if (seconds != 0) {
        // The setting is in seconds and the timer takes milliseconds: 60 becomes 60000. A missing,
        // unreadable or zero setting leaves the timer stopped.
        d->m_autosaveTimer.setInterval(int(seconds * 1000));
        d->m_autosaveTimer.start();
    }
    connect(&d->m_autosaveTimer, &QTimer::timeout, this, &cProject::autoSave);
}

cProject::~cProject()
{
    const QString backup = getAutosaveFilename();
    if (QFile::exists(backup))
        QFile::remove(backup);
    // The threads have to end while the runtime they work with is still held. The explicit reset
    // then leaves a null pointer for the calls that test it.
    d->endThreads();
    d.reset();
}

void cProject::deleteProject(cProject* i_project)
{
    if (i_project)
        i_project->d->deleteOwnerWhenReleased();
}

QString cProject::getAutosaveFilename()
{
    const QString folder = QFileInfo(QSettings().fileName()).absolutePath();
    // The process id keeps two instances from deleting and reloading each
    // other's backup.
    return folder + QStringLiteral("/autosave_") + QString::number(qHash(QCoreApplication::applicationFilePath(), 0))
        + QStringLiteral("_") + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".cgraph");
}

// ---------------------------------------------------------------------------
// Requests

void cProject::startProject(int i_cycles) const
{
    // Only a request: over a queued connection the project has not started yet when this returns.
    // The same holds for stopping and freezing.
    emit d->startSignal(i_cycles);
}

void cProject::stopProject(EStopReasons i_reason) const
{
    emit d->stopSignal(i_reason);
}

void cProject::freezeProject(bool i_freeze) const
{
    emit d->freezeSignal(i_freeze);
}

void cProject::saveHistory() const
{
    QString folder;
    if (const cObj* entry = cReg::instance().getData(QStringLiteral("globals/dataflow/historyFilePath"))) {
        if (!entry->getValue(folder))
            folder.clear();
    }
    // Without a readable folder in the settings nothing is collected or written.
    if (!folder.isEmpty())
        writeHistoryFiles(folder, collectHistoryEntries(this), collectExecutionEntries(this));
}

void cProject::autoSave() const
{
    const QString file = getAutosaveFilename();
    // Settings may not have been written yet, so their folder may be missing.
    QDir().mkpath(QFileInfo(file).absolutePath());
    writeGraph(file, true, false, false);
}

// ---------------------------------------------------------------------------
// State

// The runtime goes before the children: what they ask while they are
// deleted finds a stopped project.
qint64 cProject::getStamp() const
{
    return d ? d->getStamp() : 0;
}

qint64 cProject::getAbsoluteStamp()
{
    return cDataflowTime::TimeSource::getTime();
}

void cProject::setTimeScale(double i_scale)
{
    d->m_timeScale.store(i_scale);
}

double cProject::getTimeScale() const
{
    return d->m_timeScale.load();
}

bool cProject::isPlaying() const
{
    return d && d->isPlaying();
}

bool cProject::isLoading() const
{
    return d->m_loading;
}

void cProject::setLoading(bool i_loading)
{
    const bool ended = d->m_loading && !i_loading;
    d->m_loading = i_loading;
    // Edits made during loading set m_changed but schedule no rebuild; they get their single one
    // here. Passing false when no loading was going on rebuilds nothing.
    if (ended && d->m_changed && !isPlaying())
        resetPortsOfTree();
}

void cProject::resetPortsOfTree()
{
    d->resetPortsOfTree();
}

bool cProject::isSendingAllowed() const
{
    return d && d->isSendingAllowed();
}

bool cProject::hasChanged() const
{
    return d->m_changed;
}

void cProject::setChanged()
{
    if (!d)
        return;
    // Rebuilding every port's lists per edit made building a graph
    // quadratic. A burst of edits rebuilds them once, when control is back
    // in the event loop; a start rebuilds them anyway, and a file being
    // read rebuilds them once when the reading ends.
    if (!isPlaying() && !d->m_loading && !d->m_portsStale) {
        d->m_portsStale = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // All conditions are tested again, since the project may have started, begun
                // loading or been rebuilt between the queueing and this call. With the project as
                // context object, Qt drops the call if the project is destroyed first.
                if (d && d->m_portsStale && !isPlaying() && !d->m_loading)
                    resetPortsOfTree();
            },
            Qt::QueuedConnection);
    }
    d->m_changed = true;
    // Sent for each edit, even when the project was already marked changed, whereas resetChanged
    // stays silent if there is nothing to reset.
    emit changedSignal(true);
}

void cProject::resetChanged()
{
    if (!d->m_changed)
        return;
    d->m_changed = false;
    emit changedSignal(false);
}

void cProject::add2CallbackQueue(std::function<bool()>&& i_execution, cPortGroupBase* i_group, qint64 i_stamp)
{
    // Once the runtime is released the callback is dropped without being run.
    if (d)
        d->enqueueCallback(std::move(i_execution), i_group, i_stamp);
}

void cProject::add2CallbackQueue(bool (*i_execute)(cPortGroupBase*), cPortGroupBase* i_group, qint64 i_stamp)
{
    if (d)
        d->enqueueCallback(i_execute, i_group, i_stamp);
}

// ---------------------------------------------------------------------------
// Data sources

namespace {

// A source waiting for a free buffer would never see its stop.
void stopAndInterrupt(cDataSourceStation* i_source)
{
    // The stop is requested before the waits are interrupted, so that a source woken from its wait
    // already finds the request.
    i_source->stop();
    for (auto port = i_source->outportsBegin(); port != i_source->outportsEnd(); ++port)
        (*port)->interruptWaits();
}

} // namespace

void cProject::addDataSource(cDataSourceStation* i_source)
{
    if (QThread* old = d->m_dataSources.value(i_source, nullptr)) {
        // A running source ends before its thread object goes.
        stopAndInterrupt(i_source);
        old->wait();
        delete old;
    }
    // The thread object is made here but not started.
    d->m_dataSources.insert(i_source, new cDataSourceStation::Thread(i_source));
    connect(i_source, &cDataSourceStation::finished, d.get(), &cProjectPrivate::dataSourceFinished,
            Qt::AutoConnection);
    // Only the new source is looked at: a walk over all of them per added
    // source made building a graph quadratic.
    if (i_source->isEnabled())
        d->m_enabledSources.insert(i_source);
    emit cProjectManager::instance().dataSourceCountChanged(unsigned(d->m_enabledSources.size()));
}

void cProject::removeDataSource(cDataSourceStation* i_source)
{
    if (!d)
        return;
    if (QThread* thread = d->m_dataSources.take(i_source)) {
        stopAndInterrupt(i_source);
        // The wait must be over before the delete: Qt ends the program with a fatal error when a
        // QThread is destroyed while it is still running.
        thread->wait();
        delete thread;
    }
    disconnect(i_source, &cDataSourceStation::finished, d.get(), &cProjectPrivate::dataSourceFinished);
    d->m_enabledSources.remove(i_source);
    emit cProjectManager::instance().dataSourceCountChanged(unsigned(d->m_enabledSources.size()));
}

void cProject::dataSourceEnabeled()
{
    if (!d)
        return;
    // Recounts all sources, which suits a caller that does not say which one changed. When the
    // source is known, sourceEnableChanged updates the set without the walk.
    emit cProjectManager::instance().dataSourceCountChanged(unsigned(d->countEnabledSources()));
}

cDataSourceStation* cProject::findDataSource(const QString& i_path) const
{
    for (auto it = d->m_dataSources.constBegin(); it != d->m_dataSources.constEnd(); ++it) {
        // An empty path matches the first source the walk meets, which makes it a way to ask for
        // any source at all.
        if (i_path.isEmpty() || it.key()->getPathName() == i_path)
            return it.key();
    }
    return nullptr;
}

void cProject::startSources(int i_cycles)
{
    d->startSources(i_cycles);
}

// Disabled sources have no say, so one enabled source without pause support decides for the whole
// project, and a project with no enabled source supports pausing.
bool cProject::supportsPause() const
{
    for (auto it = d->m_dataSources.constBegin(); it != d->m_dataSources.constEnd(); ++it) {
        if (it.key()->isEnabled() && !it.key()->supportsPause())
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The runtime's view of the sources and stations

int cProjectPrivate::countEnabledSources()
{
    ++m_sourceRecounts;
    // Built anew from what each source answers now, which also catches changes that came from a
    // graph further up.
    m_enabledSources.clear();
    for (auto it = m_dataSources.constBegin(); it != m_dataSources.constEnd(); ++it) {
        if (it.key()->isEnabled())
            m_enabledSources.insert(it.key());
    }
    return m_enabledSources.size();
}

void cProjectPrivate::sourceEnableChanged(cDataSourceStation* i_source)
{
    // Only the project's own sources count, as in the full count.
    if (m_dataSources.contains(i_source)) {
        if (i_source->isEnabled())
            m_enabledSources.insert(i_source);
        else
            m_enabledSources.remove(i_source);
    }
    // The signal goes out even when the source belongs to another project or the set stays the
    // same; the count is then the previous one.
    emit cProjectManager::instance().dataSourceCountChanged(unsigned(m_enabledSources.size()));
}

void cProjectPrivate::stopSources()
{
    // Asks each source at this moment instead of using the kept set, so the state of the graphs
    // above it counts as well.
    for (auto it = m_dataSources.constBegin(); it != m_dataSources.constEnd(); ++it) {
        if (it.key()->isEnabled())
            it.key()->stop();
    }
}

void cProjectPrivate::freezeSources(bool i_freeze)
{
    for (auto it = m_dataSources.constBegin(); it != m_dataSources.constEnd(); ++it) {
        if (it.key()->isEnabled())
            it.key()->freeze(i_freeze);
    }
}

int cProjectPrivate::stationThreadGroup(const cPortGroupBase* i_group)
{
    // A null group, or a group without a station, is put into thread group 0.
    const cStation* station = i_group ? i_group->getStation() : nullptr;
    return station ? int(station->getThreadGroup()) : 0;
}

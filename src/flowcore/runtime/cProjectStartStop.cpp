// The start, stop and freeze sequences of a project and the data sources'
// part in them.
#include "runtime/cProjectPrivate.h"

#include "runtime/ProgressDialog.h"
#include "runtime/runtimeSupport.h"

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"
#include "flowcore/cStation.h"
#include "flowcore/historyFiles.h"

#include "basecore/cTracer.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kStopWaitMs = 3000;

} // namespace

using runtimeSupport::forEachStation;
using runtimeSupport::readHistoryPath;

// ---------------------------------------------------------------------------
// Start and stop

void cProjectPrivate::computeStartReason()
{
    int reason = StartReasonRestartData | StartReasonRestart;
    if (m_stopReasons & StopReasonEndOfData)
        reason = StartReasonRestartData | StartReasonRestart;
    else if (m_stopReasons & StopReasonUser)
        reason = StartReasonRestart;
    else if (m_stopReasons & StopReasonPause)
        reason = StartReasonResume;
    if (m_firstStart) {
        reason |= StartReasonFirstStart;
        m_firstStart = false;
    }
    m_pendingStartReason = reason;
}

void cProjectPrivate::accumulateStopReasons(int i_reasons)
{
    if (m_stopReasons & StopReasonNone)
        m_stopReasons = i_reasons;
    else
        m_stopReasons |= i_reasons;
}

void cProjectPrivate::resetPortsOfTree()
{
    m_portsStale = false;
    forEachStation(m_owner, [this](cStation* i_station) {
        for (auto it = i_station->outportsBegin(); it != i_station->outportsEnd(); ++it, ++m_portResets)
            (*it)->resetReceiver();
        for (auto it = i_station->inportsBegin(); it != i_station->inportsEnd(); ++it, ++m_portResets)
            (*it)->resetActiveSenders();
    });
}

bool cProjectPrivate::checkRequiredPorts(cGraph* i_graph, bool i_history)
{
    bool ok = true;
    for (auto child = i_graph->childBegin(); child != i_graph->childEnd(); ++child) {
        cDfpNode* node = *child;
        if (!node->isEnabled())
            continue;
        QSet<cPortGroupBase*> groups;
        for (auto it = node->inportsBegin(); it != node->inportsEnd(); ++it) {
            cIPortBase* port = *it;
            cPortGroupBase* group = port->getPortGroup();
            if (!group)
                continue;
            bool anyConnected = false;
            for (cIPortBase* member : group->getPorts()) {
                if (member->hasConnectedChannels()) {
                    anyConnected = true;
                    break;
                }
            }
            if (anyConnected && group->getPortSpec(port).required && !port->hasConnectedChannels()) {
                cTracer::cerr << port->getPortPath() << " is required but not connected! Data flow cannot be started.";
                cTracer::cerr.endMessage(__FILE__, __LINE__);
                ok = false;
            }
            if (!groups.contains(group)) {
                groups.insert(group);
                group->enableAndClearHistory(i_history);
            }
        }
        if (ok && node->isGraph())
            ok = checkRequiredPorts(static_cast<cGraph*>(node), i_history);
    }
    return ok;
}

void cProjectPrivate::resetPortGroups(cGraph* i_graph)
{
    for (auto child = i_graph->childBegin(); child != i_graph->childEnd(); ++child) {
        cDfpNode* node = *child;
        if (node->isGraph()) {
            resetPortGroups(static_cast<cGraph*>(node));
            continue;
        }
        if (!node->isStation())
            continue;
        QSet<cPortGroupBase*> groups;
        for (auto it = node->inportsBegin(); it != node->inportsEnd(); ++it) {
            (*it)->clearPendingStamps();
            cPortGroupBase* group = (*it)->getPortGroup();
            if (group && !groups.contains(group)) {
                groups.insert(group);
                group->reset();
            }
        }
        for (auto it = node->outportsBegin(); it != node->outportsEnd(); ++it) {
            (*it)->clearSentHistory();
            (*it)->releaseOutBuffers();
        }
    }
}

void cProjectPrivate::tryStart(int cycles)
{
    if (m_owner->canStart()) {
        startProject(cycles);
        return;
    }
    cTracer::cerr << "Not all stations are ready to start.";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

void cProjectPrivate::startProject(int i_cycles)
{
    if (m_stopping)
        return;
    if (m_needsReload) {
        cTracer::cerr << "The data flow has to be reloaded before it can be started again.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    const bool running = m_starting || isPlaying();
    // A regrouped station, or a threading mode changed during the run, needs
    // workers of its group before anything is queued for it.
    if (!running && !m_firstStart && !m_workers.isEmpty()) {
        bool covered = true;
        for (int group : collectThreadGroups()) {
            if (!m_threadGroups.contains(group)) {
                covered = false;
                break;
            }
        }
        if (m_rebuildPending || !covered)
            rebuildWorkers();
    }

    m_shared->frozen.store(0);
    computeStartReason();
    const int reason = m_pendingStartReason;
    cProjectManager::instance().resetHistoryId();

    const QString historyPath = readHistoryPath();
    const bool history = !historyPath.isEmpty();
    forEachStation(m_owner, [history](cStation* i_station) {
        for (auto it = i_station->outportsBegin(); it != i_station->outportsEnd(); ++it)
            (*it)->enableAndClearHistory(history);
        for (auto it = i_station->inportsBegin(); it != i_station->inportsEnd(); ++it)
            (*it)->enableAndClearHistory(history);
    });
    resetPortsOfTree();

    if (!checkRequiredPorts(m_owner, history)) {
        emitStopNotifications();
        if (reason & StartReasonFirstStart)
            m_firstStart = true;
        return;
    }

    if (!running) {
        m_starting = true;
        if (reason != StartReasonResume)
            resetPortGroups(m_owner);
        if (reason & StartReasonFirstStart) {
            if (cObj* mode = m_owner->getParams().getSubObject(QStringLiteral("threadingMode")))
                connect(mode, &cObj::changed, this, &cProjectPrivate::threadingModeParamChanged,
                        Qt::UniqueConnection);
            buildThreadGroups(m_threadingMode);
        }
        m_startReason = reason;
        m_stopReasons = StopReasonNone;
        if (reason & StartReasonFirstStart)
            startWorkers();
        try {
            m_owner->start(EStartReasons(reason));
            m_owner->postStart(EStartReasons(reason));
        } catch (...) {
            m_starting = false;
            return;
        }
        // Executions queued by start and postStart run before the data.
        while (!isIdle()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::yieldCurrentThread();
        }
        // The first cycle of a source already sees project time.
        startClock();
        m_playing.store(true, std::memory_order_release);
        m_budgetReasons = 0;
        startSources(i_cycles);
        m_starting = false;
    }
    emitStartNotifications(i_cycles);
}

void cProjectPrivate::startSources(int i_cycles)
{
    m_finishedSources = 0;
    m_startedSources = 0;
    for (auto it = m_dataSources.constBegin(); it != m_dataSources.constEnd(); ++it) {
        cDataSourceStation* source = it.key();
        if (!source->isEnabled())
            continue;
        // A thread still finishing its last run would ignore the start.
        it.value()->wait();
        source->setCycles(i_cycles);
        it.value()->start(QThread::InheritPriority);
        ++m_startedSources;
    }
}

void cProjectPrivate::emitStartNotifications(int i_cycles)
{
    emit m_owner->started(i_cycles);
    emit cProjectManager::instance().projectStarted(i_cycles);
    *m_startStopTracer << "started " << m_startReason;
    m_startStopTracer->endMessage(__FILE__, __LINE__);
}

void cProjectPrivate::emitStopNotifications()
{
    emit cProjectManager::instance().projectStopped();
    emit m_owner->stopped();
}

void cProjectPrivate::traceStop()
{
    *m_startStopTracer << "Project stopped with reason " << m_stopReasons << " after " << elapsedMs() << "ms.";
    m_startStopTracer->endMessage(__FILE__, __LINE__);
}

void cProjectPrivate::stopProject(EStopReasons i_reason)
{
    const int reasons = int(i_reason);
    if (m_starting || m_stopping || !isPlaying()) {
        accumulateStopReasons(reasons);
        if (!m_stopping) {
            // A stopped run that can no longer resume holds nothing either.
            if (!m_starting && !m_needsReload && m_stopReasons != StopReasonPause)
                resetPortGroups(m_owner);
            traceStop();
        }
        return;
    }
    freezeProject(false);
    m_stopping = true;
    m_sendingAllowed.store(false, std::memory_order_release);
    stopSources();

    bool cancelled = false;
    bool reload = false;
    // Without widgets (a console program) the wait cannot be cancelled and
    // shows nothing.
    const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    m_drained = false;
    m_shared->stopDispatcher.store(QAbstractEventDispatcher::instance());
    m_shared->draining.store(true);
    if (!isDrained()) {
        // The thread that finishes last ends the wait: a worker sets the
        // check and wakes this thread, a source's finish arrives as its
        // signal. The dialog comes only for a stop that takes long.
        bool quietOver = false;
        QTimer quiet;
        quiet.setSingleShot(true);
        if (widgets) {
            connect(&quiet, &QTimer::timeout, [&quietOver] { quietOver = true; });
            quiet.start(kStopWaitMs);
        }
        while (!m_drained && !quietOver) {
            // A stop asked for from another thread arrives as a queued call;
            // calls queued in the same pass (a source's finish right after
            // its own stop request) are not delivered by nested event
            // processing, so they are handed over here.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            if (m_drained)
                break;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
            if (m_shared->drainCheck.exchange(false))
                checkDrained();
        }
    }
    if (widgets && !m_drained && !isDrained()) {
        ProgressDialog dialog(QApplication::activeWindow(), m_owner, this);
        dialog.setResult(-1);
        m_drainDialog = &dialog;
        // A worker's wake-up during the dialog lets its own poll see the
        // drain at once.
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &dialog, [this] {
            if (m_shared->drainCheck.exchange(false))
                checkDrained();
        });
        dialog.exec();
        m_drainDialog = nullptr;
        cancelled = dialog.wasCanceled() && dialog.result() != 1;
        dialog.close();
    }
    m_shared->draining.store(false);
    m_shared->stopDispatcher.store(nullptr);
    m_shared->drainCheck.store(false);
    if (cancelled) {
        abandonWorkers();
        m_needsReload = true;
        // Producers waiting for buffers that no worker will free again.
        forEachStation(m_owner, [](cStation* i_station) {
            for (auto it = i_station->outportsBegin(); it != i_station->outportsEnd(); ++it)
                (*it)->interruptWaits();
        });
        const cPrompt::EButton answer = cPrompt::ask(
            cPrompt::EIcon::Warning, QStringLiteral("Stopping has been canceled."),
            QStringLiteral("You should reload the current project to avoid undefined behaviour. Do you want "
                           "to reload the data flow?"),
            cPrompt::Yes | cPrompt::No);
        reload = answer == cPrompt::Yes;
    }
    accumulateStopReasons(reasons);
    m_owner->stop();
    m_playing.store(false, std::memory_order_release);
    m_sendingAllowed.store(true, std::memory_order_release);
    m_stopping = false;

    // Between runs the groups hold nothing and every pool is full again,
    // unless the run may resume where it was.
    if (!cancelled && !(m_stopReasons == StopReasonPause))
        resetPortGroups(m_owner);

    emitStopNotifications();
    const QString historyFolder = readHistoryPath();
    if (!historyFolder.isEmpty()) {
        // The writer works on copies, so the next start may clear the live
        // records while these files are still being written.
        queueHistoryFiles(historyFolder, collectHistoryEntries(m_owner), collectExecutionEntries(m_owner));
    }
    if (reload) {
        // Reloading deletes this runtime: not before this slot has returned.
        const QString file = m_owner->getFilename();
        QMetaObject::invokeMethod(
            &cProjectManager::instance(),
            [file] { cProjectManager::instance().openProject(file, cObj::voidObject()); },
            Qt::QueuedConnection);
    }
    traceStop();
}

void cProjectPrivate::freezeProject(bool i_freeze)
{
    if (m_starting || m_stopping)
        return;
    freezeSources(i_freeze);
    m_shared->frozen.store(i_freeze ? 1 : 0);
    if (!i_freeze)
        wakeWorkers();
}

bool cProjectPrivate::isDrained() const
{
    return getFinishedSources() == getStartedSources() && isIdle();
}

void cProjectPrivate::checkDrained()
{
    if (!m_shared->draining.load() || m_drained || !isDrained())
        return;
    m_drained = true;
    if (m_drainDialog)
        m_drainDialog->accept();
}


void cProjectPrivate::dataSourceFinished(EStopReasons i_reason)
{
    ++m_finishedSources;
    checkDrained();
    int reason = int(i_reason);
    if (reason == StopReasonNone)
        return;
    // A run of n cycles gives every source its n cycles: one that made them
    // first waits for the others instead of cutting them short.
    const auto* source = qobject_cast<cDataSourceStation*>(sender());
    const bool budget = source && source->usedUpCycles() && (reason & ~(StopReasonPause | StopReasonUser)) == 0;
    if (budget && isPlaying() && !m_stopping && m_finishedSources < m_startedSources) {
        m_budgetReasons |= reason;
        return;
    }
    reason |= m_budgetReasons;
    m_budgetReasons = 0;
    emit stopSignal(EStopReasons(reason));
}


#include "runtime/cProjectPrivate.h"

#include "runtime/ProgressDialog.h"

#include "flowcore/SEHException.h"
#include "flowcore/cDataSourceStation.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"
#include "flowcore/cStation.h"
#include "flowcore/cThreadWatch.h"
#include "flowcore/historyFiles.h"

#include "basecore/cError.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <exception>
#include <limits>
#include <stdexcept>

namespace {

const QString kHistoryFilePath = QStringLiteral("globals/dataflow/historyFilePath");
const QString kTimeScale = QStringLiteral("globals/dataflow/timeScale");
const QString kWatchdogTimeout = QStringLiteral("watchdog/timeout");
const QString kWatchdogProjectTimeout = QStringLiteral("watchdog/projectTimeout");
const QString kWatchdogStationTimeouts = QStringLiteral("watchdog/stationTimeouts");
constexpr int kStopWaitMs = 3000;

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString readHistoryPath()
{
    QString path;
    if (const cObj* entry = cReg::instance().getData(kHistoryFilePath)) {
        if (!entry->getValue(path))
            path.clear();
    }
    return path;
}

// A watchdog setting in ms; a missing key or one that is not a number is 0,
// which switches its check off.
template <typename T = int>
T readWatchdogNumber(const QString& i_path)
{
    T value = 0;
    const cObj* entry = cReg::instance().getData(i_path);
    if (!entry || entry->isContainer() || !entry->getValue(value))
        return 0;
    return value;
}

// Calls f for every station below graph, sub-graphs included.
template <typename F>
void forEachStation(cGraph* i_graph, F&& f)
{
    for (cDfpNode* node : i_graph->getChildren(true)) {
        if (node->isStation())
            f(static_cast<cStation*>(node));
    }
}

// An execution that lets an exception escape would end the process from a
// worker thread; it counts as one that could not be processed.
bool runExecution(const CallbackEntry& i_entry)
{
    auto report = [&](cError::ErrorLevel i_level, const QString& i_text) {
        QString origin;
        if (i_entry.group && i_entry.group->getStation())
            origin = i_entry.group->getStation()->getPathName();
        const cError error(i_level, cError::DataflowStateCallback, i_text, origin);
        cTracer::cerr << error;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        emit cProjectManager::instance().exceptionOccured(error);
    };
    try {
        return i_entry.function();
    } catch (const SEHException& e) {
        report(cError::ErrorLevelSEHException, e.what());
    } catch (const std::exception& e) {
        report(cError::ErrorLevelException, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(cError::ErrorLevelUnknownException, QString());
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Semaphore and queue

void cCallbackSemaphore::release(int i_n)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_count += i_n;
    }
    if (i_n == 1)
        m_condition.notify_one();
    else
        m_condition.notify_all();
}

bool cCallbackSemaphore::tryAcquire(int i_n, int i_timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto enough = [&] { return m_count >= i_n; };
    // A look without a wait never enters the kernel.
    if (i_timeoutMs == 0 && !enough())
        return false;
    if (i_timeoutMs < 0)
        m_condition.wait(lock, enough);
    else if (!m_condition.wait_for(lock, std::chrono::milliseconds(i_timeoutMs), enough))
        return false;
    m_count -= i_n;
    return true;
}

int cCallbackSemaphore::available() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
}

void CallbackQueue::enqueue(std::function<bool()>&& i_function, cPortGroupBase* i_group, qint64 i_stamp)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // QMultiMap puts a new entry before those of an equal key.
        auto it = entries.insert(i_stamp, CallbackEntry());
        it->function = std::move(i_function);
        it->group = i_group;
    }
    semaphore.release();
}

int CallbackQueue::pending() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return entries.size();
}

// ---------------------------------------------------------------------------
// Workers

cProjectPrivate::cMessageQueueThread::cMessageQueueThread(cProjectPrivate* i_runtime, int i_index, int i_group)
    : m_shared(i_runtime->m_shared)
    , m_runtime(i_runtime)
    , m_index(i_index)
    , m_group(i_group)
{
    setObjectName(QStringLiteral("MsgQueue[%1,%2]").arg(i_group).arg(i_index));
}

cProjectPrivate::cMessageQueueThread::~cMessageQueueThread()
{
    m_stop.store(1);
    wait();
}

void cProjectPrivate::cMessageQueueThread::run()
{
    CallbackQueue* queue = m_runtime->queueFor(m_group);
    cCallbackSemaphore* startSemaphore = m_runtime->m_startSemaphore;
    m_stop.store(0);
    startSemaphore->release();
    while (!m_go.load() && !m_stop.load())
        QThread::yieldCurrentThread();

    const std::shared_ptr<cRuntimeShared> shared = m_shared;
    seTranslatorScope translator;
    QEventLoop loop;
    // Events are served after an idle turn and at least every 50 ms; a
    // worker that runs one execution after another need not look each time.
    QElapsedTimer eventTimer;
    eventTimer.start();
    bool idleTurn = true;
    while (!m_stop.load() && queue) {
        if (idleTurn || eventTimer.elapsed() > 50) {
            loop.processEvents(QEventLoop::AllEvents);
            eventTimer.restart();
        }
        idleTurn = true;
        if (shared->frozen.load()) {
            QThread::msleep(100);
            continue;
        }
        if (!queue->semaphore.tryAcquire(1, 100))
            continue;
        idleTurn = false;

        CallbackEntry entry;
        bool watch = false;
        {
            std::lock_guard<std::mutex> lock(queue->mutex);
            // A worker told to stop takes nothing more, so a cancelled stop
            // can tell busy workers from idle ones under this lock.
            if (m_stop.load() || queue->entries.isEmpty()) {
                queue->semaphore.release();
                break;
            }
            shared->runningExecutions.fetch_add(1);
            m_busy.store(true);
            auto first = queue->entries.begin();
            entry = std::move(first.value());
            queue->entries.erase(first);
        }
        cStation* station = entry.group ? entry.group->getStation() : nullptr;
        if (shared->watchdogRunning.load(std::memory_order_relaxed)) {
            // Through the shared part: a cancelled stop may let the runtime
            // go once this worker has taken its entry.
            std::lock_guard<std::mutex> lock(shared->runtimeMutex);
            if (cProjectPrivate* runtime = shared->runtime) {
                watch = true;
                std::lock_guard<std::mutex> watchLock(runtime->m_watchMutex);
                runtime->m_executionTimer.restart();
                std::shared_ptr<cThreadWatch>& stationWatch = runtime->m_runningStations[station];
                // A new watch starts in the constructing thread already; a
                // second read of the thread's clock would only cost.
                if (!stationWatch)
                    stationWatch = std::make_shared<cThreadWatch>();
                else
                    stationWatch->start();
            }
        }

        const bool ok = runExecution(entry);

        {
            std::lock_guard<std::mutex> lock(shared->runtimeMutex);
            cProjectPrivate* runtime = shared->runtime;
            if (runtime && watch) {
                std::lock_guard<std::mutex> watchLock(runtime->m_watchMutex);
                runtime->m_executionTimer.invalidate();
                runtime->m_runningStations.remove(station);
            }
            if (runtime && !ok) {
                cTracer::cerr << "Project is going to stop because a callback could not be processed: "
                              << (entry.group ? entry.group->getPortsDescription() : QString());
                cTracer::cerr.endMessage(__FILE__, __LINE__);
                emit runtime->stopSignal(EStopReasons(StopReasonEndOfData));
            }
        }
        entry = CallbackEntry();
        m_busy.store(false);
        shared->runningExecutions.fetch_sub(1);
    }
}

// ---------------------------------------------------------------------------
// Construction

cProjectPrivate::cProjectPrivate(cProject* i_owner)
    : QObject(nullptr)
    , m_owner(i_owner)
    , m_shared(std::make_shared<cRuntimeShared>())
{
    m_shared->runtime = this;
    double scale = 1.0;
    if (const cObj* entry = cReg::instance().getData(kTimeScale)) {
        if (!entry->getValue(scale))
            scale = 1.0;
    }
    m_timeScale.store(scale);
    m_startStopTracer = &cTracerManager::instance().getTracer(QStringLiteral("Orvellane/DataFlow/StartStop"));

    connect(this, &cProjectPrivate::startSignal, this, &cProjectPrivate::tryStart, Qt::AutoConnection);
    connect(this, &cProjectPrivate::stopSignal, this, &cProjectPrivate::stopProject, Qt::AutoConnection);
    connect(this, &cProjectPrivate::freezeSignal, this, &cProjectPrivate::freezeProject, Qt::AutoConnection);

    // The period is fixed for the project's life; the limits are read at
    // every tick. A negative period cannot run a timer, so it is off too.
    const int period = readWatchdogNumber(kWatchdogTimeout);
    if (period > 0) {
        connect(&m_watchdogTimer, &QTimer::timeout, this, &cProjectPrivate::watchdogTimeout);
        m_watchdogTimer.setSingleShot(false);
        m_watchdogTimer.start(period);
        m_shared->watchdogRunning.store(true);
    }
}

cProjectPrivate::~cProjectPrivate()
{
    {
        std::lock_guard<std::mutex> lock(m_shared->runtimeMutex);
        m_shared->runtime = nullptr;
        m_shared->watchdogRunning.store(false);
    }
    m_watchdogTimer.stop();
    // A source waiting for a free buffer would never see its stop.
    for (auto it = m_dataSources.constBegin(); it != m_dataSources.constEnd(); ++it) {
        it.key()->stop();
        for (auto port = it.key()->outportsBegin(); port != it.key()->outportsEnd(); ++port)
            (*port)->interruptWaits();
    }
    for (QThread* thread : m_dataSources) {
        thread->wait();
        delete thread;
    }
    m_dataSources.clear();
    qDeleteAll(m_workers);
    m_workers.clear();
    // Workers still inside an execution are left to end on their own; they
    // delete themselves and touch nothing of the runtime.
    for (cMessageQueueThread* worker : m_abandoned) {
        worker->disconnect(this);
        if (worker->isFinished())
            delete worker;
        else
            connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    }
    m_abandoned.clear();
    {
        std::unique_lock<std::shared_mutex> lock(m_queuesLock);
        qDeleteAll(m_queues);
        m_queues.clear();
    }
    delete m_startSemaphore;
}

// ---------------------------------------------------------------------------
// Thread groups

CallbackQueue* cProjectPrivate::queueFor(int i_group) const
{
    std::shared_lock<std::shared_mutex> lock(m_queuesLock);
    return m_queues.value(i_group, nullptr);
}

bool cProjectPrivate::hasQueue(int i_group) const
{
    return queueFor(i_group) != nullptr;
}

void cProjectPrivate::enqueueCallback(std::function<bool()>&& i_execution, cPortGroupBase* i_group, qint64 i_stamp)
{
    const int group = stationThreadGroup(i_group);
    {
        std::shared_lock<std::shared_mutex> lock(m_queuesLock);
        CallbackQueue* queue = m_queues.value(group, nullptr);
        if (!queue && group != 0) {
            queue = m_queues.value(0, nullptr);
            cTracer::cerr << "No queue for threadGroup " << group << ", "
                          << (i_group && i_group->getStation() ? i_group->getStation()->getPathName() : QString())
                          << " runs in threadGroup 0.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
        if (queue) {
            m_shared->enqueued.fetch_add(1);
            queue->enqueue(std::move(i_execution), i_group, i_stamp);
            return;
        }
    }
    // Nothing is built yet: group 0 gets its queue now, and the first start
    // keeps it with what it holds.
    std::unique_lock<std::shared_mutex> lock(m_queuesLock);
    CallbackQueue*& queue = m_queues[0];
    if (!queue)
        queue = new CallbackQueue;
    m_shared->enqueued.fetch_add(1);
    queue->enqueue(std::move(i_execution), i_group, i_stamp);
}

QSet<int> cProjectPrivate::collectThreadGroups() const
{
    QSet<int> groups;
    forEachStation(m_owner, [&](cStation* i_station) {
        if (dynamic_cast<cDataSourceStation*>(i_station))
            return;
        groups.insert(int(i_station->getThreadGroup()));
    });
    return groups;
}

QMap<unsigned int, int> cProjectPrivate::readThreadGroupWorkers() const
{
    QMap<unsigned int, int> table;
    const cObj* entry = m_owner->getParams().getSubObject(QStringLiteral("threadGroupWorkers"));
    if (!entry || !entry->isValid() || !entry->isMap())
        return table;
    const cMapObj* map = static_cast<const cMapObj*>(entry);
    for (const QString& key : map->getKeys()) {
        bool ok = false;
        const unsigned int group = key.toUInt(&ok, 10);
        if (!ok)
            continue;
        const cObj* value = map->getSubObject(key);
        int count = 0;
        if (!value || value->isContainer() || !value->getValue(count))
            count = 0;
        table.insert(group, count);
    }
    return table;
}

void cProjectPrivate::buildThreadGroups(int i_threadingMode)
{
    QSet<int> groups = collectThreadGroups();
    bool buildQueues = false;
    {
        std::shared_lock<std::shared_mutex> lock(m_queuesLock);
        buildQueues = m_queues.isEmpty();
    }

    qDeleteAll(m_workers);
    m_workers.clear();

    // Queues made before the first build (executions queued before any start)
    // stay with what they hold.
    const bool neverBuilt = m_threadGroups.isEmpty();
    if (!buildQueues && !neverBuilt && groups != m_threadGroups) {
        buildQueues = true;
        accumulateStopReasons(StopReasonUser);
        std::unique_lock<std::shared_mutex> lock(m_queuesLock);
        qDeleteAll(m_queues);
        m_queues.clear();
    }

    const QMap<unsigned int, int> table = readThreadGroupWorkers();

    int mode = i_threadingMode;
    if (mode < -1) {
        cTracer::cerr << "Invalid number of workers " << mode << " for threadGroup 0, using "
                      << QThread::idealThreadCount() << ".";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        mode = -1;
    }
    int modeCount = mode;
    if (mode == 0) {
        modeCount = 1;
        if (groups.size() < 2 && groups.contains(0)) {
            cTracer::cerr << "Threading Mode 0 selected but only default threadGroup found in graph!";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
    } else if (mode == -1) {
        modeCount = QThread::idealThreadCount();
        groups.insert(0);
    }

    for (int group : groups) {
        const int fallback = group == 0 ? modeCount : 1;
        int count = table.value(unsigned(group), 0);
        if (count < 0) {
            cTracer::cerr << "Invalid number of workers " << count << " for threadGroup " << group << ", using "
                          << fallback << ".";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            count = fallback;
        } else if (count == 0) {
            count = fallback;
        }
        for (int index = 0; index < count; ++index)
            m_workers.append(new cMessageQueueThread(this, index, group));
        // Every group with workers has a queue, also when the old ones stay.
        std::unique_lock<std::shared_mutex> lock(m_queuesLock);
        CallbackQueue*& queue = m_queues[group];
        if (!queue)
            queue = new CallbackQueue;
    }
    m_threadGroups = groups;
}

void cProjectPrivate::startWorkers()
{
    delete m_startSemaphore;
    m_startSemaphore = new cCallbackSemaphore;
    for (cMessageQueueThread* worker : qAsConst(m_workers)) {
        worker->m_go.store(0);
        worker->start(QThread::InheritPriority);
    }
    if (!m_workers.isEmpty())
        m_startSemaphore->tryAcquire(m_workers.size(), -1);
    for (cMessageQueueThread* worker : qAsConst(m_workers))
        worker->m_go.store(1);
}

void cProjectPrivate::stopWorkers()
{
    for (cMessageQueueThread* worker : qAsConst(m_workers))
        worker->m_stop.store(1);
    for (cMessageQueueThread* worker : qAsConst(m_workers))
        worker->wait();
}

void cProjectPrivate::rebuildWorkers()
{
    stopWorkers();
    buildThreadGroups(m_threadingMode);
    startWorkers();
    m_rebuildPending = false;
}

void cProjectPrivate::threadingModeParamChanged()
{
    // Rebuilding the queues under running sources would lose executions.
    if (m_starting || m_stopping || isPlaying() || m_needsReload) {
        m_rebuildPending = true;
        return;
    }
    rebuildWorkers();
}

void cProjectPrivate::abandonWorkers()
{
    for (cMessageQueueThread* worker : qAsConst(m_workers))
        worker->m_stop.store(1);
    for (cMessageQueueThread* worker : qAsConst(m_workers)) {
        CallbackQueue* queue = queueFor(worker->getGroup());
        bool busy = false;
        if (queue) {
            std::lock_guard<std::mutex> lock(queue->mutex);
            busy = worker->isBusy();
        } else {
            busy = worker->isBusy();
        }
        if (busy) {
            m_abandoned.append(worker);
            connect(worker, &QThread::finished, this, [this, worker] { workerReleased(worker); },
                    Qt::QueuedConnection);
        } else {
            worker->wait();
            delete worker;
        }
    }
    m_workers.clear();
}

void cProjectPrivate::workerReleased(cMessageQueueThread* i_worker)
{
    if (!m_abandoned.removeOne(i_worker))
        return;
    i_worker->wait();
    delete i_worker;
    if (m_abandoned.isEmpty() && m_deleteOwnerWhenReleased)
        m_owner->deleteLater();
}

void cProjectPrivate::deleteOwnerWhenReleased()
{
    for (int i = m_abandoned.size() - 1; i >= 0; --i) {
        if (m_abandoned.at(i)->isFinished()) {
            m_abandoned.at(i)->wait();
            delete m_abandoned.takeAt(i);
        }
    }
    if (m_abandoned.isEmpty()) {
        delete m_owner;
        return;
    }
    m_deleteOwnerWhenReleased = true;
}

int cProjectPrivate::pendingExecutions() const
{
    std::shared_lock<std::shared_mutex> lock(m_queuesLock);
    int sum = 0;
    for (const CallbackQueue* queue : m_queues)
        sum += queue->pending();
    return sum;
}

bool cProjectPrivate::isIdle() const
{
    const qint64 before = m_shared->enqueued.load();
    if (m_shared->runningExecutions.load() != 0)
        return false;
    if (pendingExecutions() != 0)
        return false;
    if (m_shared->runningExecutions.load() != 0)
        return false;
    return m_shared->enqueued.load() == before;
}

int cProjectPrivate::runPendingExecutions()
{
    int count = 0;
    for (;;) {
        CallbackEntry entry;
        bool found = false;
        {
            std::shared_lock<std::shared_mutex> lock(m_queuesLock);
            for (CallbackQueue* queue : qAsConst(m_queues)) {
                if (!queue->semaphore.tryAcquire(1, 0))
                    continue;
                std::lock_guard<std::mutex> queueLock(queue->mutex);
                auto first = queue->entries.begin();
                entry = std::move(first.value());
                queue->entries.erase(first);
                found = true;
                break;
            }
        }
        if (!found)
            return count;
        m_shared->runningExecutions.fetch_add(1);
        if (!runExecution(entry))
            emit stopSignal(EStopReasons(StopReasonEndOfData));
        entry = CallbackEntry();
        m_shared->runningExecutions.fetch_sub(1);
        ++count;
    }
}

// ---------------------------------------------------------------------------
// Clock

void cProjectPrivate::startClock()
{
    m_clockStart.store(monotonicNs(), std::memory_order_release);
    m_clockStarted.store(true, std::memory_order_release);
}

qint64 cProjectPrivate::getStamp() const
{
    if (!m_playing.load(std::memory_order_acquire))
        return 0;
    const double scale = m_timeScale.load(std::memory_order_relaxed);
    if (!(scale > 0.0))
        return std::numeric_limits<qint64>::max();
    const qint64 elapsed = monotonicNs() - m_clockStart.load(std::memory_order_acquire);
    return qint64(double(elapsed) * scale);
}

qint64 cProjectPrivate::elapsedMs() const
{
    if (!m_clockStarted.load(std::memory_order_acquire))
        return 0;
    return (monotonicNs() - m_clockStart.load(std::memory_order_acquire)) / 1000000;
}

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
    forEachStation(m_owner, [](cStation* i_station) {
        for (auto it = i_station->outportsBegin(); it != i_station->outportsEnd(); ++it)
            (*it)->resetReceiver();
        for (auto it = i_station->inportsBegin(); it != i_station->inportsEnd(); ++it)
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
        m_owner->startSources(i_cycles);
        m_starting = false;
    }
    emitStartNotifications(i_cycles);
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
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        ProgressDialog dialog(QApplication::activeWindow(), m_owner, this);
        dialog.setResult(-1);
        QElapsedTimer waited;
        waited.start();
        while (dialog.result() != 1 && waited.elapsed() < kStopWaitMs) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
            QThread::msleep(1);
        }
        if (dialog.result() != 1) {
            dialog.exec();
            cancelled = dialog.wasCanceled() && dialog.result() != 1;
        }
        if (cancelled) {
            abandonWorkers();
            m_needsReload = true;
            // Producers waiting for buffers that no worker will free again.
            forEachStation(m_owner, [](cStation* i_station) {
                for (auto it = i_station->outportsBegin(); it != i_station->outportsEnd(); ++it)
                    (*it)->interruptWaits();
            });
            const QMessageBox::StandardButton answer = cPrompt::ask(
                QMessageBox::Warning, QStringLiteral("Stopping has been canceled."),
                QStringLiteral("You should reload the current project to avoid undefined behaviour. Do you want "
                               "to reload the data flow?"),
                QMessageBox::Yes | QMessageBox::No);
            reload = answer == QMessageBox::Yes;
        }
        accumulateStopReasons(reasons);
        m_owner->stop();
        m_playing.store(false, std::memory_order_release);
        dialog.close();
    } else {
        // No widgets to show a dialog with (a console program): the same
        // wait, without a way to cancel it.
        while (getFinishedSources() != getStartedSources() || !isIdle()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
            QThread::msleep(1);
        }
        accumulateStopReasons(reasons);
        m_owner->stop();
        m_playing.store(false, std::memory_order_release);
    }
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
}

void cProjectPrivate::watchdogTimeout()
{
    struct StationReport
    {
        QString path;
        double elapsedMs;
    };
    QList<StationReport> stationReports;
    bool projectReport = false;
    qint64 projectElapsedMs = 0;

    // The limits are unsigned milliseconds.
    const unsigned int projectLimit = readWatchdogNumber<unsigned int>(kWatchdogProjectTimeout);
    {
        std::lock_guard<std::mutex> lock(m_watchMutex);
        for (auto it = m_runningStations.begin(); it != m_runningStations.end();) {
            const cStation* station = it.key();
            const QString path = station ? station->getPathName() : QString();
            // A node path holds '/', so the entry sits in nested maps.
            const unsigned int limit
                = station ? readWatchdogNumber<unsigned int>(kWatchdogStationTimeouts + QLatin1Char('/') + path) : 0u;
            const double elapsedMs = double(it.value()->elapsed()) * 0.000001;
            if (limit != 0 && elapsedMs > double(limit)) {
                stationReports.append({path, elapsedMs});
                // Reported once per execution: the next one makes a new entry.
                it = m_runningStations.erase(it);
            } else {
                ++it;
            }
        }
        if (projectLimit != 0 && m_executionTimer.isValid()) {
            const qint64 elapsed = m_executionTimer.elapsed();
            if (elapsed > qint64(projectLimit)) {
                projectReport = true;
                projectElapsedMs = elapsed;
            }
        }
    }

    // Traced and signalled without the watch mutex: a receiver may stop the
    // project, and that waits for workers that need the mutex to finish.
    // A receiver may even remove the project, and this runtime with it.
    const QPointer<cProject> owner(m_owner);
    for (const StationReport& report : qAsConst(stationReports)) {
        cTracer::cerr << report.path << " processes since more than " << report.elapsedMs << "ms.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        if (owner)
            emit owner->callbackFreezed(report.path, qint64(report.elapsedMs));
    }
    if (projectReport) {
        cTracer::cerr << "Data flow waits since more than " << projectElapsedMs << "ms.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        if (owner)
            emit owner->projectFreezed(projectElapsedMs);
    }
}

bool cProjectPrivate::isWatchdogRunning() const
{
    return m_watchdogTimer.isActive();
}

int cProjectPrivate::watchedStations() const
{
    std::lock_guard<std::mutex> lock(m_watchMutex);
    return m_runningStations.size();
}

void cProjectPrivate::dataSourceFinished(EStopReasons i_reason)
{
    ++m_finishedSources;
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

#include "runtime/cProjectPrivate.h"

#include "runtime/runtimeSupport.h"

#include "flowcore/SEHException.h"
#include "flowcore/cDataSourceStation.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"
#include "flowcore/cThreadWatch.h"

#include "basecore/cError.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include <QPointer>

#include <chrono>
#include <ctime>
#include <exception>
#include <limits>

#include <sys/resource.h>

namespace {

const QString kHistoryFilePath = QStringLiteral("globals/dataflow/historyFilePath");
const QString kTimeScale = QStringLiteral("globals/dataflow/timeScale");
const QString kWatchdogTimeout = QStringLiteral("watchdog/timeout");
const QString kWatchdogProjectTimeout = QStringLiteral("watchdog/projectTimeout");
const QString kWatchdogStationTimeouts = QStringLiteral("watchdog/stationTimeouts");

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

} // namespace

namespace runtimeSupport {

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// Covers that ended without what the thread waited for pause the longer
// looks: then the other thread was not on its way (a source that sends at
// its own pace, a machine with no processor to spare), and looking on would
// only cost. After that many misses in a row the next covers are skipped,
// and one is tried again now and then.
constexpr int CoverMissesToPause = 4;
constexpr int CoversSkippedWhilePaused = 32;

struct WakeCover
{
    // When the thread was last woken through the kernel (monotonic ns); 0
    // never.
    qint64 lastWakeNs = 0;
    int misses = 0;
    int skipped = 0;
};
thread_local WakeCover t_cover __attribute__((tls_model("initial-exec")));

} // namespace

namespace {

// How often a thread that may look long asks whether the scheduler put it
// off its processor meanwhile (a system call), in ms of the coarse clock.
constexpr qint64 PreemptionCheckMs = 20;

std::atomic<bool> g_roomForLongLooks{false};

struct LookRoom
{
    int room = -1; // the thread's own rule; -1 the start's
    long forced = -1;
    qint64 decidedMs = 0;
    bool undisturbed = false;
};
thread_local LookRoom t_lookRoom __attribute__((tls_model("initial-exec")));

long forcedSwitches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

} // namespace

void setRoomForLongLooks(bool i_room)
{
    g_roomForLongLooks.store(i_room, std::memory_order_relaxed);
}

void setThreadRoomForLongLooks(int i_room)
{
    t_lookRoom = LookRoom();
    t_lookRoom.room = i_room;
}

bool mayLookLong()
{
    LookRoom& look = t_lookRoom;
    const bool room = look.room < 0 ? g_roomForLongLooks.load(std::memory_order_relaxed) : look.room != 0;
    if (!room)
        return false;
    const qint64 now = coarseMonotonicMs();
    if (look.forced < 0 || now - look.decidedMs >= PreemptionCheckMs) {
        const long forced = forcedSwitches();
        look.undisturbed = look.forced < 0 || forced == look.forced;
        look.forced = forced;
        look.decidedMs = now;
    }
    return look.undisturbed;
}

void noteWokenThroughKernel()
{
    t_cover.lastWakeNs = monotonicNs();
}

qint64 wakeCoverEndNs()
{
    WakeCover& cover = t_cover;
    if (cover.lastWakeNs == 0)
        return 0;
    const qint64 end = cover.lastWakeNs + std::chrono::nanoseconds(WakeCoverTime).count();
    if (end <= monotonicNs())
        return 0;
    if (cover.misses >= CoverMissesToPause) {
        if (++cover.skipped < CoversSkippedWhilePaused)
            return 0;
        cover.skipped = 0;
        cover.misses = CoverMissesToPause - 1;
    }
    return end;
}

void noteCoverEnded(bool i_found)
{
    WakeCover& cover = t_cover;
    cover.misses = i_found ? 0 : cover.misses + 1;
}

qint64 coarseMonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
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

bool runExecution(bool (*i_execute)(cPortGroupBase*), const std::function<bool()>& i_function,
                  cPortGroupBase* i_group)
{
    auto report = [&](cError::ErrorLevel i_level, const QString& i_text) {
        QString origin;
        if (i_group && i_group->getStation())
            origin = i_group->getStation()->getPathName();
        const cError error(i_level, cError::DataflowStateCallback, i_text, origin);
        cTracer::cerr << error;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        emit cProjectManager::instance().exceptionOccured(error);
    };
    try {
        return i_execute ? i_execute(i_group) : i_function();
    } catch (const SEHException& e) {
        report(cError::ErrorLevelSEHException, e.what());
    } catch (const std::exception& e) {
        report(cError::ErrorLevelException, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(cError::ErrorLevelUnknownException, QString());
    }
    return false;
}

} // namespace runtimeSupport

using runtimeSupport::monotonicNs;

cProjectPrivate* cProjectPrivate::of(const cProject* i_project)
{
    return i_project ? i_project->d.get() : nullptr;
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
    endThreads();
    {
        std::unique_lock<std::shared_mutex> lock(m_queuesLock);
        retireQueuesLocked();
        qDeleteAll(m_spareQueues);
        m_spareQueues.clear();
    }
    delete m_startSemaphore;
}

void cProjectPrivate::endThreads()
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
// Watchdog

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


/*
 * Runs a data source in its own thread: Thread::run enters threadRun, which calls createData again
 * and again and sleeps between calls to keep the data rate. The loop ends on a stop request, the
 * end of the data, an exception or a reached cycle limit, and then reports the reason through
 * finished. start has to come before the thread runs, since it clears the stop request and sets
 * the base for the cycle limit. stop, called from another thread, only sets the request and wakes
 * the sleeper; it does not wait for the thread to end.
 */
#include "flowcore/cDataSourceStation.h"

#include "runtime/cProjectPrivate.h"
#include "runtime/runtimeSupport.h"

#include "flowcore/SEHException.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cThreadWatch.h"

#include "basecore/cError.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracer.h"

#include <QEventLoop>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <exception>

cDataSourceStation::Thread::Thread(cDataSourceStation* i_station)
    : m_station(i_station)
{
}

cDataSourceStation::Thread::~Thread()
{
    // A QThread must not be destroyed while it runs. Nothing here asks the loop to end, so stop
    // has to be called first or this blocks.
    wait();
}

void cDataSourceStation::Thread::run()
{
    const QByteArray local = m_station->getPathName().toLocal8Bit();
    setObjectName(QString::fromLocal8Bit(local));
    // The kernel keeps 15 bytes of a thread name.
    pthread_setname_np(pthread_self(), local.left(15).constData());
    m_station->threadRun();
}

cDataSourceStation::cDataSourceStation(const QString& i_pixmapName)
    : cStation(i_pixmapName)
{
    getParams()[QStringLiteral("dataRate")].setRefData(m_dataRate, cObj::ObjFlagNone);
    getParams()[QStringLiteral("measureExecutionTime")].setRefData(m_measureExecutionTime, cObj::ObjFlagNone);
    resetExecutionTime();
}

cDataSourceStation::~cDataSourceStation() = default;

void cDataSourceStation::initialize(const cMapObj& i_params)
{
    cStation::initialize(i_params);
    if (cProject* project = getProject())
        project->addDataSource(this);
}

void cDataSourceStation::start(QFlags<EStartReason> i_reason)
{
    cStation::start(i_reason);
    m_stopRequest.store(0);
    m_pacingCounter = 0;
    // The cycle counter runs on across starts, so the limit is measured from this base.
    m_cycleBase = m_cycleCounter.load();
    m_frozen.store(false);
    resetExecutionTime();
}

void cDataSourceStation::stop()
{
    {
        // The request is set under the mutex so that it cannot fall between the sleeper's check
        // and its wait, where the wake-up would be lost and the sleep would last its full time.
        std::lock_guard<std::mutex> lock(m_sleepMutex);
        m_stopRequest.store(1);
    }
    m_sleepCondition.notify_all();
}

void cDataSourceStation::destroy()
{
    cStation::destroy();
    if (cProject* project = getProject())
        project->removeDataSource(this);
}

void cDataSourceStation::enableChanged(bool i_on)
{
    cStation::enableChanged(i_on);
    if (cProjectPrivate* runtime = cProjectPrivate::of(getProject()))
        runtime->sourceEnableChanged(this);
}

void cDataSourceStation::freeze(bool i_freeze)
{
    m_frozen.store(i_freeze);
}

void cDataSourceStation::setExecutionTime(qint64 i_ns)
{
    // The last time is kept even with measuring off, as getMeanExecutionTime falls back on it.
    m_lastExecutionTime.store(i_ns);
    if (!m_measureExecutionTime)
        return;
    m_measuredCycles.fetch_add(1);
    m_totalExecutionTime.store(m_totalExecutionTime.load() + double(i_ns) * 1e-9);
    const qint64 minimum = m_minExecutionTime.load();
    // The value -1 marks that no cycle was measured yet, so the first one sets the minimum.
    m_minExecutionTime.store(minimum == -1 ? i_ns : std::min(minimum, i_ns));
    m_maxExecutionTime.store(std::max(m_maxExecutionTime.load(), i_ns));
}

qint64 cDataSourceStation::getMeanExecutionTime() const
{
    const quint32 cycles = m_measuredCycles.load();
    if (cycles == 0)
        return m_lastExecutionTime.load();
    // The total is in seconds, the result in ns: cycles of 3 ms and 5 ms give 0.008 / 2 * 1e9 =
    // 4000000.
    return qint64(m_totalExecutionTime.load() / double(cycles) * 1e9);
}

QPair<qint64, qint64> cDataSourceStation::getMinMaxExecutionTime() const
{
    return qMakePair(m_minExecutionTime.load(), m_maxExecutionTime.load());
}

void cDataSourceStation::resetExecutionTime()
{
    m_lastExecutionTime.store(0);
    m_totalExecutionTime.store(0.0);
    m_minExecutionTime.store(-1);
    m_maxExecutionTime.store(0);
    m_measuredCycles.store(0);
}

void cDataSourceStation::pacingSleep(qint64 i_ns)
{
    std::unique_lock<std::mutex> lock(m_sleepMutex);
    // The condition is checked before waiting and after each wake-up, so an earlier stop skips the
    // sleep and a spurious wake-up does not shorten it.
    m_sleepCondition.wait_for(lock, std::chrono::nanoseconds(i_ns), [this] { return m_stopRequest.load() != 0; });
}

void cDataSourceStation::threadRun()
{
    cThreadWatch watch;
    // The source serves its thread's events every 50 ms; the coarse clock
    // is read per cycle, a few ms of resolution suffice.
    qint64 eventsServed = runtimeSupport::coarseMonotonicMs();
    QEventLoop loop;
    m_stopReason = StopReasonNone;
    seTranslatorScope translator;

    const cObj* rate = getParams().getSubObject(QStringLiteral("dataRate"));
    const bool measure = rate && rate->isValid();

    for (;;) {
        if (measure)
            watch.start();
        // A frozen source produces nothing and counts no cycle, but still reaches the stop check
        // below after each 100 ms.
        if (m_frozen.load()) {
            QThread::msleep(100);
        } else {
            try {
                if (!createData()) {
                    m_stopRequest.store(1);
                    // A reason that createData has set itself is kept.
                    if (m_stopReason == StopReasonNone)
                        m_stopReason = StopReasonEndOfData;
                }
                m_cycleCounter.fetch_add(1);
                ++m_pacingCounter;
                // The project time only paces; a source without a rate
                // reads no clock between its sends.
                if (m_dataRate > 0.0) {
                    const cProject* project = getProject();
                    const qint64 now = project ? project->getStamp() : 0;
                    // The target is computed from the number of cycles, not from the last send, so
                    // delays do not add up. At 50 per second the third cycle is due at 60 ms: at
                    // 45 ms the source sleeps 15 ms, at 70 ms it goes straight on.
                    const qint64 target = qint64(1e9 / m_dataRate * double(m_pacingCounter));
                    if (target - now > 0 && !m_stopRequest.load())
                        pacingSleep(target - now);
                }
                if (measure)
                    setExecutionTime(watch.elapsed());
            } catch (...) {
                cError::ErrorLevel level = cError::ErrorLevelUnknownException;
                QString text;
                // Thrown again to sort it by type; an unknown type keeps the preset level and an
                // empty text. No exception from the cycle may leave the thread function, as that
                // would end the process.
                try {
                    throw;
                } catch (const SEHException& e) {
                    level = cError::ErrorLevelSEHException;
                    text = e.what();
                } catch (const std::exception& e) {
                    level = cError::ErrorLevelException;
                    text = QString::fromLocal8Bit(e.what());
                } catch (...) {
                }
                const cError error(level, cError::DataflowStateCreateData, text, getPathName());
                cTracer::cerr << error;
                cTracer::cerr.endMessage(__FILE__, __LINE__);
                emit cProjectManager::instance().exceptionOccured(error);
                m_stopRequest.store(1);
            }
            if (runtimeSupport::coarseMonotonicMs() - eventsServed > 50) {
                loop.processEvents(QEventLoop::AllEvents);
                eventsServed = runtimeSupport::coarseMonotonicMs();
            }
        }
        const int cycles = m_cycles.load();
        // Checked after the work, so at least one pass is made even if a stop came first. A limit
        // of 0 means none; with base 100 and limit 10 the loop ends at 110.
        if (m_stopRequest.load() != 0 || (cycles != 0 && m_cycleCounter.load() - m_cycleBase >= cycles))
            break;
    }
    if (m_stopReason == StopReasonNone)
        m_stopReason = supportsPause() ? StopReasonPause : StopReasonUser;
    // The thread is still running at this point, so a receiver that needs it ended has to wait for
    // it.
    emit finished(EStopReasons(m_stopReason.load()));
}

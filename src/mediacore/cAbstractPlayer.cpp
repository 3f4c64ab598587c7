/*
 * Prepares a player's data on a worker thread and tracks which requested position has been
 * published. The setters record a stamp or frame; the thread calls prepareData with the mutex
 * held, publishes the request and wakes the getters that wait for it. The thread state is -1 when
 * idle, 0 while starting and 1 while running, and the stop flag ends the loop.
 */
#include "mediacore/cAbstractPlayer.h"

#include "PrerollThread.h"
#include "ProgressDialogSingleton.h"

#include "mediacore/cMultiPlayerStation.h"

#include "basecore/cError.h"
#include "basecore/cObjIter.h"
#include "basecore/cTracer.h"
#include "flowcore/SEHException.h"
#include "flowcore/cProjectManager.h"

#include <exception>
#include <thread>

cAbstractPlayer::cAbstractPlayer(const QStringList& i_files, cMultiPlayerStation* i_station)
    : m_fileName(i_files.value(0)), m_files(i_files), m_station(i_station), m_prerollThread(new PrerollThread(this))
{
    m_prerollThread->setObjectName(m_fileName);
    // Without a GUI there is no dialog and the signals stay unconnected. Emitted from another
    // thread, they are queued to the dialog's thread.
    if (ProgressDialogSingleton* dialog = ProgressDialogSingleton::instance(0)) {
        connect(this, &cAbstractPlayer::resetProgressDialog, dialog, &QProgressDialog::reset);
        connect(this, &cAbstractPlayer::setValue, dialog, &QProgressDialog::setValue);
    }
}

cAbstractPlayer::~cAbstractPlayer()
{
    // The port goes back to the station it came from; it is null when init got none.
    if (m_metaPort && m_station)
        m_station->releaseOutport<cMapObj>(m_metaPort);
    delete m_prerollThread;
}

bool cAbstractPlayer::init(const QString& i_name, const cMapObj&)
{
    m_metaPort = m_station ? m_station->acquireOutport<cMapObj>(i_name + QStringLiteral("_att")) : nullptr;
    if (!m_metaPort)
        return false;
    m_metaPort->getParams().writeObjValue<bool>(true, QStringLiteral("async"));
    m_metaPort->getParams().writeObjValue<unsigned int>(1, QStringLiteral("poolSize"));
    m_metaPort->setParams(m_metaPort->getParams());
    return true;
}

bool cAbstractPlayer::setStamp(qint64 i_stamp)
{
    // The end of the range is exclusive: with a maximum of 1000, 999 is accepted and 1000 refused.
    // An accepted stamp becomes the new base, so both offsets start again at 0.
    if (i_stamp < m_stampRange.getMax()) {
        m_requestedStamp = i_stamp;
        m_frameOffset = 0;
        m_stampOffset = 0;
        return true;
    }
    // With requested and published positions all at -1 nothing counts as preparing, so waiting
    // getters need not wait for this request and report -1.
    m_requestedStamp = -1;
    m_requestedFrame = -1;
    invalidate();
    cTracer::cerr << double(i_stamp) * 1e-9 << "s exceeds the range of " << m_fileName;
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    return false;
}

bool cAbstractPlayer::setFrame(int i_frame)
{
    // Here too the maximum itself is out: with 250 frames, 249 is the last one accepted.
    if (qint64(i_frame) < m_frameRange.getMax()) {
        m_requestedFrame = i_frame;
        return true;
    }
    m_requestedStamp = -1;
    m_requestedFrame = -1;
    invalidate();
    cTracer::cerr << i_frame << " exceeds the range of " << m_fileName;
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    return false;
}

double cAbstractPlayer::getDatarate() const
{
    return 0.0;
}

void cAbstractPlayer::start()
{
    int idle = -1;
    // Only the caller that turns -1 into 0 starts the thread; for a starting or running one the
    // call does nothing.
    if (!m_threadState.compare_exchange_strong(idle, 0))
        return;
    // Must be cleared before the start, since threadRun leaves it at 1 when it ends and the loop
    // would not run at all.
    m_stopRequested.store(0);
    // A thread that ended by itself may still be on its way out; a start
    // before it is gone would be ignored.
    m_prerollThread->wait();
    m_prerollThread->start();
    // Returns only when threadRun has left state 0. A getter called earlier would take the
    // starting thread for one that is not running and not wait for the data.
    while (m_threadState.load() == 0)
        std::this_thread::yield();
}

void cAbstractPlayer::stop()
{
    stopThread();
}

void cAbstractPlayer::stopThread()
{
    {
        // The flag changes under the mutex, so it cannot slip in between the worker's last check
        // and its wait, where the notify would be lost.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested.store(1);
        m_requestCondition.notify_all();
        m_dataReady.notify_all();
    }
    m_prerollThread->wait();
    // The thread's last step is a notify under the mutex; taking the mutex
    // once more orders that step before whatever follows, such as destroying
    // the conditions, whichever way the wait learnt of the end.
    std::lock_guard<std::mutex> lock(m_mutex);
}

void cAbstractPlayer::sendMetaData()
{
    if (!m_metaPort)
        return;
    m_metaPort->send(m_metaData, cBufferStamp());
    m_metaPort->sendFinish(cBufferStamp());
}

void cAbstractPlayer::setRange(const cRange<qint64>& i_stamps, const cRange<qint64>& i_frames)
{
    // The mutex is not recursive and threadRun holds it during prepareData, so a call from inside
    // prepareData would deadlock. The same goes for getStamp and getFrame.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stampRange = i_stamps;
    m_frameRange = i_frames;
}

bool cAbstractPlayer::isPreparing() const
{
    // Both the stamp and the frame have to match before the position counts as published.
    return m_requestedStamp != m_publishedStamp || m_requestedFrame != m_publishedFrame;
}

// Also ends when the thread is not running or has been asked to stop, because then nobody would
// publish the position and the caller would hang.
void cAbstractPlayer::waitForPublished(std::unique_lock<std::mutex>& io_lock)
{
    // Woken early (spuriously) the wait goes on: a position that is not
    // yet published must not pass for the end of the data.
    m_dataReady.wait(io_lock, [this] {
        return !isPreparing() || m_threadState.load() != 1 || m_stopRequested.load() != 0;
    });
}

void cAbstractPlayer::invalidate()
{
    // Only the published side is reset, so a request that is still set counts as preparing until
    // the worker publishes it.
    m_publishedStamp = -1;
    m_publishedFrame = -1;
}

qint64 cAbstractPlayer::getStamp()
{
    // Blocks while the worker prepares, then adds the offset: 1000 published with an offset of 40
    // gives 1040.
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForPublished(lock);
    // Without data the offsets must not turn "none" into a stamp.
    return m_publishedStamp < 0 ? -1 : m_stampOffset + m_publishedStamp;
}

int cAbstractPlayer::getFrame()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForPublished(lock);
    return m_publishedFrame < 0 ? -1 : m_frameOffset + m_publishedFrame;
}

bool cAbstractPlayer::keepPositionOnFailure(const std::function<bool()>& i_position)
{
    qint64 requestedStamp, publishedStamp;
    int requestedFrame, publishedFrame;
    {
        // A refused position sets all four values to -1, so they are saved first. With 500
        // requested and published and a range end of 1000, asking for 2000 returns false and
        // leaves 500 in place.
        std::lock_guard<std::mutex> lock(m_mutex);
        requestedStamp = m_requestedStamp;
        publishedStamp = m_publishedStamp;
        requestedFrame = m_requestedFrame;
        publishedFrame = m_publishedFrame;
    }
    // Runs without the mutex, so that a callback that locks it does not deadlock.
    const bool done = i_position();
    if (!done) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requestedStamp = requestedStamp;
        m_publishedStamp = publishedStamp;
        m_requestedFrame = requestedFrame;
        m_publishedFrame = publishedFrame;
    }
    return done;
}

bool cAbstractPlayer::setStampWithoutInvalidate(qint64 i_stamp)
{
    return keepPositionOnFailure([&] { return setStamp(i_stamp); });
}

bool cAbstractPlayer::setFrameWithoutInvalidate(int i_frame)
{
    return keepPositionOnFailure([&] { return setFrame(i_frame); });
}

void cAbstractPlayer::repeatCycle()
{
    qint64 stamp;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A negative value means that nothing was sent yet, and the cycle starts at 0.
        stamp = m_lastSentStamp < 0 ? 0 : m_lastSentStamp;
        m_requestedStamp = stamp;
    }
    setStamp(stamp);
}

QString cAbstractPlayer::getMappedName(const QString& i_name, const cObj* i_mapping)
{
    if (!i_mapping)
        return i_name;
    // The first entry with a matching source decides; without a match the name stays as it is.
    for (cObjIter it(i_mapping); it; ++it) {
        QString source, dest;
        (*it)->getValue<QString>(source, QStringLiteral("source"));
        (*it)->getValue<QString>(dest, QStringLiteral("dest"));
        if (source == i_name)
            return dest;
    }
    return i_name;
}

bool cAbstractPlayer::prepareData()
{
    // Without an implementation there is no data, and the thread ends after one pass.
    return false;
}

void cAbstractPlayer::threadRun()
{
    bool result = true;
    m_threadState.store(1);
    while (m_stopRequested.load() == 0 && result) {
        // Held during the whole preparation and given up only in the wait below or at the end of
        // the pass, so getters see a finished position.
        std::unique_lock<std::mutex> lock(m_mutex);
        // An exception leaving the thread function would end the process. Each handler traces it,
        // reports it to the project manager and ends the loop through the result.
        try {
            result = prepareData();
        } catch (const std::exception& e) {
            const char* text = e.what();
            const cError error(cError::ErrorLevelException, cError::DataflowStatePrepareData,
                               text && *text ? QString::fromLocal8Bit(text) : QStringLiteral("Unknown exception"),
                               m_fileName);
            cTracer::cerr << error.getMessage();
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            cProjectManager::instance().exceptionOccured(error);
            result = false;
        } catch (const SEHException& e) {
            const cError error(cError::ErrorLevelSEHException, cError::DataflowStatePrepareData, e.what(), m_fileName);
            cTracer::cerr << error.getMessage();
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            cProjectManager::instance().exceptionOccured(error);
            result = false;
        } catch (...) {
            const cError error(cError::ErrorLevelUnknownException, cError::DataflowStatePrepareData, QString(), m_fileName);
            cTracer::cerr << error.getMessage();
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            cProjectManager::instance().exceptionOccured(error);
            result = false;
        }
        // Read after prepareData, so a change it made to the request is published too. This also
        // happens after a failure, which releases the waiting getters.
        m_publishedStamp = m_requestedStamp;
        m_publishedFrame = m_requestedFrame;
        m_dataReady.notify_all();
        // Every wake-up, even a spurious one, leads to another prepareData call, which must cope
        // with an unchanged request.
        if (m_stopRequested.load() == 0 && result)
            m_requestCondition.wait(lock);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopRequested.store(1);
    // Back to idle, so that start() can run again; getters still waiting wake and see that no
    // thread is running.
    m_threadState.store(-1);
    m_requestCondition.notify_all();
    m_dataReady.notify_all();
}

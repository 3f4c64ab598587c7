/*
 * Plays message recordings one after another as a single timeline. init reads the files and adds
 * up their durations and frames; prepareData then collects the next step in the pending list, and
 * sendData sends that list through the port and empties it. The stamp and frame offsets hold the
 * sum of the recordings before the current one and are added to its own values. setStamp and
 * setFrame choose a recording, move within it and drop what was pending. They and sendData hold
 * the player's mutex while they work.
 */
#include "mediacore/cMessagePlayer.h"

#include "ProgressDialogSingleton.h"
#include "cMessagePlayerPrivate.h"

#include "mediacore/cMultiPlayerStation.h"

#include "basecore/cMsgFileIO.h"
#include "basecore/cTracer.h"
#include "flowcore/cOPort.h"

#include <QGuiApplication>

#include <memory>

namespace {

// A key that is there but holds no such value reads as false or 0.
void readFlag(const cMapObj& i_config, const QString& i_key, bool& io_value)
{
    // A missing key leaves the value alone, so the default set in the private class stays.
    if (i_config.getKeys().contains(i_key) && !i_config.getValue<bool>(io_value, i_key))
        io_value = false;
}

} // namespace

cMessagePlayer::cMessagePlayer(const QStringList& i_files, cMultiPlayerStation* i_station)
    : cAbstractPlayer(i_files, i_station), d(new cMessagePlayerPrivate(this))
{
}

cMessagePlayer::~cMessagePlayer()
{
    // The thread is stopped before the port and the private data are given up, as the playback
    // methods use both. The port is null if init never got one.
    stopThread();
    if (d->msgPort && m_station)
        m_station->releaseOutport<cMsg>(d->msgPort);
    d.reset();
}

bool cMessagePlayer::init(const QString& i_name, const cMapObj& i_config)
{
    // With the name "p1" and "msg" mapped to "bus" the port is called "p1_bus".
    d->msgPort = m_station->acquireOutport<cMsg>(
        i_name + QLatin1Char('_') + getMappedName(QStringLiteral("msg"), i_config.getSubObject(QStringLiteral("mapping"))));
    if (!d->msgPort)
        return false;
    readFlag(i_config, QStringLiteral("finishAfterStep"), d->finishAfterStep);
    const QString afterTime = QStringLiteral("finishAfterTime");
    if (i_config.getKeys().contains(afterTime)) {
        unsigned int nanoseconds = 0;
        int signedValue = 0;
        // The value may be stored as unsigned or signed; a negative or unreadable one becomes 0.
        // The mere presence of the key turns finishing after each step off, even if
        // "finishAfterStep" was set to true above.
        if (!i_config.getValue<unsigned int>(nanoseconds, afterTime))
            nanoseconds = i_config.getValue<int>(signedValue, afterTime) && signedValue > 0 ? unsigned(signedValue) : 0;
        d->finishAfterTime = qint64(nanoseconds);
        d->finishAfterStep = false;
    }
    // Has to be known before the files are read, because frameCount counts differently in frame
    // mode.
    readFlag(i_config, QStringLiteral("frameMode"), d->frameMode);

    // Without a focused window the files are read with no progress display.
    ProgressDialogSingleton* dialog = QGuiApplication::focusWindow() ? ProgressDialogSingleton::instance(0) : nullptr;
    if (dialog) {
        dialog->setLabelText(QStringLiteral("Initializing Message Player"));
        dialog->setMaximum(m_files.size());
    }
    bool result = true;
    for (int i = 0; i < m_files.size(); ++i) {
        if (dialog)
            emit setValue(i);
        // Owns the recording until it is appended to the list, so one that fails to load is freed
        // at the continue.
        std::unique_ptr<cMsgFileIO> recording(new cMsgFileIO);
        if (dialog)
            recording->setProgressDialog(ProgressDialogSingleton::instance(1));
        cMapObj settings;
        // Once one file failed, the later ones are skipped unread.
        result = result && recording->readRecFile(m_station->getCachedName(m_files[i]), m_files[i], settings);
        // The loop goes on after a failure so that each file left out is traced.
        if (!result) {
            cTracer::cerr << "An error occurred while parsing the rec file. " << m_files[i] << " is skipped.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            continue;
        }
        m_metaData.merge(settings, ObjMergeDefault);
        m_duration += recording->getDuration();
        m_numFrames += unsigned(d->frameCount(recording.get()));
        d->recordings.append(recording.release());
    }
    // Null if nothing was loaded; the getters below then return 0.
    d->currentRecording = d->recordings.value(0);
    if (dialog)
        emit resetProgressDialog();
    return result && cAbstractPlayer::init(i_name, i_config);
}

qint64 cMessagePlayer::getStartTime() const
{
    return d->currentRecording ? d->currentRecording->getFirstStamp() : 0;
}

double cMessagePlayer::getDatarate() const
{
    return d->currentRecording ? d->currentRecording->getDatarate() : 0.0;
}

bool cMessagePlayer::prepareData()
{
    if (!isPreparing())
        return true;
    cMsgFileIO* recording = d->currentRecording;
    if (!recording)
        return false;
    // In frame mode a step runs up to and including the next Frame message: two other messages and
    // a Frame make one step of three. Otherwise each message is a step of its own. An Invalid
    // message ends the reading.
    for (;;) {
        cMsg message = recording->readMessage();
        if (message.getType() == cMsg::Invalid)
            break;
        // Taken now, because the message is moved from in the next line.
        const bool frame = message.getType() == cMsg::Frame;
        d->pending.append(std::move(message));
        if (frame || !d->frameMode)
            break;
    }
    if (d->pending.isEmpty()) {
        m_requestedStamp = -1;
        m_requestedFrame = -1;
    } else {
        // These are the recording's own values; sendData adds the offsets to the published ones.
        m_requestedStamp = recording->getStamp();
        m_requestedFrame = d->frameMode ? d->pending.last().getFrameNumber() : recording->getEntry();
        if (!d->frameMode || m_requestedFrame >= 0) {
            // Numbers and stamps are shifted onto the common timeline. After a recording of 100
            // frames, frame 5 goes out as 105. Message stamps are in seconds and the offset in
            // nanoseconds, so an offset of 2500000000 adds 2.5.
            const int frameNumber = d->pending.last().getFrameNumber() + m_frameOffset;
            for (cMsg& message : d->pending) {
                if (message.getType() == cMsg::Frame)
                    message.setFrameNumber(frameNumber);
                message.setStamp(message.getStamp() + double(m_stampOffset) * 1e-9);
            }
            return true;
        }
        // A frame without number ends the playback; its messages stay.
    }
    // Reading stopped before the end of the recording, so the next one is not started.
    if (!recording->isEof())
        return false;
    const int index = d->recordings.indexOf(recording);
    if (index + 1 < d->recordings.size()) {
        // The offsets grow by the recording just finished, so this has to come before the switch
        // to the next one. The call to itself then reads that one's first step; it ends because
        // the index rises each time.
        m_stampOffset += recording->getDuration();
        m_frameOffset += d->frameCount(recording);
        d->currentRecording = d->recordings[index + 1];
        d->currentRecording->setFrame(0);
        m_requestedStamp = -1;
        m_requestedFrame = -1;
        return prepareData();
    }
    cTracer::cout << "End of file reached.";
    cTracer::cout.endMessage(__FILE__, __LINE__);
    m_requestedStamp = -1;
    m_requestedFrame = -1;
    d->pending.clear();
    return false;
}

bool cMessagePlayer::sendData(qint64& o_stamp, int& o_frame)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForPublished(lock);
    // Nothing was prepared, which is taken as the end of playback.
    if (d->pending.isEmpty()) {
        m_stopRequested.store(1);
        return false;
    }
    qint64 last = 0;
    for (const cMsg& message : d->pending) {
        last = qint64(message.getStamp() * 1e9);
        d->msgPort->send(message, cBufferStamp(last));
        // With a limit of 100 ms and messages at 40, 100, 150 and 210 ms, a finish follows those
        // at 100 and 210, since each finish restarts the span.
        if (!d->finishAfterStep && last - d->lastFinishStamp >= d->finishAfterTime) {
            d->msgPort->sendFinish(cBufferStamp(last));
            d->lastFinishStamp = last;
        }
    }
    // One finish for the whole step, with the stamp of its last message.
    if (d->finishAfterStep)
        d->msgPort->sendFinish(cBufferStamp(last));
    o_stamp = m_stampOffset + m_publishedStamp;
    o_frame = m_frameOffset + m_publishedFrame;
    m_lastSentStamp = o_stamp;
    // The step is marked as done before the waiting threads are woken, so they don't find it
    // again.
    m_requestedStamp = -1;
    m_requestedFrame = -1;
    d->pending.clear();
    m_requestCondition.notify_all();
    return true;
}

bool cMessagePlayer::setStamp(qint64 i_stamp)
{
    // The mutex is not recursive, so nothing called from here on may lock it again.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!cAbstractPlayer::setStamp(i_stamp))
        return false;
    cMsgFileIO* chosen = nullptr;
    for (int i = 0; i < d->recordings.size(); ++i) {
        if (i_stamp - getStartTime() < d->recordings[i]->getDuration() + m_stampOffset) {
            chosen = d->recordings[i];
            break;
        }
        if (i + 1 < d->recordings.size()) {
            m_frameOffset += d->frameCount(d->recordings[i]);
            m_stampOffset += d->recordings[i]->getDuration();
        }
    }
    if (chosen) {
        if (d->currentRecording && d->currentRecording != chosen)
            m_station->sendEndOfSnipped();
        d->currentRecording = chosen;
        chosen->setStamp(i_stamp - m_stampOffset);
        d->pending.clear();
        // Without this, a jump back from 900 ms would hold back timed finishes until playback had
        // passed that point again.
        d->lastFinishStamp = 0;
        invalidate();
    }
    m_requestCondition.notify_all();
    return true;
}

bool cMessagePlayer::setFrame(int i_frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!cAbstractPlayer::setFrame(i_frame))
        return false;
    // From the first recording on, whichever is current.
    m_frameOffset = 0;
    m_stampOffset = 0;
    cMsgFileIO* chosen = nullptr;
    // With recordings of 100 and 50 frames and frame 120 requested, the first ends at 100 and is
    // passed over. The second ends at 150 and is chosen, with an offset of 100, and is positioned
    // at its own frame 20.
    for (int i = 0; i < d->recordings.size(); ++i) {
        const int end = m_frameOffset + d->frameCount(d->recordings[i]);
        if (end > m_requestedFrame) {
            chosen = d->recordings[i];
            break;
        }
        // The last recording is never added, so the offsets always belong to the start of a
        // recording in the list.
        if (i + 1 < d->recordings.size()) {
            m_frameOffset = end;
            m_stampOffset += d->recordings[i]->getDuration();
        }
    }
    if (chosen) {
        // The end of a snippet is announced only when the jump leads into another recording.
        if (d->currentRecording && d->currentRecording != chosen)
            m_station->sendEndOfSnipped();
        d->currentRecording = chosen;
        d->positionAt(chosen, m_requestedFrame - m_frameOffset);
        d->pending.clear();
        d->lastFinishStamp = 0;
        invalidate();
    }
    m_requestCondition.notify_all();
    return true;
}

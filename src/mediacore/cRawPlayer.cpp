/*
 * Plays a list of raw files as one sequence. prepareData() reads a group of records from the
 * current reader, and sendData() sends it and publishes the next group itself as long as the file
 * has one ready; otherwise it wakes the preroll thread. m_stampOffset and m_frameOffset hold the
 * durations and record counts of the files before the current one and are added to a reader's own
 * values on sending. init() has to succeed first, since it fetches the port and fills the reader
 * list.
 */
#include "mediacore/cRawPlayer.h"

#include "ProgressDialogSingleton.h"
#include "mediacore/internal/cRawFileReader.h"
#include "cRawPlayerPrivate.h"

#include "mediacore/cMultiPlayerStation.h"

#include "flowcore/cOPort.h"

#include <QFile>
#include <QGuiApplication>

#include <limits>
#include <memory>
#include <typeinfo>
#include <utility>

cRawPlayer::cRawPlayer(const QStringList& i_files, cMultiPlayerStation* i_station)
    : cAbstractPlayer(i_files, i_station), d(new cRawPlayerPrivate(this))
{
}

cRawPlayer::~cRawPlayer()
{
    if (d->dataPort && m_station)
        m_station->releaseOutport<QByteArray>(d->dataPort);
    // The thread has to end before d goes: prepareData() works on its readers and its batch.
    stopThread();
    d.reset();
}

QString cRawPlayer::getSupportedID()
{
    return QStringLiteral("Default");
}

bool cRawPlayer::sendRawData(const QByteArray&, long long&, int&)
{
    return true;
}

bool cRawPlayer::isSupported() const
{
    // Only the first file is looked at. An empty list gives an empty name, which cannot be opened,
    // so the answer is false.
    QFile file(m_files.value(0));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    cRawFileStream stream;
    stream.reset(&file);
    return stream.readVersionAndId() && stream.id == const_cast<cRawPlayer*>(this)->getSupportedID();
}

bool cRawPlayer::init(const QString& i_name, const cMapObj& i_config)
{
    d->dataPort = m_station->acquireOutport<QByteArray>(
        i_name + QLatin1Char('_') + getMappedName(QStringLiteral("data"), i_config.getSubObject(QStringLiteral("mapping"))));
    if (!d->dataPort)
        return false;
    ProgressDialogSingleton* dialog = QGuiApplication::focusWindow() ? ProgressDialogSingleton::instance(0) : nullptr;
    if (dialog) {
        dialog->setLabelText(QStringLiteral("Initializing Raw Player"));
        dialog->setMaximum(m_files.size());
    }
    bool result = true;
    for (int i = 0; i < m_files.size(); ++i) {
        if (dialog)
            emit setValue(i);
        std::unique_ptr<cRawFileReader> reader(new cRawFileReader);
        cMapObj settings;
        reader->open(m_station->getCachedName(m_files[i]), settings);
        // One file without records makes the whole init() fail. Its reader is freed by the
        // unique_ptr; those appended before stay in d->readers, which deletes them in the end.
        if (reader->getRecordCount() == 0) {
            result = false;
            break;
        }
        m_metaData.merge(settings, ObjMergeDefault);
        m_duration += reader->getDuration();
        m_numFrames += unsigned(reader->getRecordCount());
        d->readers.append(reader.release());
    }
    if (result && !d->readers.isEmpty()) {
        d->currentReader = d->readers.first();
        d->currentReader->seekToFirstRecord();
    }
    if (dialog)
        emit resetProgressDialog();
    return result && cAbstractPlayer::init(i_name, i_config);
}

qint64 cRawPlayer::getStartTime() const
{
    return d->currentReader ? d->currentReader->getStartStamp() : 0;
}

double cRawPlayer::getDatarate() const
{
    if (!d->currentReader)
        return 0.0;
    const qint64 duration = d->currentReader->getDuration();
    // Stamps count nanoseconds: 100 records over 2000000000 give 100 / 2.0 = 50 records per
    // second. A duration of 0, as with a single record, is answered before the division.
    if (duration == 0)
        return std::numeric_limits<double>::infinity();
    return d->currentReader->getRecordCount() / (double(duration) * 1e-9);
}

bool cRawPlayer::prepareData()
{
    if (!isPreparing())
        return true;
    cRawFileReader* reader = d->currentReader;
    if (!reader)
        return false;
    // The frame of a group is the place of its first record, so that frames
    // go on from a positioning by the records sent.
    const int frame = reader->getRecordNumber();
    d->clearRecords();
    reader->readRecordsInto(d->batch, &d->spares);
    d->preparedEnd = int(d->batch.size());
    m_requestedStamp = reader->getCurrentStamp();
    if (d->hasPrepared()) {
        m_requestedFrame = frame;
        // A group that begins at record 10 and has 3 records lets the reading ahead go on at place
        // 13.
        d->readAhead(frame + d->preparedEnd);
        return true;
    }
    // A damaged record ends the playback.
    if (!reader->isAtEnd())
        return false;
    const int index = d->readers.indexOf(reader);
    if (index + 1 >= d->readers.size()) {
        m_requestedStamp = -1;
        m_requestedFrame = -1;
        d->clearRecords();
        return false;
    }
    // The offsets grow by the finished file before the reader changes. After files of 20 and 30
    // records, record 4 of the third is sent as frame 54.
    m_stampOffset += reader->getDuration();
    m_frameOffset += reader->getRecordCount();
    d->currentReader = d->readers[index + 1];
    d->currentReader->seekToFirstRecord();
    m_requestedStamp = -1;
    m_requestedFrame = -1;
    // The call goes one reader further each time, so its depth is bounded by the number of files.
    return prepareData();
}

bool cRawPlayer::sendData(qint64& o_stamp, int& o_frame)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitForPublished(lock);
    // Still nothing prepared after the wait means that the preparation found no further group, so
    // the playback is asked to stop.
    if (!d->hasPrepared()) {
        m_stopRequested.store(1);
        return false;
    }
    cRawFileStream::RecordBatch& batch = d->batch;
    // Derived players read the payloads after they are sent; for the plain
    // player they move into the port.
    const bool derived = typeid(*this) != typeid(cRawPlayer);
    for (int i = d->preparedBegin; i < d->preparedEnd; ++i) {
        if (derived)
            d->dataPort->send(batch[i].second, cBufferStamp(batch[i].first));
        else
            d->dataPort->send(std::move(batch[i].second), cBufferStamp(batch[i].first));
    }
    // The group is finished under the stamp of its last record; the index is valid because
    // hasPrepared() held above.
    d->dataPort->sendFinish(cBufferStamp(batch[d->preparedEnd - 1].first));
    o_stamp = m_stampOffset + m_publishedStamp;
    o_frame = m_frameOffset + m_publishedFrame;
    if (derived) {
        for (int i = d->preparedBegin; i < d->preparedEnd; ++i)
            sendRawData(batch[i].second, o_stamp, o_frame);
    }
    m_lastSentStamp = m_stampOffset + m_publishedStamp;
    // Playing on within a file needs no hand-over to the preroll thread:
    // the records are read here from the file's window. Its end, the next
    // file and a damaged record are the preroll thread's again.
    if (!d->hasAhead()) {
        // Taken before clearRecords() sets both bounds to 0. With 40 published and 4 records sent,
        // the next group has place 44.
        const int nextFrame = m_publishedFrame + (d->preparedEnd - d->preparedBegin);
        d->clearRecords();
        d->readAhead(nextFrame);
    }
    if (d->hasAhead()) {
        // Published as the preroll thread would: the next group is ready.
        const cRawPlayerPrivate::Group next = d->takeAhead();
        // Groups lie one behind the other in the batch: after [0, 3), a next group with end 5
        // becomes [3, 5). After a fresh reading both bounds are 0, so the first new group begins
        // at 0.
        d->preparedBegin = d->preparedEnd;
        d->preparedEnd = next.end;
        m_requestedStamp = m_publishedStamp = next.stamp;
        m_requestedFrame = m_publishedFrame = next.frame;
        return true;
    }
    // With no group prepared and both requests at -1, the woken preroll thread has to prepare the
    // next one.
    d->clearRecords();
    m_requestedStamp = -1;
    m_requestedFrame = -1;
    m_requestCondition.notify_all();
    return true;
}

// Walks the files, adding up durations until one reaches past the stamp, then positions that
// reader by the rest. The mutex is the one sendData() holds, so a position cannot change in the
// middle of a group being sent.
bool cRawPlayer::setStamp(qint64 i_stamp)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!cAbstractPlayer::setStamp(i_stamp))
        return false;
    m_frameOffset = 0;
    m_stampOffset = 0;
    cRawFileReader* chosen = nullptr;
    for (int i = 0; i < d->readers.size(); ++i) {
        if (i_stamp - getStartTime() < m_stampOffset + d->readers[i]->getDuration()) {
            chosen = d->readers[i];
            break;
        }
        if (i + 1 < d->readers.size()) {
            m_frameOffset += d->readers[i]->getRecordCount();
            m_stampOffset += d->readers[i]->getDuration();
        }
    }
    if (chosen) {
        d->currentReader = chosen;
        qint64 stamp = i_stamp - m_stampOffset;
        chosen->seekToStamp(stamp);
        invalidate();
        // The batch still holds records from the old position, including those read ahead; they
        // would be sent next if they stayed.
        d->clearRecords();
    }
    m_requestCondition.notify_all();
    return true;
}

bool cRawPlayer::setFrame(int i_frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!cAbstractPlayer::setFrame(i_frame))
        return false;
    m_frameOffset = 0;
    m_stampOffset = 0;
    cRawFileReader* chosen = nullptr;
    // With files of 100 and 50 records, frame 120 is not below 100, so the offset becomes 100; 120
    // is below 150, and the second reader goes to its record 20. A frame behind the last record
    // chooses no reader, and the prepared records stay.
    for (int i = 0; i < d->readers.size(); ++i) {
        if (i_frame < m_frameOffset + d->readers[i]->getRecordCount()) {
            chosen = d->readers[i];
            break;
        }
        if (i + 1 < d->readers.size()) {
            m_frameOffset += d->readers[i]->getRecordCount();
            m_stampOffset += d->readers[i]->getDuration();
        }
    }
    if (chosen) {
        d->currentReader = chosen;
        qint64 stamp = 0;
        chosen->seekToIndex(i_frame - m_frameOffset, stamp);
        invalidate();
        d->clearRecords();
    }
    m_requestCondition.notify_all();
    return true;
}

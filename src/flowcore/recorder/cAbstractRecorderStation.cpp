/*
 * Keeps the file name, header map, counters and state of a recording, but writes no data itself.
 * startRecording clears the counters and sets state 1, the first stamp passed to initRecording
 * moves it to 2, and stopRecording sets it back to 0. Run prepareFilenames before startRecording,
 * because the start signal and event carry the name it leaves in m_currentFilename. A split is a
 * stop followed by a start that keeps the totals. The methods ending in Locked hold the input
 * mutex, which is recursive, so a thread that already has it may call them.
 */
#include "flowcore/cAbstractRecorderStation.h"

#include "basecore/RecorderStartedEvent.h"
#include "basecore/RecorderStoppedEvent.h"
#include "basecore/cEventManager.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cDataValObj.h"
#include "basecore/cTracer.h"

#include <QFileInfo>

#include <mutex>

namespace {
const QString kFilename = QStringLiteral("filename");
const QString kHeader = QStringLiteral("header");
const QString kMaxDuration = QStringLiteral("maxDuration");
} // namespace

cAbstractRecorderStation::cAbstractRecorderStation()
    : cStation(QStringLiteral(":/Resources/61_Recorder_Stationen.svg")),
      m_headerGroup(this, &cAbstractRecorderStation::receiveHeader, kHeader),
      m_filenameGroup(this, &cAbstractRecorderStation::receiveFilename, kFilename),
      m_currentCountPort(this, QStringLiteral("writtenDataCurrent"), 50000),
      m_totalCountPort(this, QStringLiteral("writtenDataTotal"), 50000)
{
    getParams().setSubObject(new cMapObj(), kHeader, true);
    getParams()[kMaxDuration].setRefData(m_maxDuration, cObj::ObjFlagNone);
    getParams()[kFilename].setRefData(m_filename, cObj::ObjFlagNone);
    // Two groups: each registers its (empty) outputs itself, so the station
    // may have both and output ports.
    m_headerGroup.registerOutPorts(QList<cOPortBase*>());
    m_filenameGroup.registerOutPorts(QList<cOPortBase*>());
}

cAbstractRecorderStation::~cAbstractRecorderStation() = default;

void cAbstractRecorderStation::initialize(const cMapObj& i_params)
{
    cStation::initialize(i_params);
    // Connected after the base call, so changes made during a first initialize do not reach the
    // slot. The unique connection keeps a repeated initialize from stopping the recording twice
    // per edit.
    if (cObj* filename = getParams().getSubObject(kFilename))
        filename->connectChangedSignal(this, SLOT(filenameChangedLocked()), false, Qt::UniqueConnection);
}

void cAbstractRecorderStation::destroy()
{
    // Stopped before the base class is torn down, because the stop event still needs the path name
    // and the counters.
    stopRecording();
    cStation::destroy();
}

cMapObj* cAbstractRecorderStation::header() const
{
    // Looked up each time: the parameters own the map, and a load may have
    // put another one in its place.
    cObj* entry = getParams().getSubObject(kHeader);
    return entry && entry->isMap() ? static_cast<cMapObj*>(entry) : nullptr;
}

const cMapObj* cAbstractRecorderStation::getHeader() const
{
    return header();
}

void cAbstractRecorderStation::filenameChanged()
{
    stopRecording();
}

void cAbstractRecorderStation::filenameChangedLocked()
{
    std::lock_guard<std::recursive_mutex> lock(*getInputMutex());
    filenameChanged();
}

void cAbstractRecorderStation::receiveFilename(cBufferT<QString>* i_buffer)
{
    // The member directly: an edit of the parameter would stop twice.
    m_filename = i_buffer->getValue();
    // The running recording belongs to the old name, which stays in m_currentFilename until
    // prepareFilenames runs again.
    stopRecording();
}

void cAbstractRecorderStation::receiveHeader()
{
    // Without a header map in the parameters, the received buffers are dropped.
    cMapObj* target = header();
    if (!target)
        return;
    for (cBufferT<cMapObj>* buffer : m_headerGroup.getBuffers<0>()) {
        const cMapObj copy(buffer->getValue());
        target->merge(copy, ObjMergeDefault);
    }
}

bool cAbstractRecorderStation::startRecording()
{
    m_currentDuration = 0;
    m_currentCount = 0;
    m_firstFile = false;
    // Within a split only the per-file values start again. The totals go on, and m_firstFile stays
    // false so that initRecording continues the old time line.
    if (!m_splitting.load()) {
        m_totalCount = 0;
        m_totalDuration = 0;
        m_firstFile = true;
    }
    // State 1 waits for a first stamp. It is set before the signal, so a directly connected
    // receiver already sees the recording as started.
    m_state = 1;
    emit recordingStarted(m_startTime, m_currentFilename);
    cEventManager::postEvent(new orvellane::events::RecorderStartedEvent(getPathName(), m_currentFilename), 0);
    return true;
}

void cAbstractRecorderStation::stopRecording()
{
    // The counters are only read here, so they remain available until the next start clears them.
    m_state = 0;
    cEventManager::postEvent(new orvellane::events::RecorderStoppedEvent(getPathName(), m_currentCount.load(), m_currentDuration.load(),
                                                      m_totalCount.load(), m_totalDuration.load()),
                             0);
    emit recordingStopped();
}

bool cAbstractRecorderStation::startRecordingLocked()
{
    std::lock_guard<std::recursive_mutex> lock(*getInputMutex());
    return startRecording();
}

bool cAbstractRecorderStation::startRecordingLocked(const cBufferStamp& i_first)
{
    std::lock_guard<std::recursive_mutex> lock(*getInputMutex());
    return startRecordingFrom(i_first);
}

bool cAbstractRecorderStation::startRecordingFrom(const cBufferStamp&)
{
    return startRecording();
}

void cAbstractRecorderStation::stopRecordingLocked()
{
    std::lock_guard<std::recursive_mutex> lock(*getInputMutex());
    stopRecording();
}

QString cAbstractRecorderStation::getCurrentFilenameLocked() const
{
    std::lock_guard<std::recursive_mutex> lock(*getInputMutex());
    return m_currentFilename;
}

void cAbstractRecorderStation::splitRecording()
{
    // The flag must cover both calls: startRecording reads it to keep the totals, and
    // prepareFilenames to advance the start time.
    m_splitting = true;
    stopRecording();
    startRecording();
    m_splitting = false;
}

bool cAbstractRecorderStation::prepareFilenames()
{
    if (m_filename.isEmpty()) {
        cTracer::cerr << "No valid filename has been set.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    m_currentFilename = m_filename;
    // A name without an extension is taken as it is, placeholders included.
    if (!m_currentFilename.contains(QLatin1Char('.')))
        return true;
    if (m_currentFilename.contains(QLatin1String("%t"))) {
        // A split moves the start time on by the maximum duration instead of reading the clock:
        // 12:00:00 with a duration of 60 gives a name ending in 120100.
        if (m_splitting.load())
            m_startTime = m_startTime.addSecs(qint64(m_maxDuration));
        m_currentFilename.replace(QLatin1String("%t"), m_startTime.toString(QStringLiteral("yyyyMMdd_hhmmss")));
    }
    // Done after the time is filled in, so that the search for a free name tests the final path.
    if (m_currentFilename.contains(QLatin1String("%id")))
        createUniqueFilename();
    return true;
}

void cAbstractRecorderStation::createUniqueFilename()
{
    const QString pattern = m_currentFilename;
    // The lowest free number wins: if rec_0.dat and rec_1.dat exist, rec_%id.dat becomes
    // rec_2.dat. Each try starts from the pattern, since a replaced candidate has no placeholder
    // left.
    for (quint64 i = 0;; ++i) {
        QString candidate = pattern;
        candidate.replace(QLatin1String("%id"), QString::number(i));
        if (!QFileInfo::exists(candidate)) {
            m_currentFilename = candidate;
            return;
        }
    }
}

void cAbstractRecorderStation::initRecording(qint64 i_stamp)
{
    if (m_state.load() != 1)
        return;
    // A later file starts exactly one maximum duration after the previous one, whatever stamp
    // arrives first. With 60 s and a first start at 0, the second file starts at 60e9 ns.
    if (m_firstFile) {
        m_recordingStartStamp = i_stamp;
        m_fileStartStamp = i_stamp;
    } else {
        m_fileStartStamp += qint64(m_maxDuration * 1e9);
    }
    m_state = 2;
}

void cAbstractRecorderStation::updateDuration(qint64 i_stamp, int i_items)
{
    m_currentCount += quint32(i_items);
    m_totalCount += quint32(i_items);
    // Both durations are in ns and end at the same stamp: at 75e9, with the file begun at 60e9 and
    // the recording at 0, they are 15e9 and 75e9.
    m_currentDuration = i_stamp - m_fileStartStamp;
    m_totalDuration = i_stamp - m_recordingStartStamp;
}

void cAbstractRecorderStation::sendDataCount(const cBufferStamp& i_stamp)
{
    m_currentCountPort.send(m_currentCount.load(), i_stamp);
    m_totalCountPort.send(m_totalCount.load(), i_stamp);
}

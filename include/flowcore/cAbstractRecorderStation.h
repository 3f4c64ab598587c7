#pragma once
// The base of every station that writes what it receives into files. It owns
// the file name (parameter "filename" or the "filename" input) with its
// placeholders "%t" (start time) and "%id" (first free number), the split of
// a long recording into files of at most "maxDuration" seconds, the header
// collected on the "header" input, the counts of written items and the
// recorded time span, and the recording state with its notifications. A
// derived recorder opens, writes and closes its files and calls the base at
// fixed points (see startRecording and the protected operations).

#include "flowcore/cBufferStamp.h"
#include "flowcore/cBufferT.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "flowcore/flowcore_export.h"

#include "basecore/cMapObj.h"

#include <QDateTime>
#include <QString>

#include <atomic>

class FLOWCORE_EXPORT cAbstractRecorderStation : public cStation
{
    Q_OBJECT

public:
    cAbstractRecorderStation();
    ~cAbstractRecorderStation() override;

    void initialize(const cMapObj& i_params) override;
    void destroy() override;

    // The file-dialog filters the recorder writes; the default one goes into
    // the argument.
    virtual QStringList getFileFilters(QString& o_defaultFilter) const = 0;
    // The "filename" parameter was edited: the recording stops.
    virtual void filenameChanged();
    // A name arrived on the "filename" input: it is used from the next start on.
    virtual void receiveFilename(cBufferT<QString>* i_buffer);
    // A recording, or the next file of a split, begins. A derived recorder:
    // answers true when its state is not 0 (isRecording() stays true through
    // a split, so it cannot tell), prepares the names (false when that
    // fails), opens its file, then calls this.
    virtual bool startRecording();
    // The current file ends. A derived recorder returns at once when idle,
    // closes its file, then calls this. The base notifies on every call.
    virtual void stopRecording();

    // The virtual start and stop under the input mutex, so that they never
    // fall in the middle of a buffer.
    bool startRecordingLocked();
    void stopRecordingLocked();
    // A start decided on a buffer that another station is processing, of
    // the given stamp: the recording begins with this recorder's buffer of
    // that stamp, also when that one already went by while the recorder was
    // idle, and leaves out older buffers still on their way. Under the input
    // mutex.
    bool startRecordingLocked(const cBufferStamp& i_first);

    void splitRecording();
    bool isRecording() const { return m_state.load() != 0 || m_splitting.load(); }
    // 0 idle, 1 started and waiting for the first stamp, 2 recording.
    int getState() const { return m_state.load(); }

    QString getCurrentFilename() const { return m_currentFilename; }
    QString getCurrentFilenameLocked() const;
    QString getFilename() const { return m_filename; }
    void setStartTime(const QDateTime& i_time) { m_startTime = i_time; }
    QDateTime getStartTime() const { return m_startTime; }
    double getMaxDuration() const { return m_maxDuration; }
    // The header map held by the parameters.
    const cMapObj* getHeader() const;

    quint32 currentDataCount() const { return m_currentCount.load(); }
    quint32 totalDataCount() const { return m_totalCount.load(); }
    qint64 currentDuration() const { return m_currentDuration.load(); }
    qint64 totalDuration() const { return m_totalDuration.load(); }

signals:
    void recordingStarted(const QDateTime& i_startTime, const QString& i_filename);
    void recordingStopped();

public slots:
    void filenameChangedLocked();

protected:
    // What the start at a stamp runs. A recorder that keeps nothing while
    // idle just starts, as here.
    virtual bool startRecordingFrom(const cBufferStamp& i_first);
    // Current name from the pattern; false (with a line on the error
    // channel) when there is no pattern.
    bool prepareFilenames();
    // Replaces "%id" by the first number whose file does not exist.
    void createUniqueFilename();
    // The first stamp of a file: fixes its start (a file after a split starts
    // exactly "maxDuration" after the one before).
    void initRecording(qint64 i_stamp);
    void updateDuration(qint64 i_stamp, int i_items);
    void sendDataCount(const cBufferStamp& i_stamp);
    void receiveHeader();
    bool isSplitting() const { return m_splitting.load(); }

private:
    Q_DISABLE_COPY(cAbstractRecorderStation)

    cMapObj* header() const;

    // Declared before the groups and ports, so that the ports go first.
    std::atomic<int> m_state{0};
    QString m_filename;
    QString m_currentFilename;
    QDateTime m_startTime;
    double m_maxDuration = 0.0;
    qint64 m_fileStartStamp = 0;
    qint64 m_recordingStartStamp = 0;
    std::atomic<bool> m_splitting{false};
    bool m_firstFile = true;
    std::atomic<quint32> m_currentCount{0};
    std::atomic<quint32> m_totalCount{0};
    std::atomic<qint64> m_currentDuration{0};
    std::atomic<qint64> m_totalDuration{0};

    cPortGroup<cMapObj> m_headerGroup;
    cPortGroup<QString> m_filenameGroup;
    cOPort<unsigned int> m_currentCountPort;
    cOPort<unsigned int> m_totalCountPort;
};

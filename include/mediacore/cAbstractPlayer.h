#pragma once
// The base of every player. A player plays one stream: one or more
// recordings of one kind played one after the other as one. Its preroll
// thread prepares the next portion ahead of time under the player's mutex;
// the station's threads send what is prepared and position the player.
//
// Stamps are nanoseconds. The stream domain is the file domain plus the
// summed durations of the stream's files before the current one.

#include "mediacore/mediacore_export.h"

#include "basecore/cMapObj.h"
#include "basecore/cRange.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class cMultiPlayerStation;
class cObj;
class PrerollThread;
template <typename T> class cOPort;

class MEDIACORE_EXPORT cAbstractPlayer : public QObject
{
    Q_OBJECT

public:
    cAbstractPlayer(const QStringList& i_files, cMultiPlayerStation* i_station);
    // Does not stop the preroll thread: every derived destructor does.
    ~cAbstractPlayer() override;

    // Derived players open their files first and call this part last: it
    // borrows the metadata port i_name + "_att".
    virtual bool init(const QString& i_name, const cMapObj& i_config) = 0;
    // The base parts check the range and record the request; the caller
    // holds the player's mutex.
    virtual bool setStamp(qint64 i_stamp);
    virtual bool setFrame(int i_frame);
    virtual double getDatarate() const;
    virtual void start();
    virtual void stop();
    // Sends the prepared data; the stream-domain stamp and frame of what was
    // sent. False when nothing is prepared.
    virtual bool sendData(qint64& o_stamp, int& o_frame) = 0;
    virtual void sendMetaData();
    virtual void setRange(const cRange<qint64>& i_stamps, const cRange<qint64>& i_frames);
    virtual QString getPrefix() = 0;
    virtual qint64 getStartTime() const = 0;

    // The position of the data ready to send, waiting for the preroll thread
    // when a new position is being prepared. Negative: no more data.
    qint64 getStamp();
    int getFrame();
    // As setStamp and setFrame, but a failed positioning leaves the player
    // where it was.
    bool setStampWithoutInvalidate(qint64 i_stamp);
    bool setFrameWithoutInvalidate(int i_frame);
    // Positions the player again at the data it sent last (0 before any).
    void repeatCycle();

    unsigned int getNumFrames() const { return m_numFrames; }
    quint64 getDuration() const { return quint64(m_duration); }
    QString getFilename() const { return m_fileName; }
    bool isThreadRunning() const { return m_threadState.load() == 1; }

    // The "dest" of the first entry of i_mapping whose "source" is i_name,
    // else i_name.
    static QString getMappedName(const QString& i_name, const cObj* i_mapping);

signals:
    void resetProgressDialog();
    void setValue(int i_value);

protected:
    // Runs on the preroll thread with the mutex held; the base has nothing.
    virtual bool prepareData();

    // Waits while a new position is being prepared, until it is published,
    // the preroll thread has ended or a stop is asked.
    void waitForPublished(std::unique_lock<std::mutex>& io_lock);
    bool isPreparing() const;
    void invalidate();
    void stopThread();
    // Runs the positioning; when it fails, the position before it is back.
    bool keepPositionOnFailure(const std::function<bool()>& i_position);

    qint64 m_publishedStamp = 0;
    int m_publishedFrame = 0;
    QString m_fileName;
    QStringList m_files;
    cMultiPlayerStation* m_station;
    cMapObj m_metaData;
    cOPort<cMapObj>* m_metaPort = nullptr;
    std::atomic<int> m_stopRequested{0};
    PrerollThread* m_prerollThread;
    std::condition_variable m_dataReady;
    std::condition_variable m_requestCondition;
    qint64 m_requestedStamp = -1;
    int m_requestedFrame = -1;
    qint64 m_lastSentStamp = -1;
    std::mutex m_mutex;
    qint64 m_duration = 0;
    unsigned int m_numFrames = 0;
    std::atomic<int> m_threadState{-1};
    cRange<qint64> m_stampRange{0, 0};
    cRange<qint64> m_frameRange{0, 0};
    qint64 m_stampOffset = 0;
    int m_frameOffset = 0;

private:
    friend class PrerollThread;
    void threadRun();
};

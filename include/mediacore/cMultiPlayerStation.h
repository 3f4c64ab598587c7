#pragma once
// "source/player": plays the streams of the current scene of its play list
// into the data flow, one player per stream, merged by stamp and paced
// against the project clock. Players borrow their output ports from the
// station's pool by name and give them back, so channels drawn to a
// player's port survive a change of the play list.

#include "mediacore/mediacore_export.h"
#include "mediacore/cSceneFile.h"

#include "basecore/cRange.h"
#include "flowcore/EmptyType.h"
#include "flowcore/cDataSourceStation.h"
#include "flowcore/cOPort.h"
#include "pixcore/cOPortImg.h"

#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <type_traits>
#include <typeindex>
#include <vector>

class cAbstractPlayer;
class cMapObj;
class cVectorObj;

class MEDIACORE_EXPORT cMultiPlayerStation : public cDataSourceStation
{
    Q_OBJECT

public:
    cMultiPlayerStation();
    ~cMultiPlayerStation() override;

    void initialize(const cMapObj& i_params) override;
    bool canStart() override;
    void start(QFlags<EStartReason> i_reason) override;
    void postStart(QFlags<EStartReason> i_reason) override;
    void stop() override;
    void destroy() override;
    void enableChanged(bool i_on) override;
    bool supportsPause() const override { return true; }
    bool createData() override;

    // Positions every player at a frame of the main player / at a stamp.
    virtual bool setStep(int i_frame, bool i_invalidate);
    bool setTime(qint64 i_stamp, bool i_invalidate);

    int getNumFrames() const;
    cRange<qint64> getRange() const { return m_timeRange; }
    // The frame and the time relative to the main player's start that were
    // sent last.
    int getLastFrame() const { return m_lastFrame; }
    qint64 getLastRelativeTime() const { return m_lastRelativeTime; }
    // The local copy of a file; the name itself until the file cache exists.
    QString getCachedName(const QString& i_file) const;
    void sendEndOfSnipped();
    void activate(bool i_on);

    // The port pool. A port of that name is taken from the spare ports, or
    // the station's own port of that name, or a new one; its "force"
    // channels are enabled while a player holds it.
    template <typename T>
    cOPort<T>* acquireOutport(const QString& i_name);
    template <typename T>
    void releaseOutport(cOPortBase* i_port);

    // Files being read as play lists right now; the readers refuse a file
    // already in it.
    static QStringList s_callstack;
    // The files of a folder matching a pattern with "*", each with the range;
    // a pattern without "*" gives none.
    static QList<QPair<QString, cRange<qint64>>> getFiles(const QString& i_pattern, const cRange<qint64>& i_range,
                                                           bool i_recursive);
    bool hasNextFile() const { return m_sceneIndex + 1 < m_playList.size(); }
    bool hasPrevFile() const { return m_sceneIndex > 0; }

signals:
    void updateSlider(unsigned int, cRange<int>, double, cRange<double>);
    void endOfFile();
    void endOfSequence();
    void startProject(int i_cycles);
    void GUIHelperSignal();

public slots:
    void updateSlider();
    void toggleLooping();
    void repeatCycle();
    void filenameChanged();
    void oldFilenameChanged();
    void jump2Start();
    void jump2File(int i_seqIndex);
    void nextFileAction();
    void prevFileAction();
    void addFilename();
    void GUIHelperSlot();
    void doStepBackward();
    void applyCurrentCollection();
    void restartAfterNextFile();
    void stepPortAboutToFinish();
    void exportScene();

protected:
    void prepareCollection(const cSceneFile& i_scene);
    void prepareNextFile();
    void preparePrevFile();

private:
    typedef QMap<std::type_index, QSet<cOPortBase*>> PortPool;
    // Keyed and ordered by the absolute path of the stream's file.
    typedef QMap<QString, cAbstractPlayer*> PlayerMap;
    static QString playerKey(const QString& i_file) { return QFileInfo(i_file).absoluteFilePath(); }

    // One merge round: the number of frames sent, 0 at the end of the data.
    int createDataHelper(std::unique_lock<std::recursive_mutex>& io_lock);
    // Binds a bool parameter to its member and keeps the producer's copy.
    void bindProducerFlag(cMapObj& io_params, const QString& i_key, bool& io_value, std::atomic<bool>& io_copy,
                          QFlags<cObj::EObjFlag> i_flags);
    // Sleeps up to i_ns without the input mutex; false when the wait was cut
    // short by a stop, the end or a positioning.
    bool pacingSleep(qint64 i_ns);
    void rewind();
    // Markers and signals of leaving the scene for the one i_step away, or
    // of the end of the play list when there is none; true when moved.
    bool leaveScene(int i_step);
    void sendMarker(cOPort<EmptyType>& i_port);
    void stopPlayers();
    void deletePlayers();
    // The ports the players gave back, made by acquireOutport.
    void deleteSparePorts();
    void enableForceChannels(cOPortBase* i_port, bool i_on);
    void takeOverPort(cOPortBase* i_port);
    bool isFixedPort(const cOPortBase* i_port) const;
    void connectRestart();
    PlayerMap playersCopy() const { return m_players; }

    QList<cSceneFile> m_playList;
    PortPool m_portsInUse;
    PortPool m_sparePorts;
    cOPort<cVectorObj> m_filenamesPort;
    cOPort<EmptyType> m_endOfSnippetPort;
    cOPort<EmptyType> m_endOfFilePort;
    cOPort<EmptyType> m_endOfSeqPort;
    int m_sceneIndex = 0;
    cSceneFile m_currentScene;
    bool m_looping = false;
    // What the producer thread reads of "looping", "autojump" and "allowSkip".
    std::atomic<bool> m_loopingOn{false};
    PlayerMap m_players;
    cAbstractPlayer* m_mainPlayer = nullptr;
    // The players due in the merge round being run.
    std::vector<cAbstractPlayer*> m_due;
    std::atomic<int> m_dirty{0};
    cRange<qint64> m_timeRange{0, 0};
    cRange<qint64> m_frameRange{0, 0};
    bool m_framesMode = true;
    // Written by the producer, read by the slider's timer on the GUI thread.
    std::atomic<qint64> m_lastRelativeTime{0};
    std::atomic<int> m_lastFrame{0};
    qint64 m_firstStamp = -1;
    bool m_autojump = false;
    std::atomic<bool> m_autojumpOn{false};
    bool m_allowSkip = false;
    std::atomic<bool> m_allowSkipOn{false};
    cMapObj* m_pluginConfig;
    cVectorObj* m_fileList;
    cVectorObj* m_currentFileList;
    cObj* m_filename;
    QString m_cacheDir;
    unsigned int m_cacheSize = 0;
    bool m_autoPrefix = true;
    QStringList m_playerNames;
    bool m_scenePending = false;
    int m_savedCycles = -1;
    QTimer m_sliderTimer;
    std::atomic<bool> m_done{false};
    std::atomic<int> m_producing{0};
    QString m_stepPortName;
    QPointer<cOPortBase> m_stepPort;
    std::atomic<int> m_stepFlag{0};
    // Positionings since the last merge round began; pacing starts over
    // when it changes.
    std::atomic<unsigned> m_moves{0};
    std::mutex m_sleepMutex;
    std::condition_variable m_sleepCondition;
};

template <typename T>
cOPort<T>* cMultiPlayerStation::acquireOutport(const QString& i_name)
{
    QSet<cOPortBase*>& spare = m_sparePorts[std::type_index(typeid(T))];
    for (cOPortBase* port : spare) {
        if (port->getName() != i_name)
            continue;
        spare.remove(port);
        enableForceChannels(port, true);
        m_portsInUse[std::type_index(typeid(T))].insert(port);
        return static_cast<cOPort<T>*>(port);
    }
    cOPort<T>* port = dynamic_cast<cOPort<T>*>(getOutport(i_name));
    if (!port) {
        if (getOutport(i_name))
            return nullptr; // the name is taken by a port of another type
        // A slow receiver must not hold thousands of frames: pooled image
        // ports keep a handful of buffers.
        port = new cOPort<T>(this, i_name, std::is_same<T, cImg>::value ? 5u : 50000u);
    }
    enableForceChannels(port, true);
    m_portsInUse[std::type_index(typeid(T))].insert(port);
    return port;
}

template <typename T>
void cMultiPlayerStation::releaseOutport(cOPortBase* i_port)
{
    if (!i_port)
        return;
    enableForceChannels(i_port, false);
    m_portsInUse[std::type_index(typeid(T))].remove(i_port);
    m_sparePorts[std::type_index(typeid(T))].insert(i_port);
}

/*
 * Plays media files as a data source: a play list of scenes is built from the file names, the
 * current scene gets one player per collection, and a producer loop sends whatever has the
 * smallest stamp next, paced by the project clock. Changing the names ends the producer, rebuilds
 * the play list and opens new players, while moving to a neighbouring scene only shifts the index
 * and leaves the opening to the next start. Positioning and producing exclude each other through
 * the input mutex; a move counter and a condition variable cut a pacing sleep short.
 */
#include "mediacore/cMultiPlayerStation.h"

#include "mediacore/internal/cCacheHandler.h"
#include "rateMath.h"

#include "mediacore/cAbstractPlayer.h"
#include "mediacore/cPlayerGUI.h"
#include "mediacore/cPlayerFactory.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cDataValObj.h"
#include "basecore/cFileSystem.h"
#include "basecore/cMapObj.h"
#include "basecore/cTracer.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cChannel.h"
#include "flowcore/cDataflowTime.h"
#include "flowcore/cGraph.h"
#include "flowcore/cProject.h"
#include "flowcore/cThreadWatch.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QCollator>
#include <QDir>
#include <QDirIterator>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

// Static, so all stations share one list; filenameChanged() empties it before a new play list is
// read.
QStringList cMultiPlayerStation::s_callstack;

namespace {

// Doubles as the upper limit for saturated stamps and as the clock value that switches pacing off.
const qint64 kMaxStamp = std::numeric_limits<qint64>::max();

// With i_async false the "async" entry is not written at all, so the port keeps whatever it had;
// the pool size is set to 1 in both cases.
void setPortParams(cOPortBase& i_port, bool i_async)
{
    if (i_async)
        i_port.getParams().writeObjValue<bool>(true, QStringLiteral("async"));
    i_port.getParams().writeObjValue<unsigned int>(1, QStringLiteral("poolSize"));
    // The values as set become the defaults as well.
    i_port.setParams(i_port.getParams());
}

// A missing action is skipped without a message. i_uncheck can only clear the check mark, it never
// sets it.
void enableAction(const char* i_name, bool i_on, bool i_uncheck = false)
{
    if (QAction* action = cMainWindow::instance().getAction(QLatin1String(i_name))) {
        action->setEnabled(i_on);
        if (i_uncheck)
            action->setChecked(false);
    }
}

// Stamp difference that sticks to the limits instead of wrapping. A subtraction overflows only
// when the signs differ, so the sign of b tells the direction: kMaxStamp - (-1) gives kMaxStamp,
// while a very negative a minus a positive b gives the minimum.
qint64 saturatingSub(qint64 a, qint64 b)
{
    qint64 difference;
    // This builtin exists in GCC and Clang; another compiler needs a replacement here.
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? kMaxStamp : std::numeric_limits<qint64>::min();
    return difference;
}

} // namespace

void cMultiPlayerStation::bindProducerFlag(cMapObj& io_params, const QString& i_key, bool& io_value,
                                           std::atomic<bool>& io_copy, QFlags<cObj::EObjFlag> i_flags)
{
    // The producer reads its own copy: the bound member is written by the
    // parameter tree on the GUI thread while the producer runs.
    io_params[i_key].setRefData(io_value, i_flags);
    // The direct connection copies the value in the thread that wrote it, before the write returns
    // to its caller. The lambda holds references, so both arguments have to be members that live
    // as long as the station; using this as context ends the connection with it.
    connect(io_params.getSubObject(i_key), &cObj::changed, this,
            [&io_value, &io_copy] { io_copy.store(io_value); }, Qt::DirectConnection);
}

cMultiPlayerStation::cMultiPlayerStation()
    : cDataSourceStation(QStringLiteral(":/Resources/31_Player_Stationen.svg")),
      m_filenamesPort(this, QStringLiteral("filenames"), 50000),
      m_endOfSnippetPort(this, QStringLiteral("endofsnippet"), 50000),
      m_endOfFilePort(this, QStringLiteral("endoffile"), 50000),
      m_endOfSeqPort(this, QStringLiteral("endofseq"), 50000)
{
    cMapObj& params = getParams();
    m_pluginConfig = new cMapObj;
    params[QStringLiteral("pluginConfig")] = m_pluginConfig;
    m_fileList = new cVectorObj;
    m_fileList->setFlags(QFlags<cObj::EObjFlag>(0x600));
    params[QStringLiteral("filenames")] = m_fileList;
    connect(m_fileList, &cObj::addEntryRequest, this, &cMultiPlayerStation::addFilename);
    // The single "filename" is a second way in: writing it replaces the whole "filenames" list
    // through oldFilenameChanged().
    m_filename = new cDataValObj<QString>(QString(), 0);
    m_filename->setFlags(QFlags<cObj::EObjFlag>(0x60));
    params[QStringLiteral("filename")] = m_filename;
    connect(m_filename, &cObj::changed, this, &cMultiPlayerStation::oldFilenameChanged, Qt::UniqueConnection);
    m_currentFileList = new cVectorObj;
    m_currentFileList->setFlags(QFlags<cObj::EObjFlag>(0x50));
    params[QStringLiteral("currentFilenames")] = m_currentFileList;
    // These three flags are read by the producer, hence the atomic copies; the parameters below
    // are bound directly to their members.
    bindProducerFlag(params, QStringLiteral("looping"), m_looping, m_loopingOn, QFlags<cObj::EObjFlag>(0x60));
    bindProducerFlag(params, QStringLiteral("allowSkip"), m_allowSkip, m_allowSkipOn, cObj::ObjFlagNone);
    bindProducerFlag(params, QStringLiteral("autojump"), m_autojump, m_autojumpOn, cObj::ObjFlagNone);
    params[QStringLiteral("cacheDir")].setRefData(m_cacheDir, cObj::ObjFlagNone);
    params[QStringLiteral("cacheSize")].setRefData(m_cacheSize, cObj::ObjFlagNone);
    params[QStringLiteral("autoPrefix")].setRefData(m_autoPrefix, cObj::ObjFlagNone);
    params[QStringLiteral("stepPort")].setRefData(m_stepPortName, cObj::ObjFlagNone);
    // The station paces itself by its players' stamps.
    params[QStringLiteral("dataRate")].remove();

    setPortParams(m_filenamesPort, true);
    setPortParams(m_endOfSnippetPort, false);
    setPortParams(m_endOfFilePort, true);
    setPortParams(m_endOfSeqPort, true);
}

// Players go first, then every remaining output port is registered as a spare so that one routine
// can delete them all. The four member ports are left out by takeOverPort(), since they are
// destroyed with the station.
cMultiPlayerStation::~cMultiPlayerStation()
{
    // A station deleted without destroy() (its project deleted directly)
    // still owns the ports its players had, and the ones a derived station
    // made for its channels when no initialize() took them over yet.
    deletePlayers();
    for (cOPortBase* port : getOutports())
        takeOverPort(port);
    deleteSparePorts();
}

// Tells the four ports that are members of the station from those created on the heap. Only the
// latter may end up among the spares, because deleteSparePorts() calls delete on them.
bool cMultiPlayerStation::isFixedPort(const cOPortBase* i_port) const
{
    return i_port == &m_filenamesPort || i_port == &m_endOfSnippetPort || i_port == &m_endOfFilePort
        || i_port == &m_endOfSeqPort;
}

void cMultiPlayerStation::initialize(const cMapObj& i_params)
{
    cDataSourceStation::initialize(i_params);
    connect(this, &cMultiPlayerStation::GUIHelperSignal, this, &cMultiPlayerStation::GUIHelperSlot,
            Qt::UniqueConnection);
    // Connected after the base call, so changes made to the list in there do not open files yet.
    // The explicit filenameChanged() below then does it once for the final list.
    m_fileList->connectChangedSignal(this, SLOT(filenameChanged()), true, Qt::UniqueConnection);
    getParams().getValue<QString>(m_cacheDir, QStringLiteral("cacheDir"));
    getParams().getValue<unsigned int>(m_cacheSize, QStringLiteral("cacheSize"));
    for (cOPortBase* port : getOutports())
        takeOverPort(port);
    // A single shot that updateSlider() starts again when it has finished, so a slow GUI never has
    // several refreshes queued up.
    m_sliderTimer.setSingleShot(true);
    connect(&m_sliderTimer, &QTimer::timeout, this, QOverload<>::of(&cMultiPlayerStation::updateSlider),
            Qt::UniqueConnection);
    m_sliderTimer.start(100);
    activate(true);
    filenameChanged();
    // filenameChanged() has just opened the scene, so the first start() must not open it a second
    // time.
    m_scenePending = false;
}

// Files a port under its type id as a spare. Null, the fixed member ports and ports already known
// as used or spare are ignored, so calling it repeatedly for the same port changes nothing and a
// used port cannot be listed as free.
void cMultiPlayerStation::takeOverPort(cOPortBase* i_port)
{
    if (!i_port || isFixedPort(i_port))
        return;
    const std::type_index type(i_port->getTypeID());
    if (m_portsInUse.value(type).contains(i_port) || m_sparePorts.value(type).contains(i_port))
        return;
    m_sparePorts[type].insert(i_port);
}

// The main player is null when the list was empty or the main file could not be opened, so the
// station then refuses to start.
bool cMultiPlayerStation::canStart()
{
    return m_mainPlayer != nullptr;
}

// The order matters: opening a pending scene deletes and replaces the players, so it has to be
// done before they are started and before the base class starts.
void cMultiPlayerStation::start(QFlags<EStartReason> i_reason)
{
    if (m_scenePending) {
        // An index outside the play list yields an empty scene, which leaves the station without
        // players instead of reading past the list.
        m_currentScene = m_sceneIndex >= 0 && m_sceneIndex < m_playList.size() ? m_playList[m_sceneIndex] : cSceneFile();
        prepareCollection(m_currentScene);
        applyCurrentCollection();
    }
    GUIHelperSlot();
    // Copied once more here, so the run begins with the members' present values even if one was
    // changed without a signal from its parameter node.
    m_loopingOn.store(m_looping);
    m_autojumpOn.store(m_autojump);
    m_allowSkipOn.store(m_allowSkip);
    for (cAbstractPlayer* player : playersCopy())
        player->start();
    cDataSourceStation::start(i_reason);
    enableAction("actionRepeat", false);
    enableAction("actionStationStepBackward", false);

    // The port name may have changed since the last start, so the old port is let go before a new
    // one is looked up.
    if (m_stepPort)
        disconnect(m_stepPort, &cOPortBase::aboutToFinish, this, &cMultiPlayerStation::stepPortAboutToFinish);
    m_stepPort = nullptr;
    // A finish left over from an earlier run must not release the first frame of this one.
    m_stepFlag.store(0);
    // The name has the form station.port with exactly one dot: "Detector.out" is looked up as
    // "Detector" and "out", whereas "a.b.c" gives three parts and leaves stepping off.
    const QStringList parts = m_stepPortName.split(QLatin1Char('.'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (!m_stepPortName.isEmpty() && parts.size() == 2 && getProject()) {
        m_stepPort = getProject()->findOutPort(parts[0], parts[1]);
        // Direct, because the producer spins on the flag: it has to be set in the thread that
        // finishes the port, without waiting for an event loop.
        if (m_stepPort)
            connect(m_stepPort, &cOPortBase::aboutToFinish, this, &cMultiPlayerStation::stepPortAboutToFinish,
                    Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    }
    // The base counts one cycle per createData; this source counts frames.
    addToCycleCounter(-1);
    addToCycleBase(-1);
    // -1 means that no frame was due yet; createDataHelper() replaces it with the first stamp,
    // which becomes the zero point of the pacing.
    m_firstStamp = -1;
}

void cMultiPlayerStation::postStart(QFlags<EStartReason> i_reason)
{
    // File names go out only when data starts anew. The temporary list is owned here and deleted
    // after both sends.
    if (i_reason.testFlag(StartReasonRestartData)) {
        cVectorObj* files = m_currentScene.collectionsToVectorObj();
        m_currentFileList->clear();
        m_currentFileList->merge(files, ObjMergeDefault);
        files->setMetaData(QStringLiteral("Collection"), new cDataValObj<QString>(m_currentScene.getFilename(), 0));
        m_filenamesPort.send(*files, cBufferStamp());
        m_filenamesPort.sendFinish(cBufferStamp());
        delete files;
    }
    if (m_currentFileList->getNumEntries() == 0) {
        cTracer::cerr << "No filename specified!";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    // Compares the whole flag set: a pure resume skips the meta data, but a resume combined with
    // another reason still sends it.
    if (i_reason == QFlags<EStartReason>(StartReasonResume))
        return;
    for (cAbstractPlayer* player : playersCopy())
        player->sendMetaData();
}

void cMultiPlayerStation::stop()
{
    // A reason already set, for example end of data from createData(), is kept; only a stop
    // without one counts as a pause.
    if (getStopReason() == StopReasonNone)
        setStopReason(StopReasonPause);
    cDataSourceStation::stop();
    {
        // Taking the mutex before notifying closes the gap between the sleeper's check of its
        // condition and its wait. Without it the wake-up could fall into that gap and the whole
        // delay would be slept.
        std::lock_guard<std::mutex> lock(m_sleepMutex);
        m_sleepCondition.notify_all();
    }
    enableAction("actionStationStepBackward", true, true);
    enableAction("actionRepeat", true);
}

void cMultiPlayerStation::enableChanged(bool i_on)
{
    activate(i_on);
    cDataSourceStation::enableChanged(i_on);
}

void cMultiPlayerStation::destroy()
{
    // The dock and the progress text forget the play list first: refreshing
    // them re-attaches the station, which then lets go for good.
    m_playList.clear();
    GUIHelperSlot();
    if (getProject())
        activate(false);
    deletePlayers();
    deleteSparePorts();
    cDataSourceStation::destroy();
}

void cMultiPlayerStation::deleteSparePorts()
{
    // A derived station's own member ports, taken over as spares, left the
    // node when they went with it: only the listed ones are still ours.
    const QList<cOPortBase*> listed = getOutports().values();
    for (QSet<cOPortBase*>& ports : m_sparePorts) {
        for (cOPortBase* port : ports) {
            if (!listed.contains(port))
                continue;
            // The port is cut from its channels and taken off the node before it is deleted, so
            // neither is left with a pointer to freed memory.
            port->removeChannels();
            removePort(port);
            delete port;
        }
    }
    m_sparePorts.clear();
}

// The map is emptied and the main player cleared before anything is deleted, so code reached from
// a player's destructor finds no half-deleted players here. The producer must not be running,
// since it keeps plain pointers to them.
void cMultiPlayerStation::deletePlayers()
{
    const PlayerMap players = m_players;
    m_players.clear();
    m_mainPlayer = nullptr;
    qDeleteAll(players);
}

void cMultiPlayerStation::stopPlayers()
{
    for (cAbstractPlayer* player : playersCopy())
        player->stop();
}

// Only channels whose "force" parameter is true are switched; the others keep their state.
void cMultiPlayerStation::enableForceChannels(cOPortBase* i_port, bool i_on)
{
    for (auto it = i_port->channelBegin(); it != i_port->channelEnd(); ++it) {
        bool force = false;
        (*it)->getParams().getValue<bool>(force, QStringLiteral("force"));
        if (force)
            (*it)->setEnabled(i_on);
    }
}

// -1 means that no file is open, as distinct from a player that reports 0 entries.
int cMultiPlayerStation::getNumFrames() const
{
    return m_mainPlayer ? int(m_mainPlayer->getNumFrames()) : -1;
}

QString cMultiPlayerStation::getCachedName(const QString& i_file) const
{
    return cacheHandlerInstance().getCachedName(i_file);
}

// The marker has no content; sending and finishing with a default stamp is the whole message.
void cMultiPlayerStation::sendMarker(cOPort<EmptyType>& i_port)
{
    i_port.send(EmptyType(), cBufferStamp());
    i_port.sendFinish(cBufferStamp());
}

void cMultiPlayerStation::sendEndOfSnipped()
{
    sendMarker(m_endOfSnippetPort);
}

// ---- producing --------------------------------------------------------------

bool cMultiPlayerStation::createData()
{
    // Runs one whole playback: the loop stays in here until m_done is set, be it by a stop, by the
    // end of the data or by the requested number of cycles. m_producing is 1 for exactly that
    // time, and filenameChanged() waits for it to drop.
    cThreadWatch watch;
    m_done = false;
    m_producing = 1;
    while (!m_done) {
        // While frozen the thread looks again ten times a second and does not hold the input
        // mutex, so positioning still gets through.
        if (isFrozen()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        std::unique_lock<std::recursive_mutex> lock(*getInputMutex());
        watch.start();
        const int sent = createDataHelper(lock);
        setExecutionTime(watch.elapsed());
        if (isStopRequested())
            m_done = true;
        // Zero means that the range is used up, the main player has no more stamps, or no player
        // sent in this round. An interrupted pacing can return zero too, but then a stop request
        // or m_done is set and this branch is skipped.
        if (sent == 0 && !m_done) {
            // Looping wins over jumping to the next file. Both arm a restart for when the project
            // has stopped and save the number of cycles for it; the last branch ends for good and
            // reports the end of the sequence.
            if (m_loopingOn.load()) {
                // This takes the input mutex a second time in the same thread, which works only
                // because the mutex is recursive.
                rewind();
                connectRestart();
                setStopReason(StopReasonUser);
                m_savedCycles = getCycles();
                m_done = true;
            } else if (m_sceneIndex + 1 < m_playList.size() && m_autojumpOn.load()) {
                connectRestart();
                prepareNextFile();
                setStopReason(StopReasonEndOfData);
                m_savedCycles = getCycles();
                m_done = true;
            } else {
                rewind();
                sendMarker(m_endOfSeqPort);
                emit endOfSequence();
                setStopReason(StopReasonUser);
                m_done = true;
            }
        }
        if (m_done)
            stopPlayers();
    }
    m_producing = 0;
    return false;
}

// Returns true if the full time has passed and false if the sleep was cut short. wait_for() yields
// the value of its condition, hence the negation; a spurious wake-up finds the condition false and
// goes on sleeping.
bool cMultiPlayerStation::pacingSleep(qint64 i_ns)
{
    const unsigned moves = m_moves.load();
    std::unique_lock<std::mutex> lock(m_sleepMutex);
    return !m_sleepCondition.wait_for(lock, std::chrono::nanoseconds(i_ns), [&] {
        return isStopRequested() || m_done.load() || m_moves.load() != moves;
    });
}

// Sends one round, meaning all players that share the smallest stamp, and returns how many of them
// sent. Zero ends the playback in createData(). io_lock must be held on entry and is held again on
// return, but it is released during a pacing sleep.
int cMultiPlayerStation::createDataHelper(std::unique_lock<std::recursive_mutex>& io_lock)
{
    for (;;) {
        // The main player decides about the end: once its stamp is negative nothing more is sent,
        // even if other players still have data.
        if (!m_mainPlayer || m_mainPlayer->getStamp() < 0)
            return 0;
        qint64 minimum = -1;
        for (cAbstractPlayer* player : m_players) {
            const qint64 stamp = player->getStamp();
            // Players with a negative stamp do not take part. With stamps of 40, -1 and 20 the
            // minimum is 20.
            if (stamp >= 0 && (minimum < 0 || stamp < minimum))
                minimum = stamp;
        }
        // The main player goes last, the others before it in reverse map
        // order. The list keeps its storage, so a round allocates nothing.
        m_due.clear();
        for (cAbstractPlayer* player : m_players)
            if (player != m_mainPlayer && player->getStamp() == minimum)
                m_due.push_back(player);
        std::reverse(m_due.begin(), m_due.end());
        if (m_mainPlayer->getStamp() == minimum)
            m_due.push_back(m_mainPlayer);
        int count = 0;
        bool restart = false;
        for (cAbstractPlayer* player : m_due) {
            if (m_firstStamp == -1)
                m_firstStamp = minimum;
            cProject* project = getProject();
            const qint64 clock = project ? project->getStamp() : kMaxStamp;
            // A clock at its end stands for "as fast as possible": no pacing,
            // and no lateness to skip.
            const qint64 delay = clock == kMaxStamp ? 0 : saturatingSub(saturatingSub(minimum, m_firstStamp), clock);
            if (delay > 0) {
                const unsigned moves = m_moves.load();
                // Sleeping without the input mutex lets a positioning from
                // the GUI through; it cuts the sleep short.
                io_lock.unlock();
                const bool slept = pacingSleep(delay);
                io_lock.lock();
                if (!slept) {
                    // The players were repositioned during the sleep, so the minimum and the due
                    // list are out of date. The round starts over instead of sending what was
                    // planned.
                    if (m_moves.load() != moves && !isStopRequested() && !m_done) {
                        restart = true;
                        break;
                    }
                    return count;
                }
            }
            qint64 stamp = 0;
            int frame = 0;
            if (player->sendData(stamp, frame)) {
                ++count;
                if (player == m_mainPlayer) {
                    // Only the main player drives the position shown, the cycle counter and the
                    // end of the range; the others just follow its time.
                    m_lastRelativeTime = stamp - m_mainPlayer->getStartTime();
                    m_lastFrame = frame;
                    m_dirty = 1;
                    addToCycleCounter(1);
                    // With a cycle limit above 0 the run ends after that many main frames, and
                    // since m_done is then set, createData() does not take it for the end of the
                    // data. A limit of 0 never matches here.
                    if ((getCycles() > 0 && getCycleCounter() - getCycleBase() == getCycles()) || isStopRequested()) {
                        m_done = true;
                        setStopReason(StopReasonPause);
                    } else if (m_stepPort) {
                        int one = 1;
                        // Waits until the step port has finished with the frame and takes the flag
                        // back to 0 in the same operation. A failed exchange overwrites one with
                        // the value found, so it has to be set to 1 again before the next try.
                        while (!m_stepFlag.compare_exchange_strong(one, 0) && !isStopRequested()) {
                            one = 1;
                            std::this_thread::yield();
                        }
                    }
                    // Frames count from 0 and the maximum is exclusive: in a range of 0 to 100,
                    // frame 99 gives 100 >= 100 and ends the data, although it has been sent.
                    // Widening first keeps the addition from overflowing an int.
                    if (qint64(m_lastFrame) + 1 >= m_frameRange.getMax()) {
                        // The player reports the end of its file before it is rewound.
                        m_mainPlayer->getStamp();
                        return 0;
                    }
                }
            }
            if (delay < 0 && m_allowSkipOn.load() && !m_done) {
                // Subtracting the negative delay adds the lateness: a next stamp of 5040 ms and a
                // delay of -400 ms give 5440 ms. All players are moved to the same target so that
                // they stay in step.
                const qint64 target = saturatingSub(player->getStamp(), delay);
                for (cAbstractPlayer* each : playersCopy())
                    each->setStamp(target);
            }
        }
        if (!restart)
            return count;
    }
}

// Goes back to the start of the chosen range, by frame or by time depending on the unit the range
// was given in.
void cMultiPlayerStation::rewind()
{
    if (m_framesMode)
        setStep(int(m_frameRange.getMin()), true);
    else
        setTime(m_timeRange.getMin(), true);
}

// Arms a single restart: the unique connection keeps repeated calls from adding up, and
// restartAfterNextFile() removes it again.
void cMultiPlayerStation::connectRestart()
{
    if (cProject* project = getProject())
        connect(project, &cProject::stopped, this, &cMultiPlayerStation::restartAfterNextFile, Qt::UniqueConnection);
}

// Positions the main player by frame and brings the others to the stamp it then reports. If it
// cannot be positioned by frame, setTime() does it for all players. Returns false without a main
// player, and then nothing is stopped either.
bool cMultiPlayerStation::setStep(int i_frame, bool i_invalidate)
{
    std::unique_lock<std::recursive_mutex> lock(*getInputMutex());
    if (!m_mainPlayer)
        return false;
    const bool positioned =
        i_invalidate ? m_mainPlayer->setFrame(i_frame) : m_mainPlayer->setFrameWithoutInvalidate(i_frame);
    bool result = true;
    if (positioned) {
        // The player is started only to learn the stamp of its new position and stopped again at
        // once.
        m_mainPlayer->start();
        const qint64 stamp = m_mainPlayer->getStamp();
        m_mainPlayer->stop();
        for (cAbstractPlayer* player : playersCopy())
            if (player != m_mainPlayer)
                player->setStamp(stamp);
    } else {
        const qint64 stamp = mediacore::saturatingAdd(mediacore::framesToNs(i_frame, m_mainPlayer->getDatarate()),
                                                      m_timeRange.getMin());
        // The mutex is recursive, so setTime() could be called with it held, but its own unlock
        // would then not free it before the project is stopped.
        lock.unlock();
        result = setTime(stamp, i_invalidate);
        lock.lock();
    }
    // Tells a sleeping producer that its plan is outdated. After setTime() the counter has gone up
    // twice, which does no harm, as only a difference is checked.
    ++m_moves;
    {
        std::lock_guard<std::mutex> sleepLock(m_sleepMutex);
        m_sleepCondition.notify_all();
    }
    lock.unlock();
    if (cProject* project = getProject())
        project->stopProject(EStopReasons(StopReasonUser));
    return result;
}

bool cMultiPlayerStation::setTime(qint64 i_stamp, bool i_invalidate)
{
    std::unique_lock<std::recursive_mutex> lock(*getInputMutex());
    bool result = true;
    for (cAbstractPlayer* player : playersCopy()) {
        // Evaluated before it is combined with the result, so one failing player does not keep the
        // remaining ones from being positioned. The return value is true only if all succeeded.
        const bool done = i_invalidate ? player->setStamp(i_stamp) : player->setStampWithoutInvalidate(i_stamp);
        result = result && done;
    }
    ++m_moves;
    {
        std::lock_guard<std::mutex> sleepLock(m_sleepMutex);
        m_sleepCondition.notify_all();
    }
    // Released before the project is stopped, so this call does not keep the producer from taking
    // the mutex while it winds down.
    lock.unlock();
    if (cProject* project = getProject())
        project->stopProject(EStopReasons(StopReasonUser));
    return result;
}

// Ends the running playback, goes back to the start of the range and starts again for a single
// cycle, which shows the first frame.
void cMultiPlayerStation::jump2Start()
{
    m_done = true;
    if (cProject* project = getProject())
        project->stopProject(EStopReasons(StopReasonUser));
    rewind();
    if (cProject* project = getProject())
        project->startProject(1);
}

// With frame 10 shown last it moves to 9 and plays one cycle; at frame 0 it stays there and shows
// it again.
void cMultiPlayerStation::doStepBackward()
{
    setStep(m_lastFrame > 0 ? m_lastFrame - 1 : 0, true);
    if (cProject* project = getProject())
        project->startProject(1);
}

void cMultiPlayerStation::repeatCycle()
{
    for (cAbstractPlayer* player : playersCopy())
        player->repeatCycle();
    if (cProject* project = getProject()) {
        project->stopProject(EStopReasons(StopReasonUser));
        project->startProject(1);
    }
}

// Called once the project has stopped, after connectRestart(). The saved cycle count makes the new
// run as long as the one that ended.
void cMultiPlayerStation::restartAfterNextFile()
{
    cProject* project = getProject();
    if (!project)
        return;
    disconnect(project, &cProject::stopped, this, &cMultiPlayerStation::restartAfterNextFile);
    // One request: a project that refuses it stays stopped instead of
    // being asked again for ever.
    project->startProject(m_savedCycles);
}

// May run in any thread that finishes the step port, so it only touches the atomic flag on which
// the producer waits.
void cMultiPlayerStation::stepPortAboutToFinish()
{
    m_stepFlag.store(1);
}

// ---- play list ----------------------------------------------------------------

void cMultiPlayerStation::filenameChanged()
{
    // Rebuilds the play list from m_fileList and opens its current scene. It must be called
    // neither from the producer nor with the input mutex held: the loop below waits for
    // createData() to return, which would then never happen.
    if (cProject* project = getProject())
        project->stopProject(EStopReasons(StopReasonEndOfData));
    // The queued stop cannot reach a producer while this thread waits, so the
    // producer is ended directly: done and the stop request end its pacing,
    // its players' waits end with their threads.
    m_done = true;
    if (m_producing.load() == 1) {
        cDataSourceStation::stop();
        {
            std::lock_guard<std::mutex> lock(m_sleepMutex);
            m_sleepCondition.notify_all();
        }
        stopPlayers();
        while (m_producing.load() == 1)
            std::this_thread::yield();
    }

    QStringList files;
    QList<cRange<qint64>> ranges;
    for (unsigned int i = 0; i < m_fileList->getNumEntries(); ++i) {
        QString file;
        m_fileList->getSubObject(i)->getValue<QString>(file);
        files << file;
        // An empty range of 0 to 0 stands for the whole file, see applyCurrentCollection().
        ranges << cRange<qint64>(0, 0);
    }
    m_fileList->connectChangedSignal(this, SLOT(filenameChanged()), true, Qt::UniqueConnection);
    s_callstack.clear();
    m_playList.clear();
    m_sceneIndex = 0;

    // Several names become one play-list entry that holds them all, so there is no next or
    // previous file to jump to. A single name can grow into a longer play list below.
    if (files.size() > 1) {
        for (QString& file : files) {
            const QString found = cFileSystem::getRuntimeFilename(file, QStringLiteral("videos"));
            if (!found.isEmpty())
                file = found;
        }
        m_playList << cSceneFile(files, QString(), ranges);
        prepareCollection(m_playList[0]);
        m_sceneIndex = 0;
        m_scenePending = true;
        applyCurrentCollection();
        return;
    }
    if (files.size() == 1) {
        QString file = files.first();
        const QString ext = cFileSystem::extractExtension(file);
        if (!cFileSystem::isAbsolutePath(file) && !QFileInfo::exists(file)) {
            // Only relative names that do not exist as given are searched for; a name that is not
            // found stays unchanged and is reported as unreadable further down.
            const QString found = cFileSystem::getRuntimeFilename(
                file, ext == QLatin1String(".seq") ? QStringLiteral("autotest") : QStringLiteral("videos"));
            if (!found.isEmpty())
                file = found;
        }
        if (cFileSystem::accessPath(file, cFileSystem::eRead)) {
            if (file.endsWith(QLatin1String(".seq"))) {
                cSceneFile::readSequenceFile(m_playList, file);
            } else {
                // One readable file brings in its neighbours: all files in its directory with the
                // same suffix join the play list, and the index is set to the chosen one.
                const QFileInfo info(file);
                const QString pattern =
                    info.absolutePath() + QDir::separator() + QStringLiteral("*.") + info.suffix();
                QList<QPair<QString, cRange<qint64>>> found = getFiles(pattern, cRange<qint64>(0, 0), false);
                QCollator natural;
                // Numbers in names are compared by value, so clip2 comes before clip10. Names that
                // compare equal keep the order of the directory, thanks to the stable sort.
                natural.setNumericMode(true);
                natural.setCaseSensitivity(Qt::CaseInsensitive);
                std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
                    return natural.compare(QString::fromLatin1(a.first.toLatin1()),
                                           QString::fromLatin1(b.first.toLatin1()))
                        < 0;
                });
                if (found.size() > 1) {
                    cTracer::cout << found.size() << " files have been added to the play list.";
                    cTracer::cout.endMessage(__FILE__, __LINE__);
                }
                for (const auto& entry : found)
                    m_playList << cSceneFile(entry.first, entry.first, cRange<qint64>(0, 0), QString());
                // A negative index, when the file is not in the list, turns into the first entry.
                m_sceneIndex = std::max(0, cSceneFile::indexOfSceneFile(m_playList, file));
            }
        } else if (file.contains(QLatin1Char('*'))) {
            const QList<QPair<QString, cRange<qint64>>> found = getFiles(file, cRange<qint64>(0, 0), false);
            cTracer::cout << "Adding files for user defined jumping: " << file;
            cTracer::cout.endMessage(__FILE__, __LINE__);
            for (const auto& entry : found)
                m_playList << cSceneFile(entry.first, entry.first, cRange<qint64>(0, 0), QString());
        } else {
            file = file.trimmed();
            if (!file.isEmpty())
                cTracer::cerr << "Multi player: " << file << " is not readable!";
            else
                cTracer::cerr << "Multi player: Only empty filename!";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
        // Fails for an empty play list, e.g. when the pattern matched nothing, and control then
        // falls through to the clean-up at the end.
        if (m_sceneIndex >= 0 && m_sceneIndex < m_playList.size()) {
            m_scenePending = true;
            prepareCollection(m_playList[m_sceneIndex]);
            applyCurrentCollection();
            return;
        }
    }
    // Nothing to play: the old players go too, so the station cannot start.
    deletePlayers();
    m_currentScene = cSceneFile();
    m_timeRange = cRange<qint64>(0, 0);
    m_frameRange = cRange<qint64>(0, 0);
}

void cMultiPlayerStation::oldFilenameChanged()
{
    QString file;
    m_filename->getValue<QString>(file);
    {
        // With its signals blocked, clearing the list does not run filenameChanged() for an empty
        // list, which would throw the players away. The new entry is set once the blocker is gone.
        const QSignalBlocker blocker(m_fileList);
        m_fileList->clear();
    }
    m_fileList->setSubObject(new cDataValObj<QString>(file, 0), 0, true);
}

// Wildcards work in the last path component only, as the directory part is taken literally. A name
// without an asterisk is not looked up and ends in the same message as a pattern without matches.
// The order is that of the directory, so callers sort if they need to.
QList<QPair<QString, cRange<qint64>>> cMultiPlayerStation::getFiles(const QString& i_pattern,
                                                                    const cRange<qint64>& i_range, bool i_recursive)
{
    QList<QPair<QString, cRange<qint64>>> result;
    if (i_pattern.contains(QLatin1Char('*'))) {
        QDirIterator it(cFileSystem::extractDirName(i_pattern),
                        QStringList{cFileSystem::extractFileName(i_pattern, true)}, QDir::Files,
                        i_recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (it.hasNext())
            result << qMakePair(it.next(), i_range);
    }
    if (result.isEmpty()) {
        cTracer::cerr << "No files found in: " << i_pattern;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    return result;
}

// Replaces all players by those of the given scene. The producer must be idle: filenameChanged()
// waits for it, and start() calls this before the base class starts. A file that cannot be opened
// is reported and left out, and the rest of the scene still plays.
void cMultiPlayerStation::prepareCollection(const cSceneFile& i_scene)
{
    m_scenePending = false;
    m_currentScene = i_scene;
    // A ".scene" of the play list is read only when it is about to play.
    if (!m_currentScene.isExpanded())
        m_currentScene.expandScene();
    deletePlayers();
    m_playerNames.clear();
    for (const cSceneFile::Collection& collection : m_currentScene.getCollections()) {
        if (collection.files.isEmpty() || m_players.contains(playerKey(collection.files.first())))
            continue;
        cAbstractPlayer* player = cPlayerFactory::create(collection.files, this);
        const QString prefix = collection.prefix.isEmpty() ? player->getPrefix() : collection.prefix;
        QString unique = prefix;
        // Makes names unique by a number: a second "cam" becomes "cam1", a third "cam2". The list
        // is kept even if m_autoPrefix is off, but the player then gets the plain prefix.
        for (int n = 1; m_playerNames.contains(unique); ++n)
            unique = prefix + QString::number(n);
        m_playerNames << unique;
        cMapObj config;
        config.merge(m_pluginConfig, ObjMergeFlags());
        config.merge(&collection.params, ObjMergeFlags());
        if (!player->init(m_autoPrefix ? unique : prefix, config)) {
            cTracer::cerr << "Unknown or invalid file: " << collection.files.first();
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            delete player;
            continue;
        }
        const QString key = collection.name.isEmpty() ? player->getFilename() : collection.name;
        // Two collections can end up with the same key; the later one replaces the earlier, whose
        // player would leak without this. Deleting null is allowed.
        delete m_players.value(playerKey(key), nullptr);
        m_players.insert(playerKey(key), player);
        const double seconds = double(player->getDuration()) * cDataflowTime::NanoSeconds::toSeconds;
        cTracer::cout << "Opened file " << key;
        if (player->getNumFrames() == 1)
            cTracer::cout << ": 1 frame.";
        else if (player->getNumFrames() != 0)
            cTracer::cout << ": " << seconds << "s. " << player->getNumFrames() << " entries. (" << player->getDatarate()
                          << " entries per second)";
        else if (player->getDatarate() > 0)
            cTracer::cout << ": " << seconds << "s. " << "(" << player->getDatarate() << " entries per second)";
        else
            cTracer::cout << ": " << seconds << " s.";
        cTracer::cout.endMessage(__FILE__, __LINE__);
    }
    m_fileList->connectChangedSignal(this, SLOT(filenameChanged()), true, Qt::UniqueConnection);
}

// Picks the main player, turns the scene's range into both frames and nanoseconds, hands it to the
// players and moves them to its start. Without a main player both ranges become 0 to 0 and the
// station cannot start.
void cMultiPlayerStation::applyCurrentCollection()
{
    qint64 t0 = 0, t1 = 0, f0 = 0, f1 = 0;
    cAbstractPlayer* main = nullptr;
    if (!m_players.isEmpty()) {
        // Players are stored under their collection's name, and a continuous
        // sequence names its collection after itself, not after its first file.
        const QList<cSceneFile::Collection>& collections = m_currentScene.getCollections();
        const QString mainKey = !collections.isEmpty() && !collections.first().name.isEmpty()
            ? collections.first().name
            : m_currentScene.getMainFilename();
        main = m_players.value(playerKey(mainKey), nullptr);
        m_mainPlayer = main;
    }
    if (main) {
        QString unit;
        const cRange<qint64> given = m_currentScene.getRange(unit);
        f0 = given.getMin();
        f1 = given.getMax();
        const qint64 duration = qint64(main->getDuration());
        const qint64 frames = main->getNumFrames();
        const double rate = main->getDatarate();
        // An unusable rate is replaced by 0, so the conversions below give frame 0 instead of a
        // meaningless number.
        const double perSecond = mediacore::isUsableRate(rate) ? rate : 0.0;
        // Despite the unit "s" the values are nanoseconds here: they are compared with the
        // duration and scaled by 1e-9. At 25 entries per second, 2000000000 becomes frame 50.
        if (unit == QLatin1String("s")) {
            t0 = f0;
            t1 = f1;
            f0 = f1 = 0;
            m_framesMode = false;
            if (!(t1 != t0 && t1 < duration)) {
                if (t0 != 0 || t1 != 0) {
                    cTracer::cerr << "Invalid range detected: " << t0 << ":" << t1;
                    cTracer::cerr.endMessage(__FILE__, __LINE__);
                }
                t0 = 0;
                t1 = duration;
            }
            f1 = t1 == duration ? frames : mediacore::saturatingCast<qint64>(perSecond * double(t1) * 1e-9);
            f0 = mediacore::saturatingCast<qint64>(perSecond * double(t0) * 1e-9);
            if (f1 < f0)
                std::swap(f0, f1);
        } else {
            m_framesMode = true;
            // An empty range or one that reaches the end or beyond is replaced by the whole file,
            // and only 0:0 passes without a message. With 100 frames, 10:150 is reported and
            // becomes 0:100.
            if (!(f1 != f0 && f1 < frames)) {
                if (f0 != 0 || f1 != 0) {
                    cTracer::cerr << "Invalid range detected: " << f0 << ":" << f1;
                    cTracer::cerr.endMessage(__FILE__, __LINE__);
                }
                f0 = 0;
                f1 = frames;
            }
            // A range up to the last frame takes the player's own duration, so its end does not
            // depend on the frame rate.
            t1 = f1 == frames ? duration : mediacore::framesToNs(double(f1), rate);
            t1 = mediacore::saturatingAdd(t1, main->getStartTime());
        }
        t0 = mediacore::saturatingAdd(mediacore::framesToNs(double(f0), rate), main->getStartTime());
        if (t1 < t0)
            std::swap(t0, t1);
    }
    m_timeRange = cRange<qint64>(t0, t1);
    m_frameRange = cRange<qint64>(f0, f1);
    // Frame numbers belong to the main player; the others are limited by time alone and get 0 to 0
    // as their frame range.
    for (cAbstractPlayer* player : playersCopy())
        player->setRange(m_timeRange, player == main ? m_frameRange : cRange<qint64>(0, 0));
    if (m_framesMode)
        setStep(int(f0), true);
    else
        setTime(t0, true);
    if (main) {
        // Sets the position for the slider right away, since no frame may be sent until the next
        // start.
        m_lastRelativeTime = t0 - main->getStartTime();
        m_lastFrame = int(f0);
    }
    m_dirty = 1;
    emit GUIHelperSignal();
}

// Moves the index by i_step and marks the scene as pending; the players stay as they are until
// start() opens the new files. In a list of three at index 2, a step of 1 leads to 3, so the end
// of the sequence is announced and the index stays at 2.
bool cMultiPlayerStation::leaveScene(int i_step)
{
    const int next = m_sceneIndex + i_step;
    if (next < 0 || next >= m_playList.size()) {
        sendMarker(m_endOfSeqPort);
        emit endOfSequence();
        return false;
    }
    sendMarker(m_endOfSnippetPort);
    sendMarker(m_endOfFilePort);
    emit endOfFile();
    m_sceneIndex = next;
    m_scenePending = true;
    return true;
}

void cMultiPlayerStation::prepareNextFile()
{
    leaveScene(1);
}

void cMultiPlayerStation::preparePrevFile()
{
    // Restarting is armed only if the project is playing; otherwise the new scene waits for the
    // user to start.
    if (leaveScene(-1) && getProject() && getProject()->isPlaying()) {
        connectRestart();
        m_savedCycles = getCycles();
    }
}

// ---- controls that come with the play-list and GUI parts ----------------------

void cMultiPlayerStation::updateSlider()
{
    // The producer only marks the position dirty; the slider follows it
    // here, at most ten times a second.
    if (m_dirty.load() && m_mainPlayer) {
        playerGuiInstance().setSliderPosition(m_lastFrame, m_lastRelativeTime);
        m_dirty = 0;
    }
    // Started again even if nothing was dirty, as this is the only thing that keeps the refresh
    // going.
    m_sliderTimer.start(100);
}

void cMultiPlayerStation::toggleLooping()
{
    // Through the parameter node, so that its view and the producer's copy
    // follow.
    const QAction* cyclic = cMainWindow::instance().getAction(QStringLiteral("actionCyclic"));
    // If the main window has no such action, the current value is simply inverted.
    getParams().writeObjValue<bool>(cyclic ? cyclic->isChecked() : !m_looping, QStringLiteral("looping"));
}

// Brings slider, progress text and play-list view in line with the station. Also called directly
// by start() and destroy(), and it must cope with an empty list and without a main player.
void cMultiPlayerStation::GUIHelperSlot()
{
    cPlayerGUI& gui = playerGuiInstance();
    if (m_mainPlayer)
        gui.setSliderRange(m_frameRange, m_mainPlayer->getStartTime());
    // An empty play list has no "1 of 0".
    cMainWindow::instance().setProgress1Text(
        m_playList.isEmpty() ? QString()
                             : QStringLiteral("%1 of %2 files").arg(m_sceneIndex + 1).arg(m_playList.size()));
    gui.setSequence(m_playList, m_sceneIndex);
    // The index may have moved, so the next and previous actions have to be enabled or disabled
    // anew.
    activate(isEnabled());
}

// Attaches the station to the main window's actions or lets go of them. It is called again and
// again, by each GUI refresh among others, so attaching twice must have no effect.
void cMultiPlayerStation::activate(bool i_on)
{
    struct Row
    {
        const char* name;
        void (cMultiPlayerStation::*slot)();
        bool enabled;
        bool checkable;
    };
    // With one file both are false; with three files at index 1 both are true.
    const bool hasNext = m_sceneIndex + 1 < m_playList.size();
    const bool hasPrev = m_sceneIndex > 0;
    const Row rows[] = {
        {"actionJumpNextFile", &cMultiPlayerStation::nextFileAction, hasNext, false},
        {"actionCyclic", &cMultiPlayerStation::toggleLooping, true, true},
        {"actionRepeat", &cMultiPlayerStation::repeatCycle, true, false},
        {"actionJumpPrevFile", &cMultiPlayerStation::prevFileAction, hasPrev, false},
        {"actionFileBegin", &cMultiPlayerStation::jump2Start, true, false},
        {"actionStationStepBackward", &cMultiPlayerStation::doStepBackward, true, true},
        {"actionPlayerExportScene", &cMultiPlayerStation::exportScene, true, false},
    };
    cMainWindow& shell = cMainWindow::instance();
    for (const Row& row : rows) {
        // The shell reports a missing action once; its row is left out.
        QAction* action = shell.getAction(QLatin1String(row.name));
        if (!action)
            continue;
        if (!i_on) {
            action->setEnabled(false);
            // Removes only this station's connection; others made to the same action remain.
            disconnect(action, &QAction::triggered, this, row.slot);
            continue;
        }
        action->setEnabled(row.enabled);
        if (row.checkable)
            action->setCheckable(true);
        // setChecked() does not emit triggered, so showing the present state does not call
        // toggleLooping().
        if (row.slot == &cMultiPlayerStation::toggleLooping)
            action->setChecked(m_looping);
        // Without the unique connection each refresh would add one more call of the slot per
        // click.
        connect(action, &QAction::triggered, this, row.slot, Qt::UniqueConnection);
    }
    playerGuiInstance().setStation(i_on ? this : nullptr);
}

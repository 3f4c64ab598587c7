/*
 * Pairs each image with the messages and byte arrays stamped up to it and keeps, forwards or drops
 * the resulting packets. The inputs' functions only queue copies and record how far their input
 * has come; the image's function does all closing, so a waiting image is looked at again when a
 * later image arrives. A closed packet enters m_packets, and the active mode and the recording
 * flag decide whether it is written out, emptied or trimmed by age. When a recording starts, the
 * stored packets move to m_writing and a thread sends them on the same outputs that live packets
 * use. That thread is therefore joined before the station stops, restarts other than by a resume,
 * or goes away.
 */
#include "cCacheStation.h"

#include "basecore/TimeoutEvent.h"
#include "basecore/cDataValObj.h"
#include "basecore/cEventManager.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"
#include "flowcore/cAbstractRecorderStation.h"
#include "flowcore/cProject.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QDateTime>
#include <QMetaEnum>

#include <algorithm>
#include <limits>

namespace {

const unsigned int kPool = 1000000;
const QString kMode = QStringLiteral("mode");

// Moves the entries not later than i_stamp from the queue to the list, both
// in queue order; the queue keeps its storage.
template <typename T>
void moveUpTo(std::vector<cCacheStation::Entry<T>>& io_queue, qint64 i_stamp,
              std::vector<cCacheStation::Entry<T>>& io_list)
{
    // kept counts the entries that stay and is also the slot for the next one. With stamps 5, 12,
    // 7 and i_stamp 10, the entries 5 and 7 go to the list, 12 moves to slot 0, and the erase cuts
    // the queue after one entry. The test kept != i avoids moving an entry onto itself.
    size_t kept = 0;
    for (size_t i = 0; i < io_queue.size(); ++i) {
        if (io_queue[i].stamp <= i_stamp)
            io_list.push_back(std::move(io_queue[i]));
        else if (kept != i)
            io_queue[kept++] = std::move(io_queue[i]);
        else
            ++kept;
    }
    io_queue.erase(io_queue.begin() + qint64(kept), io_queue.end());
}

template <typename T>
[[gnu::noinline, gnu::cold]] void dropEveryUpTo(std::vector<cCacheStation::Entry<T>>& io_queue, qint64 i_stamp)
{
    io_queue.erase(std::remove_if(io_queue.begin(), io_queue.end(),
                                  [i_stamp](const cCacheStation::Entry<T>& i_entry) { return i_entry.stamp <= i_stamp; }),
                   io_queue.end());
}

// Drops the entries not later than i_stamp, the rest keep their order.
// This runs for every queue on every image: an empty queue or one entry
// inline, a longer queue out of line, so that the image's path stays short.
template <typename T>
inline void dropUpTo(std::vector<cCacheStation::Entry<T>>& io_queue, qint64 i_stamp)
{
    if (io_queue.empty())
        return;
    if (io_queue.begin() + 1 == io_queue.end()) {
        if (io_queue.front().stamp <= i_stamp)
            io_queue.pop_back();
        return;
    }
    dropEveryUpTo(io_queue, i_stamp);
}

// An input's state for the caught-up check: a sender's stamp, or for an
// input without a sender (-2) a stamp no image passes.
inline qint64 stateOf(qint64 i_stamp)
{
    // A sender that has not delivered yet has -1, which stays -1 and holds back every image
    // stamped 0 or later.
    return i_stamp < -1 ? std::numeric_limits<qint64>::max() : i_stamp;
}

template <typename T>
inline qint64 spanOf(const std::vector<cCacheStation::Entry<T>>& i_queue)
{
    // The span runs from the first to the last entry in queue order; the stamps between them are
    // not looked at.
    return i_queue.size() < 2 ? 0 : i_queue.back().stamp - i_queue.front().stamp;
}

// Sends a list with its own stamps; the finish never goes back behind what
// the output has finished already.
template <typename T>
void sendList(cOPort<T>& io_port, const std::vector<cCacheStation::Entry<T>>& i_list)
{
    // An empty list still sends a finish. If the output has finished 70 and the list holds 50 and
    // 60, both are sent and the finish stays at 70.
    qint64 last = std::max<qint64>(0, io_port.getLastSentFinishStamp());
    for (const auto& entry : i_list) {
        io_port.send(entry.value, cBufferStamp(entry.stamp));
        last = std::max(last, entry.stamp);
    }
    io_port.sendFinish(cBufferStamp(last));
}

// The queue's first entry goes; most often it is the only one.
template <typename T>
inline void popFront(std::vector<cCacheStation::Entry<T>>& io_queue)
{
    if (io_queue.begin() + 1 == io_queue.end())
        io_queue.pop_back();
    else
        io_queue.erase(io_queue.begin());
}

template <typename T>
void clearLists(std::array<std::vector<cCacheStation::Entry<T>>, cCacheStation::Inputs>& io_lists)
{
    for (auto& list : io_lists)
        list.clear();
}

} // namespace

cCacheStation::cCacheStation()
{
    static_assert(Inputs == 4, "one processing function per input");
    using MessageFunction = void (cCacheStation::*)(cBufferT<cMsg>*);
    using DataFunction = void (cCacheStation::*)(cBufferT<QByteArray>*);
    // The template argument must be a compile-time constant, so these tables turn the loop index
    // below into the matching instance.
    static const MessageFunction messageFunctions[Inputs] = {
        &cCacheStation::processMessageAt<0>, &cCacheStation::processMessageAt<1>,
        &cCacheStation::processMessageAt<2>, &cCacheStation::processMessageAt<3>};
    static const DataFunction dataFunctions[Inputs] = {&cCacheStation::processDataAt<0>, &cCacheStation::processDataAt<1>,
                                                       &cCacheStation::processDataAt<2>, &cCacheStation::processDataAt<3>};
    m_status.reset(new cOPort<QString>(this, QStringLiteral("status"), 50000));
    cIPortSpec image(QStringLiteral("img0"));
    image.id = 0;
    m_imageGroup.reset(new cPortGroup<cImg>(this, &cCacheStation::processImage, image));
    m_imageGroup->registerOutPorts({});
    m_imageOut.reset(new cOPort<cImg>(this, QStringLiteral("img0"), kPool));
    for (int i = 0; i < Inputs; ++i) {
        cIPortSpec spec(QStringLiteral("msg%1").arg(i));
        spec.id = i;
        m_messageGroups[size_t(i)].reset(new cPortGroup<cMsg>(this, messageFunctions[i], spec));
        m_messageGroups[size_t(i)]->registerOutPorts({});
        // The output takes its name from the input's spec, so msg0 comes in and goes out under one
        // name; the byte arrays do the same.
        m_messageOuts[size_t(i)].reset(new cOPort<cMsg>(this, spec.name, kPool));
    }
    for (int i = 0; i < Inputs; ++i) {
        cIPortSpec spec(QStringLiteral("data%1").arg(i));
        spec.id = i;
        m_dataGroups[size_t(i)].reset(new cPortGroup<QByteArray>(this, dataFunctions[i], spec));
        m_dataGroups[size_t(i)]->registerOutPorts({});
        m_dataOuts[size_t(i)].reset(new cOPort<QByteArray>(this, spec.name, kPool));
    }

    // Until start() has looked at the ports, every input counts as having no sender.
    m_inputStates.fill(stateOf(-2));
    getParams()[QStringLiteral("cacheSize")].setRefData(m_cacheSize, cObj::ObjFlagNone);
    getParams()[QStringLiteral("maxDuration")].setRefData(m_maxDuration, cObj::ObjFlagNone);
    getParams()[kMode].setRefData(m_mode, cObj::ObjFlagNone);
    getParams()[QStringLiteral("maxAllowedTimeDiff")].setRefData(m_maxAllowedTimeDiff, cObj::ObjFlagNone);
    // These texts must equal the enumerator names of Mode, because modeOf() looks the chosen text
    // up by name.
    const QStringList modes{QStringLiteral("Streaming"), QStringLiteral("Cache"), QStringLiteral("Mix")};
    getParams().getSubObject(kMode)->setEnumeration(new cDataValObj<QStringList>(modes, 0));
}

cCacheStation::~cCacheStation()
{
    // The writer sends on this station's outputs.
    joinWriter();
}

void cCacheStation::initialize(const cMapObj& i_params)
{
    cStation::initialize(i_params);
    if (cProject* project = getProject()) {
        // The unique connection keeps a repeated initialize() from making the slots run twice for
        // one signal.
        connect(project, &cProject::recordingStarted, this, &cCacheStation::recordingStarted, Qt::UniqueConnection);
        connect(project, &cProject::recordingStopped, this, &cCacheStation::recordingStopped, Qt::UniqueConnection);
    }
}

bool cCacheStation::canStart()
{
    bool direct = false;
    // A missing entry counts as disabled, and so does one whose value can't be read as bool:
    // direct is set back in case the failed read changed it.
    if (const cObj* entry = cReg::instance().getData(QStringLiteral("globals/dataflow/directRecording")))
        if (!entry->getValue<bool>(direct))
            direct = false;
    if (!direct) {
        cTracer::cerr << "Direct recording is currently disabled. Please turn on this feature to use sink/cache.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    return direct;
}

cCacheStation::Mode cCacheStation::modeOf(const QString& i_text, bool* o_known) const
{
    bool known = false;
    // The lookup is case-sensitive and yields -1 for an unknown name, so the value is cast to Mode
    // only when known is true.
    const int value = QMetaEnum::fromType<Mode>().keyToValue(i_text.toLatin1().constData(), &known);
    if (o_known)
        *o_known = known;
    return known ? Mode(value) : Cache;
}

void cCacheStation::start(QFlags<EStartReason> i_reason)
{
    cStation::start(i_reason);
    // A resume keeps the queues, the store and the input states, so waiting images can still get
    // their entries. Any other start begins empty, after the writer of an earlier run has ended.
    if (i_reason != QFlags<EStartReason>(StartReasonResume)) {
        joinWriter();
        std::lock_guard<std::recursive_mutex> lock(*getInputMutex());
        m_imageQueue.clear();
        for (auto& queue : m_messageQueues)
            queue.clear();
        for (auto& queue : m_dataQueues)
            queue.clear();
        // Both summaries describe the queues just cleared, so they are reset together with them.
        m_spanning = 0;
        m_bytesQueued = false;
        emptyStore();
        for (int i = 0; i < Inputs; ++i) {
            // An input with a sender starts at -1 and holds images back until its first cycle; one
            // without a sender never does. Without this distinction an unconnected input would
            // keep every image waiting.
            m_inputStates[size_t(i)] = stateOf(m_messageGroups[size_t(i)]->getPort<0>().receivesData() ? -1 : -2);
            m_inputStates[size_t(Inputs + i)] = stateOf(m_dataGroups[size_t(i)]->getPort<0>().receivesData() ? -1 : -2);
        }
    }
    // The list is rebuilt on every start, a resume included, from the receivers connected directly
    // to the outputs. It holds plain pointers that the station does not own.
    m_recorders.clear();
    for (auto out = outportsBegin(); out != outportsEnd(); ++out)
        for (const cOPortBase::Receiver& receiver : (*out)->getReceiver()) {
            auto* recorder = receiver.first ? dynamic_cast<cAbstractRecorderStation*>(receiver.first->getNode()) : nullptr;
            // A recorder on several outputs is split once.
            if (recorder && std::find(m_recorders.begin(), m_recorders.end(), recorder) == m_recorders.end())
                m_recorders.push_back(recorder);
        }
    getParams().getSubObject(kMode)->setFlag(cObj::ObjFlagActive, true);
    bool known = false;
    // The mode text is read once here; packet handling goes by m_activeMode until the next start.
    m_activeMode = modeOf(m_mode, &known);
    if (!known) {
        // Another mode would let the store grow without bound.
        cTracer::cerr << getPathName() << ": unknown mode " << m_mode << ", the station caches as in mode Cache.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
}

void cCacheStation::stop()
{
    // The writer has to end before the base class stops the station, as it may still be sending.
    joinWriter();
    cStation::stop();
    getParams().getSubObject(kMode)->setFlag(cObj::ObjFlagActive, false);
}

void cCacheStation::destroy()
{
    // Joins on its own account, so destroy() does not depend on a stop() before it.
    joinWriter();
    cStation::destroy();
}

int cCacheStation::getPacketCount() const
{
    // The input mutex guards m_packets against the image cycle. Packets already handed to the
    // writer in m_writing are not counted.
    std::lock_guard<std::recursive_mutex> lock(*getInputMutex());
    return int(m_packets.size());
}

void cCacheStation::joinWriter()
{
    // A thread that was never started or is already joined is not joinable, so this can be called
    // any number of times. A std::thread that is still joinable ends the program when it is
    // destroyed or assigned to, even if its function has returned.
    if (m_writer.joinable())
        m_writer.join();
}

void cCacheStation::recordingStopped()
{
    // Only the flag changes: the next closed packet acts on it, and a write-out already running is
    // not cut short.
    m_recording.store(false);
}

void cCacheStation::recordingStarted()
{
    std::lock_guard<std::recursive_mutex> lock(*getInputMutex());
    // -1 means that the next packet sent sets the start for "maxDuration".
    m_splitStart = -1;
    if (m_packets.empty()) {
        m_recording.store(true);
        return;
    }
    // With packets in the store, the duration counts from the oldest of them, not from the moment
    // the recording starts.
    m_splitStart = m_packets.front().stamp;
    if (m_activeMode == Streaming) {
        m_recording.store(true);
        return;
    }
    // One write-out at a time; the next image cycles keep what arrives.
    if (m_writerBusy.load())
        return;
    if (QAction* action = cMainWindow::instance().getAction(QStringLiteral("actionStartRecording"))) {
        // Only a button that was enabled is taken, and m_buttonTaken remembers it, so that
        // writeOutEnded() does not enable one that was already off.
        if (action->isEnabled()) {
            action->setEnabled(false);
            // The connection type stays automatic, so a signal emitted on the writer's thread is
            // queued to the action's own thread.
            connect(this, &cCacheStation::enableRecordButton, action, &QAction::setEnabled, Qt::UniqueConnection);
            m_buttonTaken.store(true);
        }
    }
    // An idle writer may have finished without being joined, and m_writer can't take a new thread
    // before that.
    joinWriter();
    m_writing = std::move(m_packets);
    m_packets.clear();
    // The flag is set before the thread exists; set afterwards, it could overwrite the false of a
    // short write-out and stay true for good.
    m_writerBusy.store(true);
    m_writer = std::thread([this] {
        writeOut(m_writing);
        // m_writing is emptied before writeOutEnded() clears the busy flag, because from then on
        // another recording may fill it.
        m_writing.clear();
        writeOutEnded();
    });
}

// The tests the station makes on every image, inline before their use.

inline bool cCacheStation::inputsCaughtUp(qint64 i_stamp) const
{
    // A tree of minima by value (std::min's references would pick
    // addresses first, then load).
    static_assert(std::tuple_size<decltype(m_inputStates)>::value == 8, "four message and four byte-array inputs");
    const auto least = [](qint64 i_a, qint64 i_b) { return i_a < i_b ? i_a : i_b; };
    const qint64* states = m_inputStates.data();
    const qint64 low = least(least(states[0], states[2]), least(states[4], states[6]));
    const qint64 high = least(least(states[1], states[3]), least(states[5], states[7]));
    // The slowest input decides, and reaching the stamp is enough: with states 120 and 100 and the
    // rest without a sender, an image at 100 is ready and one at 101 waits.
    return least(low, high) >= i_stamp;
}

// requestsData asks the station's and every parent's enabled flag first;
// an output without receivers or audit answers no at once.
inline bool cCacheStation::statusWanted() const
{
    return (m_status->isConnected() || m_status->isAudit()) && m_status->requestsData();
}

// Streaming without a recording keeps nothing: a packet's image and the
// entries up to it are dropped where they wait, without the trip through the
// store that would empty it a moment later.
inline bool cCacheStation::keepsNothing() const
{
    // Every condition rules out a use for the packet: a mode that stores, a running recording,
    // packets still in the store that closePacket() has to deal with, or a status text that is
    // computed from the store.
    return m_activeMode == Streaming && !m_recording.load() && m_packets.empty() && !statusWanted();
}

inline void cCacheStation::dropPacket(qint64 i_stamp)
{
    // The m_spanning bits are left as they are even when a queue shrinks here; dropChecks()
    // corrects them later.
    for (Queue<cMsg>& queue : m_messageQueues)
        dropUpTo(queue, i_stamp);
    if (!m_bytesQueued)
        return;
    // All four queues are visited even when one still holds entries, since each has to lose its
    // old ones; left only gathers whether the flag must stay set.
    bool left = false;
    for (Queue<QByteArray>& queue : m_dataQueues) {
        dropUpTo(queue, i_stamp);
        left = left || !queue.empty();
    }
    m_bytesQueued = left;
}

// Kept short and in one piece: it runs for every image.
inline void cCacheStation::closeCaughtUp()
{
    // Stops at the first image that still waits, so packets close in queue order. keepsNothing()
    // is asked anew on each pass because the recording flag can change in between.
    while (!m_imageQueue.empty() && inputsCaughtUp(m_imageQueue.front().stamp)) {
        if (keepsNothing()) {
            // The stamp is copied because the entry is gone after popFront().
            const qint64 stamp = m_imageQueue.front().stamp;
            popFront(m_imageQueue);
            dropPacket(stamp);
        } else {
            closePacket();
        }
    }
}

void cCacheStation::processImage(int)
{
    cBufferT<cImg>* buffer = m_imageGroup->getBuffer<0>();
    if (!buffer)
        return;
    const qint64 stamp = buffer->getStamp().getStamp();
    // Stamps are in nanoseconds and the parameter in milliseconds: the default 1000 gives
    // 1000000000, one second. The cast comes first because from 2148 on the product no longer fits
    // an int.
    const qint64 limit = qint64(m_maxAllowedTimeDiff) * 1000000;
    // With the default limit, a first image at 0 and a new one at 1200000000 lead here: the new
    // one joins, the span is too long, and dropChecks() empties the whole image queue.
    if (__builtin_expect(limit < 0 || (!m_imageQueue.empty() && stamp - m_imageQueue.front().stamp > limit), 0)) {
        // The image queue is dropped with this image in it (a negative
        // limit drops every queue, even an empty one).
        if (m_imageQueue.empty() && keepsNothing() && inputsCaughtUp(stamp)) {
            dropChecks();
            dropPacket(stamp);
            return;
        }
        m_imageQueue.emplace_back(buffer->getValue(), stamp);
        dropChecks();
        closeCaughtUp();
        return;
    }
    // The image queue spans no more than allowed, with this image or
    // without: the other queues are checked as if it had joined, and the
    // images before it close as they would ahead of it.
    if (m_spanning != 0)
        dropChecks();
    if (!m_imageQueue.empty()) {
        // Earlier images get their packets first; otherwise the store would no longer be in image
        // order.
        closeCaughtUp();
        if (!m_imageQueue.empty()) {
            // An image before this one still waits, so this one does too.
            m_imageQueue.emplace_back(buffer->getValue(), stamp);
            return;
        }
    }
    if (!inputsCaughtUp(stamp)) {
        m_imageQueue.emplace_back(buffer->getValue(), stamp);
        return;
    }
    if (keepsNothing()) {
        // Its packet would close at once and be dropped.
        dropPacket(stamp);
        return;
    }
    m_imageQueue.emplace_back(buffer->getValue(), stamp);
    closePacket();
}

template <typename T>
inline void cCacheStation::queueEntry(Queue<T>& io_queue, unsigned int i_bit, const T& i_value, qint64 i_stamp)
{
    // Asked before the entry is added: a queue that already holds one will hold two and can span
    // something.
    if (!io_queue.empty())
        m_spanning |= i_bit;
    io_queue.emplace_back(i_value, i_stamp);
}

inline void cCacheStation::processMessage(int i_input, cBufferT<cMsg>* i_buffer)
{
    // The state first: less to keep across the copy's call.
    m_inputStates[size_t(i_input)] = stateOf(m_messageGroups[size_t(i_input)]->getStamp().getStamp());
    queueEntry(m_messageQueues[size_t(i_input)], 1u << i_input, i_buffer->getValue(), i_buffer->getStamp().getStamp());
}

inline void cCacheStation::processData(int i_input, cBufferT<QByteArray>* i_buffer)
{
    m_bytesQueued = true;
    // Byte arrays use the bits above the messages: input 2 has bit 6, the value 64.
    queueEntry(m_dataQueues[size_t(i_input)], 1u << (Inputs + i_input), i_buffer->getValue(),
               i_buffer->getStamp().getStamp());
    m_inputStates[size_t(Inputs + i_input)] = stateOf(m_dataGroups[size_t(i_input)]->getStamp().getStamp());
}

template <int I>
void cCacheStation::processMessageAt(cBufferT<cMsg>* i_buffer)
{
    processMessage(I, i_buffer);
}

template <int I>
void cCacheStation::processDataAt(cBufferT<QByteArray>* i_buffer)
{
    processData(I, i_buffer);
}

template <typename T>
inline bool cCacheStation::dropIfTooLong(Queue<T>& io_queue, int i_input, const char* i_type)
{
    const qint64 span = spanOf(io_queue);
    // A span equal to the limit is still allowed. A negative limit makes even the span 0 of an
    // empty queue too long.
    if (span <= qint64(m_maxAllowedTimeDiff) * 1000000)
        return false;
    dropQueue(io_queue, span, i_input, i_type);
    return true;
}

template <typename T>
void cCacheStation::dropQueue(Queue<T>& io_queue, qint64 i_span, int i_input, const char* i_type)
{
    // The whole queue goes, not just its oldest entries. The span comes in as an argument because
    // it can't be computed after this.
    io_queue.clear();
    cEventManager::postEvent(new orvellane::events::TimeoutEvent(getPathName(), quint32(i_span & 0xFFFFFFFF), 0), 0);
    cTracer::cerr << "Max allowed time difference reached. Dropped data at port " << i_input << " with " << i_type
                  << ".";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

// A queue of fewer than two entries spans nothing, so only the queues with
// their m_spanning bit are looked at, lowest input first as before.
void cCacheStation::dropChecks()
{
    // The image queue's result is not used: a drop here does not keep the other queues from being
    // checked.
    dropIfTooLong(m_imageQueue, 0, "cImg");
    if (m_spanning == 0)
        return;
    dropFirstTooLong(m_messageQueues, 0, "cMsg");
    dropFirstTooLong(m_dataQueues, Inputs, "QByteArray");
}

template <typename T>
void cCacheStation::dropFirstTooLong(std::array<Queue<T>, Inputs>& io_queues, int i_firstBit, const char* i_type)
{
    // At most one queue of a kind is dropped per call. The queues after it keep their bits, so the
    // next check finds them again.
    for (int i = 0; i < Inputs; ++i) {
        const unsigned int bit = 1u << (i_firstBit + i);
        if (!(m_spanning & bit))
            continue;
        Queue<T>& queue = io_queues[size_t(i)];
        const bool dropped = dropIfTooLong(queue, i, i_type);
        if (queue.size() < 2)
            m_spanning &= ~bit;
        if (dropped)
            return;
    }
}

void cCacheStation::closePacket()
{
    // The image queue must not be empty here; the callers see to that. A spare packet brings lists
    // with storage from earlier use, so it must have been returned with those lists empty, or old
    // entries would be sent again.
    if (m_spare.empty()) {
        m_packets.emplace_back();
    } else {
        m_packets.push_back(std::move(m_spare.back()));
        m_spare.pop_back();
    }
    DataPacket& packet = m_packets.back();
    packet.image = std::move(m_imageQueue.front());
    popFront(m_imageQueue);
    packet.stamp = packet.image.stamp;
    packet.size = qint64(packet.image.value.getFrameSize());

    // All stored packets are filled, oldest first, so a late entry still reaches the earliest
    // packet it fits. With packets at 100 and 200, an entry at 90 goes to the first, one at 150 to
    // the second, and one at 250 stays queued.
    for (DataPacket& stored : m_packets)
        for (int i = 0; i < Inputs; ++i) {
            moveUpTo(m_messageQueues[size_t(i)], stored.stamp, stored.messages[size_t(i)]);
            moveUpTo(m_dataQueues[size_t(i)], stored.stamp, stored.binaries[size_t(i)]);
        }

    // The status is sent before the store is emptied or trimmed, since its text is computed from
    // the packets held.
    sendStatus();

    if (m_recording.load()) {
        // While the writer is busy, live packets stay in the store: sending them here as well
        // would mix two sequences on the same outputs.
        if (m_activeMode != Cache && !m_writerBusy.load()) {
            writeOut(m_packets);
            emptyStore();
            writeOutEnded();
        }
    } else if (m_activeMode == Streaming) {
        // Without a recording the packet was built only because keepsNothing() said no, for
        // example for the status text.
        emptyStore();
    } else {
        trim();
    }
    checkPackets();
}

void cCacheStation::sendStatus()
{
    if (m_packets.empty() || !statusWanted())
        return;
    qint64 bytes = 0;
    for (const DataPacket& packet : m_packets)
        bytes += packet.size;
    // Packets at 1000000000 and 2500000000 with the default cache size show as "1.5/2.0s". As
    // trimming comes later, the first number can exceed the second.
    const double span = double(m_packets.back().stamp - m_packets.front().stamp) * 1e-9;
    const QString text = QStringLiteral("Cache: ") + QString::number(span, 'f', 1) + QLatin1Char('/')
                         + QString::number(m_cacheSize, 'f', 1) + QStringLiteral("s\nMode: ") + m_mode
                         + QStringLiteral("\nRecording: ") + (m_recording.load() ? QStringLiteral("On") : QStringLiteral("Off"))
                         + QStringLiteral("\nMemory (MB): ") + QString::number(double(bytes) / 1048576.0, 'f', 2);
    m_status->send(text, cBufferStamp());
    m_status->sendFinish(cBufferStamp());
}

void cCacheStation::trim()
{
    size_t drop = 0;
    // Age is measured against the newest packet, not the clock. With a cache size of 2.0 and
    // packets at 0, 1, 2 and 3.5 seconds, the first two are 3.5 and 2.5 old and go, while the
    // third is 1.5 old and ends the search.
    while (drop < m_packets.size() && double(m_packets.back().stamp - m_packets[drop].stamp) * 1e-9 > m_cacheSize)
        ++drop;
    for (size_t i = 0; i < drop; ++i) {
        DataPacket& packet = m_packets[i];
        // An empty image replaces the old one so that a spare holds no picture. Clearing the lists
        // keeps their storage, and closePacket() sets stamp and size anew.
        packet.image = Entry<cImg>{cImg(), 0};
        clearLists(packet.messages);
        clearLists(packet.binaries);
        m_spare.push_back(std::move(packet));
    }
    m_packets.erase(m_packets.begin(), m_packets.begin() + qint64(drop));
}

void cCacheStation::emptyStore()
{
    // Used for packets the image cycle has finished with; the writer clears m_writing instead and
    // leaves m_spare alone.
    for (DataPacket& packet : m_packets) {
        packet.image = Entry<cImg>{cImg(), 0};
        clearLists(packet.messages);
        clearLists(packet.binaries);
        m_spare.push_back(std::move(packet));
    }
    m_packets.clear();
}

void cCacheStation::checkPackets() const
{
    // Only reports and changes nothing. Looks at the first entry of each list, which moveUpTo()
    // should have left queued if it is later than the packet.
    for (const DataPacket& packet : m_packets)
        for (int i = 0; i < Inputs; ++i) {
            const auto& messages = packet.messages[size_t(i)];
            if (!messages.empty() && messages.front().stamp > packet.stamp) {
                cTracer::cerr << "A message of port " << i << "(" << messages.front().stamp
                              << ") has been moved to wrong sync packet.";
                cTracer::cerr.endMessage(__FILE__, __LINE__);
            }
            const auto& binaries = packet.binaries[size_t(i)];
            if (!binaries.empty() && binaries.front().stamp > packet.stamp) {
                cTracer::cerr << "A binary data of port " << i << "(" << binaries.front().stamp
                              << ") has been moved to wrong sync packet.";
                cTracer::cerr.endMessage(__FILE__, __LINE__);
            }
        }
}

void cCacheStation::writeOut(std::vector<DataPacket>& io_packets)
{
    for (const DataPacket& packet : io_packets) {
        // A packet without a valid image still sends its messages and byte arrays.
        if (packet.image.value.isValid()) {
            m_imageOut->send(packet.image.value, cBufferStamp(packet.image.stamp));
            m_imageOut->sendFinish(cBufferStamp(packet.image.stamp > 0 ? packet.image.stamp : 0));
        }
        // Every output is served for every packet, so one with nothing to send still gets its
        // finish.
        for (int i = 0; i < Inputs; ++i)
            sendList(*m_messageOuts[size_t(i)], packet.messages[size_t(i)]);
        for (int i = 0; i < Inputs; ++i)
            sendList(*m_dataOuts[size_t(i)], packet.binaries[size_t(i)]);
        if (m_splitStart == -1)
            m_splitStart = packet.stamp;
        // The test follows the packet's sends, so the packet that reaches the limit goes out
        // before the split. With a limit of 10 and a start at 5 seconds, the packet at 15 seconds
        // splits, and the next one becomes the new start. A limit of 0 or less never splits.
        if (m_maxDuration > 0 && double(packet.stamp - m_splitStart) >= m_maxDuration * 1e9) {
            m_splitStart = -1;
            // One time is taken for all recorders, so their new parts share the same start time.
            const QDateTime now = QDateTime::currentDateTime();
            for (cAbstractRecorderStation* recorder : m_recorders) {
                recorder->setStartTime(now);
                recorder->splitRecording();
            }
        }
    }
}

void cCacheStation::writeOutEnded()
{
    // Runs on the writer's thread after a stored write-out and in the image cycle after live
    // packets.
    m_writerBusy.store(false);
    if (m_activeMode == Cache) {
        m_recording.store(false);
        // The project's recording belongs to its own thread.
        if (cProject* project = getProject())
            QMetaObject::invokeMethod(project, [project] { project->stopRecording(); }, Qt::QueuedConnection);
    } else if (m_activeMode == Mix) {
        // Live packets follow the write-out.
        m_recording.store(true);
    }
    // The exchange reads and clears the flag in one step, so a button taken once is given back
    // once.
    if (m_buttonTaken.exchange(false))
        emit enableRecordButton(true);
}

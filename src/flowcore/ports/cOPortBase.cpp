#include "flowcore/cOPortBase.h"

#include "runtime/runtimeSupport.h"

#include "flowcore/briefLock.h"
#include "flowcore/cBuffer.h"
#include "flowcore/cChannel.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "futexWord.h"
#include "poolWaits.h"
#include "leaveNode.h"

#include "basecore/cDataRefObj.h"

#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include <QMetaMethod>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

namespace {

constexpr int UnlimitedPool = 2147483647;

// How many buffers end a waiting producer's bounded sleep early.
constexpr int MaxWakeBatch = 8;
// Unbounded waits after a bounded one that was not worth it.
constexpr int UnboundedWaitsAfterSmallBatch = 32;

// Free buffers at which a bounded waiter is woken, for a pool that made that
// many; below 2 nobody waits bounded.
int wakeBatch(int i_created)
{
    return std::min(MaxWakeBatch, i_created / 2);
}

// The port's batch state: m_boundedWaiters counts producers in a bounded
// sleep. While every waiter is in one, a returned buffer wakes nobody until
// a batch is free (m_batchAnnounced: that wake-up was given and not yet
// taken); the waiters take what came back when their sleep ends, so a
// producer far ahead of its receivers costs them one wake-up per batch
// instead of one per buffer. m_unboundedWaits: waits left that sleep
// unbounded, after a bounded sleep that found fewer than two buffers (a
// receiver too slow, or holding most of the pool, for batches to pay).

// Data-source stations move their stamps by "sendTimeOffset". The class is
// recognised by name, so that station classes in namespaces count as well.
bool isDataSourceNode(const cDfpNode* i_node)
{
    for (const QMetaObject* meta = i_node->metaObject(); meta; meta = meta->superClass()) {
        const char* name = meta->className();
        const char* scope = std::strrchr(name, ':');
        if (std::strcmp(scope ? scope + 1 : name, "cDataSourceStation") == 0)
            return true;
    }
    return false;
}

// The signal changes under the pool's lock whenever a waiting producer is
// told of a free buffer or a stop; it is the futex word the producer sleeps
// on, on a line of its own: a producer that looks on does not pull the lock,
// lists and counts each release writes away from the releasing thread. Only
// a sleeper needs the full barrier before the releaser's look at the
// sleepers.
void signalFree(std::atomic<int>& io_signal, bool i_forSleepers)
{
    if (i_forSleepers)
        io_signal.fetch_add(1);
    else
        io_signal.store(io_signal.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// Raises io_word to i_value unless it holds a later one (the signal's
// values wrap round; any two compared are close together).
void raiseTo(std::atomic<int>& io_word, int i_value)
{
    int seen = io_word.load();
    while (int(unsigned(i_value) - unsigned(seen)) > 0 && !io_word.compare_exchange_weak(seen, i_value)) {
    }
}

// A sleep until the signal changes or the deadline (when given) passes;
// called and left under the pool's lock. True when the deadline passed.
bool sleepForSignal(std::unique_lock<cBriefMutex>& io_lock, std::atomic<int>& io_signal, std::atomic<int>& io_sleepers,
                    std::atomic<int>& io_sleptOn, const std::chrono::steady_clock::time_point* i_deadline)
{
    using Clock = std::chrono::steady_clock;
    const int seen = io_signal.load(std::memory_order_relaxed);
    io_lock.unlock();
    // Paired with a release's change of the signal and its look at the
    // sleepers (both sequentially consistent): either it sees this thread
    // asleep and wakes it, or this thread sees the change and stays awake.
    io_sleepers.fetch_add(1);
    raiseTo(io_sleptOn, seen);
    bool timedOut = false;
    if (io_signal.load() == seen) {
        if (i_deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*i_deadline - Clock::now());
            if (left.count() > 0) {
                const timespec timeout{time_t(left.count() / 1000000000), long(left.count() % 1000000000)};
                flowcoreSync::futexWait(io_signal, seen, &timeout);
            }
        } else {
            flowcoreSync::futexWait(io_signal, seen);
        }
    }
    // Each sleeper takes off its own count, and only that: a count taken
    // off by anyone else (a waker, or a thread that cannot tell whether a
    // waker has already) may be that of a producer that counted itself after
    // the waker's change of the signal and sleeps on, whom then no release
    // would wake.
    io_sleepers.fetch_sub(1, std::memory_order_relaxed);
    if (i_deadline)
        timedOut = Clock::now() >= *i_deadline;
    io_lock.lock();
    return timedOut;
}

// After signalFree(), with or without the lock: wakes the producers
// asleep, if any.
void wakeSleepers(std::atomic<int>& io_signal, std::atomic<int>& io_sleepers, std::atomic<int>& io_sleptOn,
                  std::atomic<int>& io_wokenUpTo)
{
    // Every sleeper is woken, and each uncounts itself only once awake: the
    // releases before then would call the kernel again and again for
    // nobody, each costing its releasing thread a system call. A sleeper
    // that counted itself for a signal before the one read here ahead of a
    // wake is either woken by it or finds the signal changed and stays
    // awake; so once a wake has covered the latest signal a sleeper counted
    // itself for, releases leave the kernel alone until one counts itself
    // again. (That sleeper raises io_sleptOn before it looks at the signal,
    // as it counts itself: either a release sees it, or it sees the change.)
    if (!flowcorePool::wakeMayReachSleeper(io_sleepers.load(), io_sleptOn.load(), io_wokenUpTo.load()))
        return;
    const int upTo = io_signal.load();
    flowcoreSync::futexWakeAll(io_signal);
    raiseTo(io_wokenUpTo, upTo);
}

// Whether each of the calling thread's last two waits for a free buffer
// was a tight stream's, one that brought a buffer in less than
// runtimeSupport::TightWaitTime (bit 0 the last): while one was, its next
// look may ride out a stall. A port has one producing thread, mostly, and a
// thread that feeds several ports feeds them at one pace.
thread_local int t_tightWaits __attribute__((tls_model("initial-exec"))) = 0;

// A test's stretch of the long look (ns), 0 for none.
std::atomic<qint64> g_longLookNs{0};

std::chrono::nanoseconds longLookTime()
{
    const qint64 stretched = g_longLookNs.load(std::memory_order_relaxed);
    if (stretched > 0)
        return std::chrono::nanoseconds(stretched);
    return runtimeSupport::LongLookTime;
}

void noteWait(qint64 i_perBufferNs)
{
    const bool tight = i_perBufferNs < qint64(std::chrono::nanoseconds(runtimeSupport::TightWaitTime).count());
    t_tightWaits = ((t_tightWaits << 1) | int(tight)) & 3;
}

} // namespace

namespace flowcorePool {

int tightWaits()
{
    return t_tightWaits;
}

void setTightWaits(int i_waits)
{
    t_tightWaits = i_waits & 3;
}

void setLongLookTime(std::chrono::nanoseconds i_time)
{
    g_longLookNs.store(std::max<qint64>(0, i_time.count()), std::memory_order_relaxed);
}

} // namespace flowcorePool

cOPortBase::cOPortBase(cDfpNode* i_node, const QString& i_name, unsigned int i_poolSize)
    : cPortBase(QString())
    , m_poolSize(i_poolSize == 0 ? unsigned(UnlimitedPool) : i_poolSize)
    , m_spinNs(std::chrono::nanoseconds(runtimeSupport::SpinTime).count())
{
    getParams()["async"].setRefData(m_async, cObj::ObjFlagNone);
    // A finish usually follows a few sends: room for them from the start.
    m_sent.reserve(16);
    m_sentRefs.reserve(16);
    init(i_node, i_name);
}

cOPortBase::~cOPortBase()
{
    cDfpNode* node = getNode();
    if (node && isLiveNode(node))
        leaveNode(node, this, node->outportsBegin(), node->outportsEnd());
    interruptWaits();
    std::lock_guard<cBriefMutex> lock(m_bufferMutex);
    for (cBuffer* buffer = m_madeHead; buffer;) {
        cBuffer* next = buffer->m_poolMade;
        delete buffer;
        buffer = next;
    }
    m_madeHead = m_freeHead = m_freeTail = nullptr;
}

bool cOPortBase::isOutport() const
{
    return true;
}

bool cOPortBase::isConnected() const
{
    return !m_receivers.isEmpty();
}

void cOPortBase::removeLink(cPortBase*)
{
    while (!getOutwardLinks().isEmpty())
        getOutwardLinks().takeFirst()->removeLink(this);
    if (getChannels().isEmpty())
        emit disconnected();
}

cOPortBase::ReceiverList cOPortBase::getReceiver() const
{
    return m_receivers;
}

QList<cOPortBase*> cOPortBase::getSender(const std::type_info&) const
{
    return QList<cOPortBase*>();
}

void cOPortBase::init(cDfpNode* i_node, const QString& i_name)
{
    if (!bind(i_node, i_name))
        return;
    i_node->addOutPort(this);
    getParams()["poolSize"].setRefData(m_poolSize, cObj::ObjFlagNone);
    m_dataSource = isDataSourceNode(i_node);
    if (m_dataSource)
        getParams()["sendTimeOffset"].setRefData(m_sendTimeOffset, cObj::ObjFlagNone);
    else
        getParams().remove(QStringLiteral("sendTimeOffset"));
    cMapObj own;
    const cObj* entry = i_node->getPortParams().getSubObject(QStringLiteral("outports/") + i_name);
    if (entry->isValid() && entry->isMap())
        own.merge(entry, ObjMergeDefault);
    setParams(own);
}

// Pool ----------------------------------------------------------------------

void cOPortBase::markUsedLocked(cBuffer* i_buffer)
{
    i_buffer->m_poolList = cBuffer::PoolListUsed;
    i_buffer->m_poolNext = nullptr;
    ++m_usedCount;
}

cBuffer* cOPortBase::takeFreeLocked()
{
    cBuffer* buffer = m_freeHead;
    m_freeHead = buffer->m_poolNext;
    if (!m_freeHead)
        m_freeTail = nullptr;
    m_freeCount.store(m_freeCount.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    markUsedLocked(buffer);
    // A free buffer has no reference and is reached only through this list
    // under the pool's lock, whose release hands the count on with it.
    buffer->setRefs(1);
    return buffer;
}

cBuffer* cOPortBase::getFreeBufferBase(bool i_wait)
{
    std::unique_lock<cBriefMutex> lock(m_bufferMutex);
    if (!m_poolReady) {
        // The limit in force at the first request counts; 0 and values beyond
        // the signed range mean unlimited.
        m_poolLimit = (m_poolSize == 0 || m_poolSize > unsigned(UnlimitedPool)) ? UnlimitedPool : int(m_poolSize);
        m_poolReady = true;
    }
    if (m_interrupted.load())
        return nullptr;
    if (m_freeHead)
        return takeFreeLocked();
    if (m_created < m_poolLimit) {
        if (cBuffer* buffer = createBuffer()) {
            ++m_created;
            buffer->m_poolMade = m_madeHead;
            m_madeHead = buffer;
            markUsedLocked(buffer);
            buffer->ref();
            return buffer;
        }
    }
    if (!i_wait)
        return nullptr;
    if (m_created > 0 && m_sentCount.load() >= m_created) {
        // Only this port's own finish could free a buffer, and that finish
        // comes from the thread that would wait here.
        const int limit = m_created;
        lock.unlock();
        cTracer::cerr << getPortPath() << ": all " << limit
                      << " buffers of the pool are sent and not finished; no buffer can come back before the finish";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return nullptr;
    }
    std::chrono::nanoseconds spin(m_spinNs);
    const bool tight = t_tightWaits != 0;
    // The buffer a receiver is about to give back is taken without putting
    // this thread to sleep and waking it again, which would cost the
    // releasing thread a trip through the kernel for every buffer. The look
    // watches the signal alone, which a release changes only while someone
    // looks or waits. In a tight stream, with a processor to spare, it looks
    // long enough to ride out a receiver put off its processor for a while:
    // one sleep here would let the whole chain behind this port run dry.
    const qint64 waitStart = runtimeSupport::monotonicNs();
    if (!runtimeSupport::holdsOwnEntry()) {
        m_lookers.fetch_add(1, std::memory_order_relaxed);
        const int seen = m_freeSignal.load(std::memory_order_relaxed);
        lock.unlock();
        if (tight && runtimeSupport::mayLookLong())
            spin = std::max(spin, longLookTime());
        const bool told = runtimeSupport::lookUntil(
            [this, seen] { return m_freeSignal.load(std::memory_order_relaxed) != seen; }, spin);
        m_lookers.fetch_sub(1, std::memory_order_relaxed);
        if (told) {
            const qint64 waited = runtimeSupport::monotonicNs() - waitStart;
            lock.lock();
            if (m_interrupted.load())
                return nullptr;
            if (m_freeHead) {
                noteWait(waited);
                return takeFreeLocked();
            }
            lock.unlock();
        }
    } else {
        lock.unlock();
    }
    // Not under the pool's lock: it is a leaf.
    runtimeSupport::beforeBlocking();
    lock.lock();
    m_waiting.fetch_add(1);
    const auto ready = [this] { return m_freeHead != nullptr || m_interrupted.load(); };
    if (m_unboundedWaits > 0) {
        --m_unboundedWaits;
    } else if (wakeBatch(m_created) >= 2 && !ready()) {
        // Every buffer a receiver gives back meanwhile stays in the free
        // list unannounced, until a batch is free or the sleep ends; all of
        // this under the pool's lock, so none is missed when it ends.
        ++m_boundedWaiters;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(m_batchWaitUs);
        bool timedOut = false;
        while (!ready() && !timedOut)
            timedOut = sleepForSignal(lock, m_freeSignal, m_sleepers, m_sleptOn, &deadline);
        if (!timedOut)
            runtimeSupport::noteWokenThroughKernel();
        --m_boundedWaiters;
        m_batchAnnounced = false;
        if (!m_interrupted.load() && m_freeCount.load(std::memory_order_relaxed) < 2)
            m_unboundedWaits = UnboundedWaitsAfterSmallBatch;
    }
    if (!ready()) {
        while (!ready())
            sleepForSignal(lock, m_freeSignal, m_sleepers, m_sleptOn, nullptr);
        runtimeSupport::noteWokenThroughKernel();
    }
    m_waiting.fetch_sub(1);
    // A wait the full spin would have covered spins in full next time; a
    // longer one (a slow receiver) spins only briefly, so that a producer far
    // ahead of its receivers does not burn a processor for nothing. A batch
    // counts by the time per buffer it brought.
    const qint64 perBuffer = (runtimeSupport::monotonicNs() - waitStart)
                           / std::max(1, m_freeCount.load(std::memory_order_relaxed));
    m_spinNs = perBuffer < qint64(std::chrono::nanoseconds(runtimeSupport::SpinTime).count())
                 ? qint64(std::chrono::nanoseconds(runtimeSupport::SpinTime).count())
                 : qint64(std::chrono::nanoseconds(runtimeSupport::ShortSpinTime).count());
    noteWait(perBuffer);
    if (m_interrupted.load())
        return nullptr;
    return takeFreeLocked();
}

void cOPortBase::interruptWaits()
{
    std::lock_guard<cBriefMutex> lock(m_bufferMutex);
    m_interrupted.store(true);
    signalFree(m_freeSignal, true);
    flowcoreSync::futexWakeAll(m_freeSignal);
}

bool cOPortBase::releaseIntern(cBuffer* i_buffer, bool i_wake)
{
    if (i_buffer->m_poolList != cBuffer::PoolListUsed)
        return false;
    i_buffer->releaseValue();
    --m_usedCount;
    i_buffer->m_poolList = cBuffer::PoolListFree;
    i_buffer->m_poolNext = nullptr;
    if (m_freeTail)
        m_freeTail->m_poolNext = i_buffer;
    else
        m_freeHead = i_buffer;
    m_freeTail = i_buffer;
    const int free = m_freeCount.load(std::memory_order_relaxed) + 1;
    m_freeCount.store(free, std::memory_order_relaxed);
    const int waiting = m_waiting.load();
    // A producer still looking is told at once, whatever the sleepers wait for.
    const bool looked = m_lookers.load(std::memory_order_relaxed) > 0;
    if (waiting == 0 || (waiting == m_boundedWaiters && (free < wakeBatch(m_created) || m_batchAnnounced))) {
        // Nobody asleep, or one wake-up per batch: the woken waiter takes
        // what comes back before it runs.
        if (looked)
            signalFree(m_freeSignal, false);
        return false;
    }
    if (waiting == m_boundedWaiters)
        m_batchAnnounced = true;
    signalFree(m_freeSignal, true);
    if (i_wake)
        wakeSleepers(m_freeSignal, m_sleepers, m_sleptOn, m_wokenUpTo);
    return true;
}

void cOPortBase::releaseBuffer(cBuffer* i_buffer)
{
    std::lock_guard<cBriefMutex> lock(m_bufferMutex);
    if (i_buffer->refCounter() == 0)
        releaseIntern(i_buffer);
}

void cOPortBase::releaseAndUnrefBuffer(cBuffer* i_buffer)
{
    cOPortBase* owner = i_buffer->getParentPort();
    // Only the last reference needs the pool: a buffer at count 0 is held by
    // nobody and still in the used list until it is returned under the lock.
    // A count of 1 seen by a holder is its own reference alone: references
    // are added only by a holder (the producer, before anyone else sees the
    // buffer), and the acquire pairs with the release of every other
    // holder's drop. So the last holder of a buffer, mostly its only
    // receiver, drops it with a plain store, no read-modify-write.
    if (i_buffer->refCounter() == 1)
        i_buffer->setRefs(0);
    else if (i_buffer->unref() != 1)
        return;
    bool wake = false;
    {
        std::lock_guard<cBriefMutex> lock(owner->m_bufferMutex);
        wake = owner->releaseIntern(i_buffer, false);
    }
    // Outside the lock: a producer woken under it would at once block again
    // on the lock its waker still holds.
    if (wake && owner->m_sleepers.load() > 0 && !owner->deferWake())
        wakeSleepers(owner->m_freeSignal, owner->m_sleepers, owner->m_sleptOn, owner->m_wokenUpTo);
}

// The wake-ups the thread's open cDeferredWakes scopes hold back; each scope
// gives those made while it was the innermost. Constant-initialised, so that
// reaching it is one look-up of the thread's storage and no first-use check.
struct cOPortBase::cDeferredWakes::cList
{
    static constexpr int Capacity = 16;
    int open = 0;
    int count = 0;
    cOPortBase* ports[Capacity] = {};
};

namespace {

// Initial-exec, as the workers' state: one load, no look-up call per scope.
thread_local cOPortBase::cDeferredWakes::cList t_deferredWakes __attribute__((tls_model("initial-exec")));

} // namespace

cOPortBase::cDeferredWakes::cDeferredWakes() : m_list(t_deferredWakes), m_first(m_list.count)
{
    ++m_list.open;
}

cOPortBase::cDeferredWakes::~cDeferredWakes()
{
    cList& list = m_list;
    for (int n = m_first; n < list.count; ++n)
        wakeSleepers(list.ports[n]->m_freeSignal, list.ports[n]->m_sleepers, list.ports[n]->m_sleptOn,
                     list.ports[n]->m_wokenUpTo);
    list.count = m_first;
    --list.open;
}

bool cOPortBase::deferWake()
{
    cDeferredWakes::cList& list = t_deferredWakes;
    if (list.open == 0 || list.count == cDeferredWakes::cList::Capacity)
        return false;
    list.ports[list.count++] = this;
    return true;
}

int cOPortBase::getMaxBufferCount() const
{
    std::lock_guard<cBriefMutex> lock(m_bufferMutex);
    if (m_poolReady)
        return m_poolLimit;
    return (m_poolSize == 0 || m_poolSize > unsigned(UnlimitedPool)) ? UnlimitedPool : int(m_poolSize);
}

int cOPortBase::getUsedBufferCount() const
{
    std::lock_guard<cBriefMutex> lock(m_bufferMutex);
    return m_usedCount;
}

namespace {

const QMetaMethod& sentSignal()
{
    static const QMetaMethod method = QMetaMethod::fromSignal(qOverload<>(&cOPortBase::dataSent));
    return method;
}

const QMetaMethod& finishSignal()
{
    static const QMetaMethod method = QMetaMethod::fromSignal(&cOPortBase::aboutToFinish);
    return method;
}

const QMetaMethod& sentTextSignal()
{
    static const QMetaMethod method = QMetaMethod::fromSignal(qOverload<const QString&>(&cOPortBase::dataSent));
    return method;
}

} // namespace

// Sending -------------------------------------------------------------------

namespace {

// A signal known to have no receivers needs neither its meta-method nor the
// full look; the state's "none" is 0 (cOPortBase::EListeners).
bool maybeHeard(const std::atomic<int>& i_state)
{
    return i_state.load() != 0;
}

} // namespace

void cOPortBase::debugLine(const QString& i_text) const
{
    cTracer& channel = cTracerManager::instance().getTracer(QStringLiteral("Orvellane/DataFlow/Debug"));
    channel << getPortPath() << i_text;
    channel.endMessage(__FILE__, __LINE__);
}

cBufferStamp cOPortBase::changedStamp(const cBufferStamp& i_stamp) const
{
    if (m_async)
        return cBufferStamp();
    if (m_dataSource && i_stamp.getStamp() != -1) {
        const qint64 offset = m_sendTimeOffset * 1000000;
        const cProject* project = cProjectManager::instance().getProject();
        const qint64 now = project ? project->getStamp() : 0;
        return cBufferStamp(i_stamp.getStamp() - offset, now - offset);
    }
    return i_stamp;
}

void cOPortBase::sendBuffer(cBuffer* i_buffer, const cBufferStamp& i_stamp)
{
    i_buffer->setStamp(i_stamp);
    sendBuffer(i_buffer);
}

void cOPortBase::sendBuffer(cBuffer* i_buffer)
{
    const qint64 s = i_buffer->getStamp().getStamp();
    const qint64 last = m_lastSent.load();
    const qint64 finish = m_lastFinish.load();
    // A send later than the last send and finish says nothing; only other
    // orders are looked at line by line.
    if (!(s >= 0 && last <= s && last != -1 && finish < s)) {
        [&]() __attribute__((noinline)) {
            if (s >= 0 && last >= 0 && s < last)
                debugLine(QStringLiteral(": Current buffer timestamp is smaller than last sent buffer timestamp:")
                          + QString::number(s) + QStringLiteral("<") + QString::number(last));
            if (s >= 0 && finish >= 0 && s <= finish)
                debugLine(QStringLiteral(": Current buffer timestamp is smaller or equal than last sent finish "
                                         "timestamp:")
                          + QString::number(s) + QStringLiteral("<=") + QString::number(finish));
            if (s == -1 && last >= 0)
                debugLine(QStringLiteral(": Current buffer timestamp is -1 but last sent buffer timestamp is: ")
                          + QString::number(last));
            if (s >= 0 && last == -1)
                debugLine(QStringLiteral(": Last buffer timestamp was -1 but current buffer timestamp is: ")
                          + QString::number(s));
        }();
    }
    // The stamp records are the sender's own checks and figures for
    // display: no other memory is handed over through them.
    m_lastSent.store(s, std::memory_order_relaxed);
    if (collectHistory())
        updateHistory(s, GraphHistoryEntry::SendBuffer);

    if (!bound()) {
        if (i_buffer->unref() == 1) {
            std::lock_guard<cBriefMutex> lock(m_bufferMutex);
            releaseIntern(i_buffer);
        }
        return;
    }

    if (changesStamps())
        i_buffer->setStamp(changedStamp(i_buffer->getStamp()));
    QString text;
    if (m_audit) {
        text = i_buffer->toString();
        i_buffer->audit(this, i_buffer->getStamp(), text);
    }
    // The producer's reference becomes one per receiver, before any
    // receiver can see the buffer.
    // One receiver takes the producer's reference as it is.
    const int receivers = m_receivers.size();
    const int before = receivers == 1 ? i_buffer->refCounter() : i_buffer->changeRefs(receivers - 1);
    const int count = before + receivers - 1;
    if (count > 0) {
        constexpr auto relaxed = std::memory_order_relaxed;
        std::lock_guard<cBriefMutex> lock(m_sentMutex);
        m_sent.push_back(i_buffer);
        m_sentRefs.push_back(receivers);
        m_sentCount.store(int(m_sent.size()), relaxed);
        m_oldestSent.store(m_sent.front()->getStamp().getStamp(), relaxed);
        m_newestSent.store(i_buffer->getStamp().getStamp(), relaxed);
    }

    // Views listen to few ports: a signal nobody hears costs nothing here.
    for (cPortBase* link : qAsConst(getOutwardLinks())) {
        cOPortBase* border = static_cast<cOPortBase*>(link);
        if (border->isAudit() && maybeHeard(border->m_sentTextHeard) && border->isHeard(border->m_sentTextHeard, sentTextSignal()))
            emit border->dataSent(text);
        if (receivers > 0 && maybeHeard(border->m_sentHeard) && border->isHeard(border->m_sentHeard, sentSignal()))
            emit border->dataSent();
    }
    if (m_audit && maybeHeard(m_sentTextHeard) && isHeard(m_sentTextHeard, sentTextSignal()))
        emit dataSent(text);
    if (receivers > 0 && maybeHeard(m_sentHeard) && isHeard(m_sentHeard, sentSignal()))
        emit dataSent();

    if (count == 0) {
        std::lock_guard<cBriefMutex> lock(m_bufferMutex);
        releaseIntern(i_buffer);
    }
}

bool cOPortBase::isHeard(std::atomic<int>& io_state, const QMetaMethod& i_signal) const
{
    static_assert(ListenersNone == 0, "maybeHeard() takes 0 for no receivers");
    int state = io_state.load();
    if (state != ListenersUnknown)
        return state == ListenersHeard;
    const int asked = isSignalConnected(i_signal) ? ListenersHeard : ListenersNone;
    // A connect meanwhile has said so itself and wins.
    if (io_state.compare_exchange_strong(state, asked, std::memory_order_relaxed))
        return asked == ListenersHeard;
    return state == ListenersHeard;
}

void cOPortBase::connectNotify(const QMetaMethod& i_signal)
{
    cPortBase::connectNotify(i_signal);
    // Qt may hold its connection lock here: nothing is asked of it. The
    // stores are sequentially consistent, as the sender's look is: a send
    // that starts after the connect has returned sees the listener, where a
    // relaxed store could still wait in this processor's store buffer.
    if (i_signal == sentSignal()) {
        m_sentHeard.store(ListenersHeard);
    } else if (i_signal == sentTextSignal()) {
        m_sentTextHeard.store(ListenersHeard);
    } else if (i_signal == finishSignal()) {
        m_finishHeard.store(ListenersHeard);
    } else if (!i_signal.isValid()) {
        m_sentHeard.store(ListenersUnknown);
        m_sentTextHeard.store(ListenersUnknown);
        m_finishHeard.store(ListenersUnknown);
    }
}

void cOPortBase::disconnectNotify(const QMetaMethod& i_signal)
{
    cPortBase::disconnectNotify(i_signal);
    // Other receivers may remain; the next send asks. A disconnect of
    // everything names no signal.
    const bool all = !i_signal.isValid();
    if (all || i_signal == sentSignal())
        m_sentHeard.store(ListenersUnknown);
    if (all || i_signal == sentTextSignal())
        m_sentTextHeard.store(ListenersUnknown);
    if (all || i_signal == finishSignal())
        m_finishHeard.store(ListenersUnknown);
}

void cOPortBase::clearSentLocked()
{
    m_sent.clear();
    m_sentRefs.clear();
    constexpr auto relaxed = std::memory_order_relaxed;
    m_sentCount.store(0, relaxed);
    m_oldestSent.store(NoStamp, relaxed);
    m_newestSent.store(NoStamp, relaxed);
}

void cOPortBase::sendFinish(const cBufferStamp& i_stamp)
{
    const qint64 f = i_stamp.getStamp();
    const qint64 last = m_lastSent.load();
    const qint64 finish = m_lastFinish.load();
    if (!(f != -1 && f >= last && f >= finish)) {
        [&]() __attribute__((noinline)) {
            if (last >= 0 && f < last)
                debugLine(QStringLiteral(": Current finish timestamp is smaller than last sent buffer timestamp:")
                          + QString::number(f) + QStringLiteral("<") + QString::number(last));
            if (f >= 0 && finish >= 0 && f < finish)
                debugLine(QStringLiteral(": Current finish timestamp is smaller than last sent finish timestamp:")
                          + QString::number(f) + QStringLiteral("<") + QString::number(finish));
            if (f == -1 && last >= 0)
                debugLine(QStringLiteral(": Current finish timestamp is -1 but last sent buffer timestamp is: ")
                          + QString::number(last));
        }();
    }
    m_lastSent.store(NoStamp, std::memory_order_relaxed);
    if (f >= 0)
        m_lastFinish.store(f, std::memory_order_relaxed);
    if (collectHistory())
        updateHistory(f, GraphHistoryEntry::SendFinish);

    if (maybeHeard(m_finishHeard) && isHeard(m_finishHeard, finishSignal()))
        emit aboutToFinish();
    if (!bound())
        return;

    const cBufferStamp passed = passedStamp(i_stamp);
    const bool receiverAudits = !m_audit;
    std::lock_guard<cBriefMutex> lock(m_sentMutex);
    const cBufferSpan sent(m_sent.data(), int(m_sent.size()));
    for (const Receiver& receiver : qAsConst(m_receivers))
        receiver.first->receiveFinish(sent, receiver.second, receiverAudits, passed, this, m_async);
    clearSentLocked();
}

void cOPortBase::releaseOutBuffers()
{
    std::lock_guard<cBriefMutex> lock(m_sentMutex);
    for (size_t i = 0; i < m_sent.size(); ++i) {
        cBuffer* buffer = m_sent[i];
        const int refs = m_sentRefs[i];
        // Every reference the entry carries, one per receiver it was sent to.
        if (buffer->changeRefs(-refs) == refs) {
            cOPortBase* owner = buffer->getParentPort();
            std::lock_guard<cBriefMutex> poolLock(owner->m_bufferMutex);
            owner->releaseIntern(buffer);
        }
    }
    clearSentLocked();
}

void cOPortBase::resetReceiver()
{
    m_interrupted.store(false);
    m_receivers.clear();
    for (cChannel* channel : getChannels()) {
        if (channel->getOutport() != this || channel->isBlocked())
            continue;
        cIPortBase* in = channel->getInport();
        if (!in->isImport())
            m_receivers.append(qMakePair(in, channel->getConverter()));
        else
            m_receivers.append(in->getReceiver(getTypeID()));
    }
    for (cPortBase* link : getOutwardLinks()) {
        cOPortBase* border = static_cast<cOPortBase*>(link);
        border->resetReceiver();
        m_receivers.append(border->getReceiver());
    }
}

cChannel* cOPortBase::connect(const cIPortBase* i_in)
{
    cMapObj params;
    params["__simple__"].setValData(true, cObj::ObjFlagNone);
    cOPortBase* out = this;
    cIPortBase* in = const_cast<cIPortBase*>(i_in);
    return cPortBase::connect(out, in, params);
}

bool cOPortBase::requestsData() const
{
    return isStationEnabled(this) && (isConnected() || m_audit);
}

void cOPortBase::clearSentHistory()
{
    m_lastSent.store(NoStamp);
    m_lastFinish.store(NoStamp);
}

QList<QPair<qint64, QString>> cOPortBase::serializeBuffers() const
{
    std::lock_guard<cBriefMutex> lock(m_sentMutex);
    QList<QPair<qint64, QString>> list;
    for (const cBuffer* buffer : m_sent)
        list.append(qMakePair(buffer->getStamp().getStamp(), buffer->toString()));
    return list;
}

void cOPortBase::updateHistory(qint64 i_stamp, GraphHistoryEntry::HistoryEntryType i_type)
{
    recordHistory(i_type, i_stamp, getUsedBufferCount());
}

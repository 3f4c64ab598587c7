// The thread groups: their queues, their workers and the loop each worker
// runs.
#include "runtime/cProjectPrivate.h"

#include "runtime/cWorkerEventDispatcher.h"
#include "runtime/runtimeSupport.h"

#include "flowcore/SEHException.h"
#include "flowcore/cDataSourceStation.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cStation.h"
#include "flowcore/cThreadWatch.h"

#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracer.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <thread>

using runtimeSupport::forEachStation;
using runtimeSupport::runExecution;

// ---------------------------------------------------------------------------
// Semaphore and queue

void cCallbackSemaphore::release(int i_n)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_count += i_n;
    }
    if (i_n == 1)
        m_condition.notify_one();
    else
        m_condition.notify_all();
}

bool cCallbackSemaphore::tryAcquire(int i_n, int i_timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto enough = [&] { return m_count >= i_n; };
    // A look without a wait never enters the kernel.
    if (i_timeoutMs == 0 && !enough())
        return false;
    if (i_timeoutMs < 0)
        m_condition.wait(lock, enough);
    else if (!m_condition.wait_for(lock, std::chrono::milliseconds(i_timeoutMs), enough))
        return false;
    m_count -= i_n;
    return true;
}

int cCallbackSemaphore::available() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
}

namespace {

// The worker the current thread runs, if any: its queue and group, and what
// became of the one entry an execution may queue there for the worker
// itself: claim 0 none yet, 1 kept in held instead of the queue (the worker
// runs it once the execution returns, unless something queued comes first),
// 2 no more such entries in this execution. One constant-initialised
// object, so that a function reaches all of it through one look-up of the
// thread's storage.
struct OwnWorker
{
    CallbackQueue* queue = nullptr;
    CallbackEntry* held = nullptr;
    const std::atomic<int>* state = nullptr;
    int group = -1;
    int claim = 2;
    // Only where the group has other workers that a wake could call: the
    // group of the running execution, and when it started (ns; 0 after the
    // worker was idle).
    bool shared = false;
    const cPortGroupBase* current = nullptr;
    qint64 started = 0;
    // Brief executions in a row of this worker, up to BriefRun.
    int briefRun = 0;
};
// Initial-exec: the library is loaded with the program, so the worker state
// is one load relative to the thread pointer instead of a call to the
// dynamic linker's look-up on every execution.
thread_local OwnWorker tl_own __attribute__((tls_model("initial-exec")));

// A group's execution that queues the group's next one at its end, having
// kept an entry of its own, wakes no second worker for it when it ran
// shorter than this: its worker takes the entry once the kept ones are done,
// which for short executions comes long before a worker woken through the
// kernel would (the wake alone costs its sender 8-13 us), and the group's
// buffers and state stay on one processor. Executions this long or longer
// wake a second worker at once, so that a chain of heavy stations keeps
// running in parallel; and the worker gives the wake it owes as soon as a
// kept execution has run this long, or it is about to wait.
constexpr qint64 HoldWakeBackNs = 20000;
// What the workers use; tests set it to take the clock out of their cases.
std::atomic<qint64> g_holdWakeBackNs{HoldWakeBackNs};
// Another thread's entry for a group waits likewise for a worker of the
// group that will come back to the queue, while that worker's last this
// many executions were brief and its current one started briefly before.
constexpr int BriefRun = 4;

// The heap order: a is later than b.
struct Later
{
    bool operator()(const CallbackEntry& a, const CallbackEntry& b) const
    {
        return a.stamp > b.stamp || (a.stamp == b.stamp && a.arrival < b.arrival);
    }
};

// Takes the latest idle worker off the list and wakes it; one still looking
// sees its flag at once. One asleep is returned, counted as being woken, and
// the caller wakes it through the kernel once the queue's lock is free: the
// woken worker comes straight for that lock, and the system call takes
// microseconds, for which every other thread of the group would wait on it.
// Caller holds the queue's mutex; null when nobody needs the kernel's wake.
cWorkerWake* wakeIdleLocked(CallbackQueue& io_queue)
{
    if (io_queue.idle.empty())
        return nullptr;
    cWorkerWake* worker = io_queue.idle.back();
    io_queue.idle.pop_back();
    worker->waking.fetch_add(1);
    if (worker->flagWoken())
        return worker;
    worker->waking.fetch_sub(1, std::memory_order_release);
    return nullptr;
}

} // namespace

void cWorkerWake::wake()
{
    waking.fetch_add(1);
    if (flagWoken())
        cWorkerEventDispatcher::wakeUpForWork(dispatcher);
    waking.fetch_sub(1, std::memory_order_release);
}

bool cWorkerWake::flagWoken()
{
    // Paired with the sleeper's store of blocking and load of woken: one of
    // the two sees the other, so no wake is lost and a spinning worker is
    // never woken through the kernel.
    woken.store(true);
    return blocking.load();
}

void cWorkerWake::wakeFlagged()
{
    cWorkerEventDispatcher::wakeUpForWork(dispatcher);
    waking.fetch_sub(1, std::memory_order_release);
}

void cWorkerWake::settle() const
{
    while (waking.load(std::memory_order_acquire) != 0)
        std::this_thread::yield();
}

CallbackQueue::CallbackQueue()
{
    entries.reserve(64);
    idle.reserve(16);
}

namespace {

// The first entry an execution queues for its own worker's group stays with
// the worker, without the lock: the worker runs it next unless an entry
// queued meanwhile comes first (see run()). Its arrival number is taken now,
// from the count as this thread sees it (see CallbackQueue::arrivals), so
// that its place among equal stamps is the one it would have had in the
// queue, without a read-modify-write of the line every producer writes.
template <typename Fill>
void keepForOwnWorker(OwnWorker& io_own, Fill&& i_fill, cPortGroupBase* i_group, qint64 i_stamp)
{
    CallbackEntry& held = *io_own.held;
    i_fill(held);
    held.group = i_group;
    held.stamp = i_stamp;
    held.arrival = io_own.queue->arrivals.load(std::memory_order_relaxed) + 1;
    io_own.claim = 1;
}

// What an entry runs, for both forms of an execution.
struct FillFunction
{
    std::function<bool()>& function;
    void operator()(CallbackEntry& o_entry) const
    {
        o_entry.execute = nullptr;
        o_entry.function = std::move(function);
    }
};
struct FillExecute
{
    bool (*execute)(cPortGroupBase*);
    void operator()(CallbackEntry& o_entry) const { o_entry.execute = execute; }
};

} // namespace

void CallbackQueue::enqueue(std::function<bool()>&& i_function, cPortGroupBase* i_group, qint64 i_stamp)
{
    enqueueWith(FillFunction{i_function}, i_group, i_stamp);
}

void CallbackQueue::enqueue(bool (*i_execute)(cPortGroupBase*), cPortGroupBase* i_group, qint64 i_stamp)
{
    enqueueWith(FillExecute{i_execute}, i_group, i_stamp);
}

namespace {

// When an entry's wake may be held back (see HoldWakeBackNs), the time now;
// 0 when it may not. From a worker of the queue's group: its running
// execution, brief so far, queues its own group's next one while the worker
// keeps another entry. From any other thread: a worker of the group may come
// back soon; which one will is for the caller to find under the mutex
// (returnsSoonLocked()).
[[gnu::noinline]] qint64 holdsWakeBack(const OwnWorker& i_own, const CallbackQueue& i_queue,
                                       const cPortGroupBase* i_group)
{
    if (i_own.queue == &i_queue) {
        if (!i_own.shared || i_own.claim != 1 || !i_group || i_group != i_own.current)
            return 0;
        const qint64 now = runtimeSupport::monotonicNs();
        return now - i_own.started < g_holdWakeBackNs.load(std::memory_order_relaxed) ? now : 0;
    }
    return runtimeSupport::monotonicNs();
}

// Whether a worker of the queue's group will come back to it soon, as seen
// at i_now: one between a take and its return whose own last executions
// were brief and whose current one started less than the hold before. Each
// is looked at by itself: a run of brief executions on one worker says
// nothing of another's long one. Caller holds the queue's mutex.
bool returnsSoonLocked(const CallbackQueue& i_queue, qint64 i_now)
{
    const qint64 hold = g_holdWakeBackNs.load(std::memory_order_relaxed);
    for (const std::atomic<qint64>* briefSince : i_queue.returning) {
        const qint64 since = briefSince->load(std::memory_order_relaxed);
        if (since != 0 && i_now - since < hold)
            return true;
    }
    return false;
}

// Gives the wake held back in the queue, if entries wait there. Caller holds
// the queue's mutex; the worker to wake through the kernel once it is free,
// as wakeIdleLocked().
cWorkerWake* giveOwedWakeLocked(CallbackQueue& io_queue)
{
    if (!io_queue.wakeOwed.load(std::memory_order_relaxed))
        return nullptr;
    io_queue.wakeOwed.store(false, std::memory_order_relaxed);
    return io_queue.entries.empty() ? nullptr : wakeIdleLocked(io_queue);
}

// Gives the queue's held-back wake once it has been held this long.
void giveOwedWakeAfter(CallbackQueue& io_queue, qint64 i_heldNs)
{
    if (!io_queue.wakeOwed.load(std::memory_order_relaxed)
        || runtimeSupport::monotonicNs() - io_queue.owedSince.load(std::memory_order_relaxed) < i_heldNs)
        return;
    cWorkerWake* owedWorker = nullptr;
    {
        std::lock_guard<cBriefMutex> lock(io_queue.mutex);
        owedWorker = giveOwedWakeLocked(io_queue);
    }
    if (owedWorker)
        owedWorker->wakeFlagged();
}

} // namespace

template <typename Fill>
void CallbackQueue::enqueueWith(Fill&& i_fill, cPortGroupBase* i_group, qint64 i_stamp)
{
    OwnWorker& own = tl_own;
    if (own.queue == this && own.claim == 0) {
        keepForOwnWorker(own, i_fill, i_group, i_stamp);
        return;
    }
    // Most entries come from threads for which nothing is held: looked at
    // here, before the call that decides.
    const bool mayHold =
        own.queue == this ? own.shared && own.claim == 1 : returningCount.load(std::memory_order_relaxed) > 0;
    const qint64 holdSince = mayHold ? holdsWakeBack(own, *this, i_group) : 0;
    cWorkerWake* idleWorker = nullptr;
    {
        std::lock_guard<cBriefMutex> lock(mutex);
        // Made where it stays, so that the entry and its callable are not moved
        // on the way in.
        CallbackEntry& entry = entries.emplace_back();
        i_fill(entry);
        entry.group = i_group;
        entry.stamp = i_stamp;
        entry.arrival = arrivals.load(std::memory_order_relaxed) + 2;
        arrivals.store(entry.arrival, std::memory_order_relaxed);
        siftUpLastLocked();
        if (holdSince != 0 && (own.queue == this || returnsSoonLocked(*this, holdSince))) {
            if (!wakeOwed.load(std::memory_order_relaxed)) {
                owedSince.store(holdSince, std::memory_order_relaxed);
                wakeOwed.store(true, std::memory_order_relaxed);
            }
        } else {
            idleWorker = wakeIdleLocked(*this);
        }
    }
    if (idleWorker)
        idleWorker->wakeFlagged();
}

void CallbackQueue::leaveLocked(const std::atomic<qint64>* i_briefSince)
{
    const auto it = std::find(returning.begin(), returning.end(), i_briefSince);
    if (it == returning.end())
        return;
    *it = returning.back();
    returning.pop_back();
    returningCount.store(int(returning.size()), std::memory_order_relaxed);
}

void CallbackQueue::pushLocked(CallbackEntry&& io_entry)
{
    entries.push_back(std::move(io_entry));
    siftUpLastLocked();
}

void CallbackQueue::siftUpLastLocked()
{
    // Executions mostly come in stamp order: an entry no earlier than the
    // one above it in the heap is where it belongs, and nothing is moved.
    const size_t last = entries.size() - 1;
    if (last > 0 && Later()(entries[(last - 1) / 2], entries[last]))
        std::push_heap(entries.begin(), entries.end(), Later());
    queued.store(int(entries.size()), std::memory_order_relaxed);
    earliestStamp.store(entries.front().stamp, std::memory_order_relaxed);
}

bool CallbackQueue::takeLocked(CallbackEntry& o_entry)
{
    if (entries.empty())
        return false;
    if (entries.size() > 1)
        std::pop_heap(entries.begin(), entries.end(), Later());
    CallbackEntry& taken = entries.back();
    // Most entries are a group's execution, whose empty callable needs no
    // move either way.
    o_entry.execute = taken.execute;
    if (taken.function || o_entry.function)
        o_entry.function = std::move(taken.function);
    o_entry.group = taken.group;
    o_entry.stamp = taken.stamp;
    o_entry.arrival = taken.arrival;
    entries.pop_back();
    queued.store(int(entries.size()), std::memory_order_relaxed);
    earliestStamp.store(entries.empty() ? std::numeric_limits<qint64>::max() : entries.front().stamp,
                        std::memory_order_relaxed);
    return true;
}

void CallbackQueue::wakeAllLocked()
{
    for (cWorkerWake* worker : idle)
        worker->wake();
    idle.clear();
}

int CallbackQueue::pending() const
{
    std::lock_guard<cBriefMutex> lock(mutex);
    return int(entries.size());
}

namespace runtimeSupport {

void beforeBlocking()
{
    // The entry this worker kept for itself would wait for the wait it is
    // about to enter: it goes to the queue, and another worker takes it.
    OwnWorker& own = tl_own;
    if (own.queue && (own.claim == 1 || own.queue->wakeOwed.load(std::memory_order_relaxed))) {
        cWorkerWake* idleWorker = nullptr;
        cWorkerWake* owedWorker = nullptr;
        {
            std::lock_guard<cBriefMutex> lock(own.queue->mutex);
            if (own.claim == 1) {
                own.queue->pushLocked(std::move(*own.held));
                idleWorker = wakeIdleLocked(*own.queue);
            }
            owedWorker = giveOwedWakeLocked(*own.queue);
        }
        if (idleWorker)
            idleWorker->wakeFlagged();
        if (owedWorker)
            owedWorker->wakeFlagged();
    }
    own.claim = 2;
}

bool holdsOwnEntry()
{
    return tl_own.claim == 1;
}

} // namespace runtimeSupport

qint64 cProjectPrivate::setWakeHoldBack(qint64 i_ns)
{
    return g_holdWakeBackNs.exchange(i_ns);
}

// ---------------------------------------------------------------------------
// Workers

cProjectPrivate::cMessageQueueThread::cMessageQueueThread(cProjectPrivate* i_runtime, int i_index, int i_group)
    : m_shared(i_runtime->m_shared)
    , m_runtime(i_runtime)
    , m_index(i_index)
    , m_group(i_group)
{
    setObjectName(QStringLiteral("MsgQueue[%1,%2]").arg(i_group).arg(i_index));
}

cProjectPrivate::cMessageQueueThread::~cMessageQueueThread()
{
    if (!m_stop.load() && isRunning())
        requestStop();
    m_stop.store(1);
    wait();
}

void cProjectPrivate::cMessageQueueThread::requestStop()
{
    m_stop.store(1);
    // A worker still waiting for the start's go sees the flag under this lock.
    {
        std::lock_guard<std::mutex> lock(m_runtime->m_goMutex);
    }
    m_runtime->m_goChanged.notify_all();
    // Under the queue's lock: a worker checks the flag under it before it
    // goes to sleep, and wakes are only given while it is held.
    if (CallbackQueue* queue = m_runtime->queueFor(m_group)) {
        std::lock_guard<cBriefMutex> lock(queue->mutex);
        queue->wakeAllLocked();
    }
}

void cProjectPrivate::cMessageQueueThread::run()
{
    CallbackQueue* queue = m_runtime->queueFor(m_group);
    cCallbackSemaphore* startSemaphore = m_runtime->m_startSemaphore;
    m_wake.dispatcher = QAbstractEventDispatcher::instance();
    m_stop.store(0);
    startSemaphore->release();
    {
        std::unique_lock<std::mutex> lock(m_runtime->m_goMutex);
        m_runtime->m_goChanged.wait(lock, [this] { return m_go.load() || m_stop.load(); });
    }

    const std::shared_ptr<cRuntimeShared> shared = m_shared;
    const std::shared_ptr<std::atomic<int>> running =
        queue ? queue->running : std::make_shared<std::atomic<int>>(0);
    seTranslatorScope translator;
    QEventLoop loop;
    CallbackEntry held;
    OwnWorker& own = tl_own;
    own.queue = queue;
    own.held = &held;
    own.state = &m_state;
    own.group = m_group;
    own.shared = m_groupWorkers > 1;
    if (queue && own.shared) {
        // Room for every worker of the group, so that coming back to the
        // queue never allocates.
        std::lock_guard<cBriefMutex> lock(queue->mutex);
        queue->returning.reserve(size_t(m_groupWorkers));
    }
    // A worker that runs one execution after another serves its events at
    // least every 50 ms; a sleeping one serves them as they come. The
    // coarse clock (a few ms of resolution suffice) is read only while the
    // thread's dispatcher may have something to serve: mostly nothing is
    // posted to a worker and it has no timers.
    const cWorkerEventDispatcher* dispatcher = dynamic_cast<cWorkerEventDispatcher*>(m_wake.dispatcher);
    qint64 eventsServed = runtimeSupport::coarseMonotonicMs();
    const auto eventsDue = [&] {
        return (!dispatcher || dispatcher->mayHaveWork()) && runtimeSupport::coarseMonotonicMs() - eventsServed > 50;
    };
    CallbackEntry entry;
    runtimeSupport::setThreadRoomForLongLooks(m_looksLong ? 1 : 0);
    // How long the last idle wait lasted, from the look's start to the wake
    // (-1: none yet).
    qint64 lastWaitNs = -1;
    while (!m_stop.load() && queue) {
        if (eventsDue()) {
            loop.processEvents(QEventLoop::AllEvents);
            eventsServed = runtimeSupport::coarseMonotonicMs();
        }
        {
            std::unique_lock<cBriefMutex> lock(queue->mutex);
            // A worker told to stop takes nothing more, so a cancelled stop
            // can tell busy workers from idle ones under this lock.
            if (m_stop.load())
                break;
            if (shared->frozen.load() || !queue->takeLocked(entry)) {
                m_wake.woken.store(false);
                queue->idle.push_back(&m_wake);
                lock.unlock();
                // An idle worker looks for work briefly before it sleeps: a
                // hop to a group whose worker has just finished then needs no
                // wake-up through the kernel. Briefly, since a graph may have
                // more workers than the machine has processors.
                const qint64 waitStart = runtimeSupport::monotonicNs();
                runtimeSupport::lookUntil([this] { return m_wake.woken.load(std::memory_order_relaxed); },
                                          runtimeSupport::idleLookTime(runtimeSupport::mayLookLong(), lastWaitNs));
                m_wake.blocking.store(true);
                if (!m_wake.woken.load()) {
                    do
                        loop.processEvents(QEventLoop::WaitForMoreEvents);
                    while (!m_wake.woken.load());
                    runtimeSupport::noteWokenThroughKernel();
                }
                m_wake.blocking.store(false);
                lastWaitNs = runtimeSupport::monotonicNs() - waitStart;
                eventsServed = runtimeSupport::coarseMonotonicMs();
                continue;
            }
            running->fetch_add(1, std::memory_order_relaxed);
            m_state.store(Busy);
            if (own.shared)
                queue->comeBackLocked(&m_briefSince);
        }
        // The entry taken, then, while there is more to do and nothing asks
        // the worker to stop, wait or serve its events, the next one, without
        // the count of running executions dropping in between.
        bool next = true;
        while (next) {
            const bool holds = runEntry(entry, *shared);
            const bool mayGoOn = !m_stop.load() && !shared->frozen.load() && !eventsDue();
            if (holds && mayGoOn
                && (queue->queued.load(std::memory_order_relaxed) == 0
                    || held.stamp < queue->earliestStamp.load(std::memory_order_relaxed))) {
                // Nothing is queued, or nothing as early: the entry kept is
                // what the queue would give now. An equal stamp goes through
                // the queue, which gives the later arrival of equal stamps
                // first.
                entry = std::move(held);
                held.function = nullptr;
                // A wake held back is given once the kept executions since
                // have run long enough that a second worker pays.
                giveOwedWakeAfter(*queue, g_holdWakeBackNs.load(std::memory_order_relaxed));
                continue;
            }
            int busy = Busy;
            // Abandoned by a cancelled stop: the queue may be gone.
            const bool abandoned = !m_state.compare_exchange_strong(busy, Idle);
            next = false;
            cWorkerWake* owedWorker = nullptr;
            if (!abandoned) {
                // The kept entry goes to the queue with its arrival number,
                // before this execution counts as ended, so that no look
                // finds the group idle in between; the earliest entry is
                // taken under the same lock. A wake held back is owed only
                // for what this worker leaves in the queue.
                std::lock_guard<cBriefMutex> lock(queue->mutex);
                if (holds)
                    queue->pushLocked(std::move(held));
                if (mayGoOn && !m_stop.load() && queue->takeLocked(entry)) {
                    m_state.store(Busy);
                    next = true;
                } else {
                    if (own.shared)
                        queue->leaveLocked(&m_briefSince);
                    own.started = 0;
                }
                owedWorker = giveOwedWakeLocked(*queue);
            }
            if (owedWorker)
                owedWorker->wakeFlagged();
            held.function = nullptr;
            if (next)
                continue;
            // The last execution of this group tells a stop that waits; the
            // stop looks at every group itself.
            if (running->fetch_sub(1) == 1 && shared->draining.load()) {
                shared->drainCheck.store(true);
                if (QAbstractEventDispatcher* dispatcher = shared->stopDispatcher.load())
                    dispatcher->wakeUp();
            }
            if (abandoned)
                break;
        }
        if (m_state.load() == Abandoned)
            break;
    }
    // Nothing of the queue is touched on the way out: a worker is listed as
    // idle only while it waits, and whoever wakes it takes it off the list.
    // One that a cancelled stop abandoned may end after its queue is gone.
    own = OwnWorker();
    runtimeSupport::setThreadRoomForLongLooks(-1);
    m_wake.settle();
}

bool cProjectPrivate::cMessageQueueThread::runEntry(CallbackEntry& io_entry, cRuntimeShared& io_shared)
{
    cStation* station = io_entry.group ? io_entry.group->getStation() : nullptr;
    bool watch = false;
    if (io_shared.watchdogRunning.load(std::memory_order_relaxed)) {
        // Through the shared part: a cancelled stop may let the runtime
        // go once this worker has taken its entry.
        std::lock_guard<std::mutex> lock(io_shared.runtimeMutex);
        if (cProjectPrivate* runtime = io_shared.runtime) {
            watch = true;
            std::lock_guard<std::mutex> watchLock(runtime->m_watchMutex);
            runtime->m_executionTimer.restart();
            std::shared_ptr<cThreadWatch>& stationWatch = runtime->m_runningStations[station];
            // A new watch starts in the constructing thread already; a
            // second read of the thread's clock would only cost.
            if (!stationWatch)
                stationWatch = std::make_shared<cThreadWatch>();
            else
                stationWatch->start();
        }
    }

    OwnWorker& own = tl_own;
    own.claim = 0;
    if (own.shared) {
        // The time since the last start is that execution's: it counts
        // toward this worker's run of brief ones, which other threads'
        // entries wait for while this one has started briefly before.
        const qint64 hold = g_holdWakeBackNs.load(std::memory_order_relaxed);
        const qint64 now = runtimeSupport::monotonicNs();
        if (own.started != 0)
            own.briefRun = now - own.started < hold ? std::min(own.briefRun + 1, BriefRun) : 0;
        m_briefSince.store(own.briefRun >= BriefRun ? now : 0, std::memory_order_relaxed);
        own.current = io_entry.group;
        own.started = now;
    }
    const bool ok = runExecution(io_entry.execute, io_entry.function, io_entry.group);
    const bool holds = own.claim == 1;
    own.claim = 2;
    own.current = nullptr;

    if (watch || !ok) {
        std::lock_guard<std::mutex> lock(io_shared.runtimeMutex);
        cProjectPrivate* runtime = io_shared.runtime;
        if (runtime && watch) {
            std::lock_guard<std::mutex> watchLock(runtime->m_watchMutex);
            runtime->m_executionTimer.invalidate();
            runtime->m_runningStations.remove(station);
        }
        if (runtime && !ok) {
            cTracer::cerr << "Project is going to stop because a callback could not be processed: "
                          << (io_entry.group ? io_entry.group->getPortsDescription() : QString());
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            emit runtime->stopSignal(EStopReasons(StopReasonEndOfData));
        }
    }
    io_entry.function = nullptr;
    return holds;
}

// ---------------------------------------------------------------------------
// Thread groups

CallbackQueue* cProjectPrivate::newQueueLocked()
{
    if (m_spareQueues.isEmpty())
        return new CallbackQueue;
    return m_spareQueues.takeLast();
}

void cProjectPrivate::publishQueuesLocked()
{
    int end = 0;
    for (int group = 0; group < FastGroups; ++group) {
        CallbackQueue* queue = m_queues.value(group, nullptr);
        m_fastQueues[group].store(queue, std::memory_order_release);
        if (queue)
            end = group + 1;
    }
    bool others = false;
    for (auto it = m_queues.cbegin(); it != m_queues.cend(); ++it)
        others = others || unsigned(it.key()) >= unsigned(FastGroups);
    m_fastQueueEnd.store(end, std::memory_order_release);
    m_otherQueues.store(others, std::memory_order_release);
}

void cProjectPrivate::retireQueuesLocked()
{
    for (CallbackQueue* queue : qAsConst(m_queues)) {
        // What deleting the queue would have dropped; a thread that read it
        // from the fast table just before finds an empty queue that no
        // worker serves, as it would have found a deleted one.
        std::lock_guard<cBriefMutex> queueLock(queue->mutex);
        queue->entries.clear();
        queue->queued.store(0, std::memory_order_relaxed);
        queue->earliestStamp.store(std::numeric_limits<qint64>::max(), std::memory_order_relaxed);
        queue->idle.clear();
        queue->returning.clear();
        queue->returningCount.store(0, std::memory_order_relaxed);
        queue->wakeOwed.store(false, std::memory_order_relaxed);
        m_spareQueues.append(queue);
    }
    m_queues.clear();
    publishQueuesLocked();
}

CallbackQueue* cProjectPrivate::queueFor(int i_group) const
{
    std::shared_lock<std::shared_mutex> lock(m_queuesLock);
    return m_queues.value(i_group, nullptr);
}

bool cProjectPrivate::hasQueue(int i_group) const
{
    return queueFor(i_group) != nullptr;
}

void cProjectPrivate::enqueueCallback(std::function<bool()>&& i_execution, cPortGroupBase* i_group, qint64 i_stamp)
{
    enqueueWith(FillFunction{i_execution}, i_group, i_stamp, stationThreadGroup(i_group));
}

void cProjectPrivate::enqueueCallback(bool (*i_execute)(cPortGroupBase*), cPortGroupBase* i_group, qint64 i_stamp)
{
    enqueueWith(FillExecute{i_execute}, i_group, i_stamp, stationThreadGroup(i_group));
}

void cProjectPrivate::enqueueCallback(bool (*i_execute)(cPortGroupBase*), cPortGroupBase* i_group, qint64 i_stamp,
                                      unsigned int i_threadGroup)
{
    enqueueWith(FillExecute{i_execute}, i_group, i_stamp, int(i_threadGroup));
}

template <typename Fill>
[[gnu::always_inline]] inline void cProjectPrivate::enqueueWith(Fill&& i_fill, cPortGroupBase* i_group,
                                                                qint64 i_stamp, int i_threadGroup)
{
    // An execution queueing for its own worker's group: that queue lives
    // while its worker runs, so neither the table nor its lock is needed. Not
    // for a worker a cancelled stop abandoned, which touches no queue. Most
    // executions of a chain in one group end here, without a further call.
    OwnWorker& own = tl_own;
    if (own.claim == 0 && own.group == i_threadGroup && own.queue
        && own.state->load(std::memory_order_relaxed) == cMessageQueueThread::Busy) {
        keepForOwnWorker(own, i_fill, i_group, i_stamp);
        return;
    }
    enqueueOnQueue(i_fill, i_group, i_stamp, i_threadGroup);
}

template <typename Fill>
[[gnu::noinline]] void cProjectPrivate::enqueueOnQueue(Fill&& i_fill, cPortGroupBase* i_group, qint64 i_stamp,
                                                       int i_threadGroup)
{
    const int group = i_threadGroup;
    if (unsigned(group) < unsigned(FastGroups)) {
        if (CallbackQueue* queue = m_fastQueues[group].load(std::memory_order_acquire)) {
            queue->enqueueWith(i_fill, i_group, i_stamp);
            return;
        }
    }
    {
        std::shared_lock<std::shared_mutex> lock(m_queuesLock);
        CallbackQueue* queue = m_queues.value(group, nullptr);
        if (!queue && group != 0) {
            queue = m_queues.value(0, nullptr);
            cTracer::cerr << "No queue for threadGroup " << group << ", "
                          << (i_group && i_group->getStation() ? i_group->getStation()->getPathName() : QString())
                          << " runs in threadGroup 0.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
        if (queue) {
            queue->enqueueWith(i_fill, i_group, i_stamp);
            return;
        }
    }
    // Nothing is built yet: group 0 gets its queue now, and the first start
    // keeps it with what it holds.
    std::unique_lock<std::shared_mutex> lock(m_queuesLock);
    CallbackQueue*& queue = m_queues[0];
    if (!queue) {
        queue = newQueueLocked();
        publishQueuesLocked();
    }
    queue->enqueueWith(i_fill, i_group, i_stamp);
}

QSet<int> cProjectPrivate::collectThreadGroups() const
{
    QSet<int> groups;
    forEachStation(m_owner, [&](cStation* i_station) {
        if (dynamic_cast<cDataSourceStation*>(i_station))
            return;
        groups.insert(int(i_station->getThreadGroup()));
    });
    return groups;
}

QMap<unsigned int, int> cProjectPrivate::readThreadGroupWorkers() const
{
    QMap<unsigned int, int> table;
    const cObj* entry = m_owner->getParams().getSubObject(QStringLiteral("threadGroupWorkers"));
    if (!entry || !entry->isValid() || !entry->isMap())
        return table;
    const cMapObj* map = static_cast<const cMapObj*>(entry);
    for (const QString& key : map->getKeys()) {
        bool ok = false;
        const unsigned int group = key.toUInt(&ok, 10);
        if (!ok)
            continue;
        const cObj* value = map->getSubObject(key);
        int count = 0;
        if (!value || value->isContainer() || !value->getValue(count))
            count = 0;
        table.insert(group, count);
    }
    return table;
}

void cProjectPrivate::buildThreadGroups(int i_threadingMode)
{
    QSet<int> groups = collectThreadGroups();
    bool buildQueues = false;
    {
        std::shared_lock<std::shared_mutex> lock(m_queuesLock);
        buildQueues = m_queues.isEmpty();
    }

    qDeleteAll(m_workers);
    m_workers.clear();

    // Queues made before the first build (executions queued before any start)
    // stay with what they hold.
    const bool neverBuilt = m_threadGroups.isEmpty();
    if (!buildQueues && !neverBuilt && groups != m_threadGroups) {
        buildQueues = true;
        accumulateStopReasons(StopReasonUser);
        std::unique_lock<std::shared_mutex> lock(m_queuesLock);
        retireQueuesLocked();
    }

    const QMap<unsigned int, int> table = readThreadGroupWorkers();

    int mode = i_threadingMode;
    if (mode < -1) {
        cTracer::cerr << "Invalid number of workers " << mode << " for threadGroup 0, using "
                      << QThread::idealThreadCount() << ".";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        mode = -1;
    }
    int modeCount = mode;
    if (mode == 0) {
        modeCount = 1;
        if (groups.size() < 2 && groups.contains(0)) {
            cTracer::cerr << "Threading Mode 0 selected but only default threadGroup found in graph!";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
    } else if (mode == -1) {
        modeCount = QThread::idealThreadCount();
        groups.insert(0);
    }

    for (int group : groups) {
        const int fallback = group == 0 ? modeCount : 1;
        int count = table.value(unsigned(group), 0);
        if (count < 0) {
            cTracer::cerr << "Invalid number of workers " << count << " for threadGroup " << group << ", using "
                          << fallback << ".";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            count = fallback;
        } else if (count == 0) {
            count = fallback;
        }
        for (int index = 0; index < count; ++index)
            m_workers.append(new cMessageQueueThread(this, index, group));
        // Every group with workers has a queue, also when the old ones stay.
        std::unique_lock<std::shared_mutex> lock(m_queuesLock);
        CallbackQueue*& queue = m_queues[group];
        if (!queue) {
            queue = newQueueLocked();
            publishQueuesLocked();
        }
    }
    m_threadGroups = groups;
}

void cProjectPrivate::startWorkers()
{
    delete m_startSemaphore;
    m_startSemaphore = new cCallbackSemaphore;
    // Room for every worker and the sources to look on for work at once.
    const bool looksLong =
        m_workers.size() + std::max(1, int(m_enabledSources.size())) <= QThread::idealThreadCount();
    runtimeSupport::setRoomForLongLooks(looksLong);
    QHash<int, int> groupWorkers;
    for (const cMessageQueueThread* worker : qAsConst(m_workers))
        ++groupWorkers[worker->getGroup()];
    for (cMessageQueueThread* worker : qAsConst(m_workers)) {
        worker->m_go.store(0);
        worker->m_looksLong = looksLong;
        worker->m_groupWorkers = groupWorkers.value(worker->getGroup());
        // The thread deletes its dispatcher when it ends.
        if (!worker->eventDispatcher())
            worker->setEventDispatcher(new cWorkerEventDispatcher);
        worker->start(QThread::InheritPriority);
    }
    if (!m_workers.isEmpty())
        m_startSemaphore->tryAcquire(m_workers.size(), -1);
    {
        std::lock_guard<std::mutex> lock(m_goMutex);
        for (cMessageQueueThread* worker : qAsConst(m_workers))
            worker->m_go.store(1);
    }
    m_goChanged.notify_all();
}

void cProjectPrivate::stopWorkers()
{
    // Nothing of a stopped project looks long any more.
    runtimeSupport::setRoomForLongLooks(false);
    for (cMessageQueueThread* worker : qAsConst(m_workers))
        worker->requestStop();
    for (cMessageQueueThread* worker : qAsConst(m_workers))
        worker->wait();
}

void cProjectPrivate::wakeWorkers()
{
    std::shared_lock<std::shared_mutex> lock(m_queuesLock);
    for (CallbackQueue* queue : qAsConst(m_queues)) {
        std::lock_guard<cBriefMutex> queueLock(queue->mutex);
        queue->wakeAllLocked();
    }
}

void cProjectPrivate::rebuildWorkers()
{
    stopWorkers();
    buildThreadGroups(m_threadingMode);
    startWorkers();
    m_rebuildPending = false;
}

void cProjectPrivate::threadingModeParamChanged()
{
    // Rebuilding the queues under running sources would lose executions.
    if (m_starting || m_stopping || isPlaying() || m_needsReload) {
        m_rebuildPending = true;
        return;
    }
    rebuildWorkers();
}

void cProjectPrivate::abandonWorkers()
{
    for (cMessageQueueThread* worker : qAsConst(m_workers))
        worker->requestStop();
    for (cMessageQueueThread* worker : qAsConst(m_workers)) {
        CallbackQueue* queue = queueFor(worker->getGroup());
        bool busy = false;
        // A busy worker becomes an abandoned one, which touches its queue no
        // more; one that has just ended its execution is waited for.
        int state = cMessageQueueThread::Busy;
        if (queue) {
            std::lock_guard<cBriefMutex> lock(queue->mutex);
            busy = worker->m_state.compare_exchange_strong(state, cMessageQueueThread::Abandoned);
            // An abandoned worker does not come back to its queue.
            if (busy)
                queue->leaveLocked(&worker->m_briefSince);
        } else {
            busy = worker->m_state.compare_exchange_strong(state, cMessageQueueThread::Abandoned);
        }
        if (busy) {
            m_abandoned.append(worker);
            connect(worker, &QThread::finished, this, [this, worker] { workerReleased(worker); },
                    Qt::QueuedConnection);
        } else {
            worker->wait();
            delete worker;
        }
    }
    m_workers.clear();
}

void cProjectPrivate::workerReleased(cMessageQueueThread* i_worker)
{
    if (!m_abandoned.removeOne(i_worker))
        return;
    i_worker->wait();
    delete i_worker;
    if (m_abandoned.isEmpty() && m_deleteOwnerWhenReleased)
        m_owner->deleteLater();
}

void cProjectPrivate::deleteOwnerWhenReleased()
{
    for (int i = m_abandoned.size() - 1; i >= 0; --i) {
        if (m_abandoned.at(i)->isFinished()) {
            m_abandoned.at(i)->wait();
            delete m_abandoned.takeAt(i);
        }
    }
    if (m_abandoned.isEmpty()) {
        delete m_owner;
        return;
    }
    m_deleteOwnerWhenReleased = true;
}

int cProjectPrivate::pendingExecutions() const
{
    std::shared_lock<std::shared_mutex> lock(m_queuesLock);
    int sum = 0;
    for (const CallbackQueue* queue : m_queues)
        sum += queue->pending();
    return sum;
}

int cProjectPrivate::runningExecutions() const
{
    std::shared_lock<std::shared_mutex> lock(m_queuesLock);
    int sum = m_shared->runningExecutions.load();
    for (const CallbackQueue* queue : m_queues)
        sum += queue->running->load();
    return sum;
}

bool cProjectPrivate::isIdle() const
{
    // Two looks at every queue: nothing pending or running in either, and no
    // arrival in any queue between them. An execution that queues another in
    // a group already looked at, then ends, changes that group's arrivals.
    auto look = [this](quint64& o_arrivals) {
        o_arrivals = 0;
        if (m_shared->runningExecutions.load() != 0)
            return false;
        std::shared_lock<std::shared_mutex> lock(m_queuesLock);
        for (const CallbackQueue* queue : m_queues) {
            std::lock_guard<cBriefMutex> queueLock(queue->mutex);
            if (!queue->entries.empty() || queue->running->load() != 0)
                return false;
            o_arrivals += queue->arrivals.load();
        }
        return true;
    };
    quint64 before = 0;
    quint64 after = 0;
    return look(before) && look(after) && before == after;
}

bool cProjectPrivate::takeAnyPending(CallbackEntry& o_entry)
{
    // The fast table needs no lock of the table, and a queue whose count
    // says it is empty no lock of its own: an entry queued before this look
    // by this thread, or by one it has heard from, is counted already.
    const int end = m_fastQueueEnd.load(std::memory_order_acquire);
    for (int group = 0; group < end; ++group) {
        CallbackQueue* queue = m_fastQueues[group].load(std::memory_order_acquire);
        if (!queue || queue->queued.load(std::memory_order_relaxed) == 0)
            continue;
        std::lock_guard<cBriefMutex> queueLock(queue->mutex);
        if (queue->takeLocked(o_entry))
            return true;
    }
    if (!m_otherQueues.load(std::memory_order_acquire))
        return false;
    std::shared_lock<std::shared_mutex> lock(m_queuesLock);
    for (auto it = m_queues.cbegin(); it != m_queues.cend(); ++it) {
        if (unsigned(it.key()) < unsigned(FastGroups))
            continue;
        std::lock_guard<cBriefMutex> queueLock(it.value()->mutex);
        if (it.value()->takeLocked(o_entry))
            return true;
    }
    return false;
}

int cProjectPrivate::runPendingExecutions()
{
    // Counted once for the whole call and before the first take, so that no
    // entry is ever out of its queue and not yet counted as running.
    m_shared->runningExecutions.fetch_add(1);
    int count = 0;
    CallbackEntry entry;
    while (takeAnyPending(entry)) {
        if (!runExecution(entry.execute, entry.function, entry.group))
            emit stopSignal(EStopReasons(StopReasonEndOfData));
        // What a callable holds goes with its run, as before the next take.
        if (entry.function)
            entry.function = nullptr;
        ++count;
    }
    m_shared->runningExecutions.fetch_sub(1);
    return count;
}

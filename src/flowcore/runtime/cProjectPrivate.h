#pragma once
// The project's runtime in the GUI thread: thread groups with their queues
// and workers, the data-source table, the flags and clocks of a run, and the
// start, stop and freeze sequences.

#include "flowcore/EStartStopReason.h"
#include "flowcore/briefLock.h"
#include "flowcore/flowcore_export.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

class cDataSourceStation;
class cGraph;
class cPortGroupBase;
class cProject;
class cStation;
class cThreadWatch;
class cTracer;

// A counting semaphore whose wait is bounded. Built on the standard locks so
// that ThreadSanitizer sees the hand-over of every queued execution.
class FLOWCORE_EXPORT cCallbackSemaphore
{
public:
    void release(int i_n = 1);
    bool tryAcquire(int i_n, int i_timeoutMs);
    int available() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    int m_count = 0;
};

class QAbstractEventDispatcher;

// How an idle worker is woken: it spins briefly on the flag, then waits in
// its event loop, which also serves the events posted to its thread; the
// thread's dispatcher (cWorkerEventDispatcher) sleeps on a futex, so the
// wake is one system call.
struct cWorkerWake
{
    void wake();
    // wake() in two steps: sets the flag, true when the worker sleeps and
    // needs the kernel's wake; that wake then comes from wakeFlagged(). The
    // waker raises waking before the first and wakeFlagged() lowers it.
    bool flagWoken();
    void wakeFlagged();
    // Until no wake is under way: the thread's dispatcher goes with the
    // thread, and a waker that found the worker blocking calls it after the
    // worker may already have seen the flag.
    void settle() const;

    std::atomic<bool> woken{false};
    std::atomic<bool> blocking{false};
    std::atomic<int> waking{0};
    QAbstractEventDispatcher* dispatcher = nullptr;
};

struct CallbackEntry
{
    // A port group's execution is a plain function of the group; anything
    // else queued is a callable.
    bool (*execute)(cPortGroupBase*) = nullptr;
    std::function<bool()> function;
    cPortGroupBase* group = nullptr;
    qint64 stamp = 0;
    // Arrival number: among equal stamps the later arrival runs first.
    quint64 arrival = 0;
};

// The pending executions of one thread group, lowest stamp first; among
// equal stamps the one queued last comes first. A binary heap in storage
// that keeps its capacity, so that a queued execution allocates nothing
// once the queue has seen its largest backlog. Idle workers of the group
// wait here to be woken one at a time.
struct FLOWCORE_EXPORT CallbackQueue
{
    CallbackQueue();

    void enqueue(std::function<bool()>&& i_function, cPortGroupBase* i_group, qint64 i_stamp);
    void enqueue(bool (*i_execute)(cPortGroupBase*), cPortGroupBase* i_group, qint64 i_stamp);
    int pending() const;
    // Moves the earliest entry out; false when none. Caller holds mutex.
    bool takeLocked(CallbackEntry& o_entry);
    // Puts an entry that already has its arrival number in. Caller holds mutex.
    void pushLocked(CallbackEntry&& io_entry);
    // Moves the last entry up to its place in the heap. Caller holds mutex.
    void siftUpLastLocked();
    // Under the lock: a new entry with the next arrival number, and a wake.
    template <typename Fill>
    void enqueueWith(Fill&& i_fill, cPortGroupBase* i_group, qint64 i_stamp);
    // Wakes every waiting worker (stop, end of a freeze). Caller holds mutex.
    void wakeAllLocked();

    std::vector<CallbackEntry> entries;
    // Advanced by two for every entry queued, only under the mutex, and
    // read by the idle check. An entry a worker keeps for itself takes the
    // odd number after the count it sees, without the lock, and leaves the
    // count alone: it then sorts after every entry queued before it and
    // before every later one, and while it exists its worker counts as
    // running, which every idle look sees.
    std::atomic<quint64> arrivals{0};
    // The size of entries, written under the mutex: a worker holding an
    // entry of its own looks here, without the lock, whether anything queued
    // could come before it.
    std::atomic<int> queued{0};
    // The stamp of the earliest entry, the largest stamp when none, written
    // with queued: a worker whose kept entry has an earlier stamp runs it
    // without the lock, since the queue would give it first.
    std::atomic<qint64> earliestStamp{std::numeric_limits<qint64>::max()};
    // Executions taken and not yet returned: raised under the mutex when a
    // worker takes an entry, lowered when it returns. Per queue, so that the
    // workers of different groups never write one shared counter per hop;
    // shared with the workers, since one that a cancelled stop abandoned
    // returns after the queue may be gone.
    std::shared_ptr<std::atomic<int>> running = std::make_shared<std::atomic<int>>(0);
    // Workers that found nothing to do, the latest last.
    std::vector<cWorkerWake*> idle;
    // Workers of the group between a take and the pass that finds nothing
    // more, each of which comes back to the queue without a wake: the start
    // (ns) of each one's running execution while its own last executions
    // were brief, else 0, written by that worker. Changed under the mutex,
    // with its size in returningCount for a look without it.
    std::vector<const std::atomic<qint64>*> returning;
    std::atomic<int> returningCount{0};
    void comeBackLocked(const std::atomic<qint64>* i_briefSince)
    {
        returning.push_back(i_briefSince);
        returningCount.store(int(returning.size()), std::memory_order_relaxed);
    }
    void leaveLocked(const std::atomic<qint64>* i_briefSince);
    // An entry went in without the wake of an idle worker, since owedSince
    // (ns): a worker coming back takes it, or gives the wake once that pays
    // (the brief hold of cProjectWorkers.cpp). Written under the mutex.
    std::atomic<bool> wakeOwed{false};
    std::atomic<qint64> owedSince{0};
    mutable cBriefMutex mutex;
};

// What a worker still touches after its execution returns. A worker that a
// cancelled stop abandoned may return after its runtime is gone.
struct cRuntimeShared
{
    // Executions run outside the workers (runPendingExecutions).
    std::atomic<int> runningExecutions{0};
    std::atomic<int> frozen{0};
    std::atomic<bool> watchdogRunning{false};
    // A stop waits for the drain: the worker that ends the last running
    // execution tells the runtime so.
    std::atomic<bool> draining{false};
    // Set by that worker; the stop's thread is woken through its event
    // dispatcher and looks at it.
    std::atomic<bool> drainCheck{false};
    std::atomic<QAbstractEventDispatcher*> stopDispatcher{nullptr};
    std::mutex runtimeMutex;                   // guards runtime
    class cProjectPrivate* runtime = nullptr; // null once the runtime is gone
};

class FLOWCORE_EXPORT cProjectPrivate : public QObject
{
    Q_OBJECT

public:
    class FLOWCORE_EXPORT cMessageQueueThread : public QThread
    {
    public:
        cMessageQueueThread(cProjectPrivate* i_runtime, int i_index, int i_group);
        // Stops the worker and waits for it.
        ~cMessageQueueThread() override;

        int getIndex() const { return m_index; }
        int getGroup() const { return m_group; }
        // True while the worker is inside an execution (or was left in one
        // by a cancelled stop).
        bool isBusy() const { return m_state.load() != Idle; }
        // Whether its idle waits look longer before they sleep (set by the
        // start).
        bool looksLong() const { return m_looksLong; }

    protected:
        void run() override;

    private:
        friend class cProjectPrivate;
        // Asks the loop to end and wakes it if it waits.
        void requestStop();
        // Runs one taken entry with the watchdog's bookkeeping; true when its
        // execution kept an entry for this worker.
        bool runEntry(CallbackEntry& io_entry, cRuntimeShared& io_shared);

        std::shared_ptr<cRuntimeShared> m_shared;
        cProjectPrivate* m_runtime;
        cWorkerWake m_wake;
        int m_index;
        int m_group;
        std::atomic<int> m_stop{0};
        std::atomic<int> m_go{0};
        // Set before the start: idle waits look longer, since the project's
        // workers and a source fit the processors.
        bool m_looksLong = false;
        // The workers of its group at the start, itself included.
        int m_groupWorkers = 1;
        // Busy from the take of an entry under the queue's lock to the end of
        // its execution. A cancelled stop turns a busy worker into an
        // abandoned one under that lock; the worker, ending its execution,
        // turns busy into idle itself, and only then may it touch the queue.
        enum EState
        {
            Idle = 0,
            Busy = 1,
            Abandoned = 2
        };
        std::atomic<int> m_state{Idle};
        // See CallbackQueue::returning.
        std::atomic<qint64> m_briefSince{0};
    };

    explicit cProjectPrivate(cProject* i_owner);
    ~cProjectPrivate() override;

    // The runtime of a project, for the library's own sources and tests.
    static cProjectPrivate* of(const cProject* i_project);

    // Thread groups and workers.
    void enqueueCallback(std::function<bool()>&& i_execution, cPortGroupBase* i_group, qint64 i_stamp);
    void enqueueCallback(bool (*i_execute)(cPortGroupBase*), cPortGroupBase* i_group, qint64 i_stamp);
    // The same from the station that owns the group, which knows its thread
    // group already.
    void enqueueCallback(bool (*i_execute)(cPortGroupBase*), cPortGroupBase* i_group, qint64 i_stamp,
                         unsigned int i_threadGroup);
    void buildThreadGroups(int i_threadingMode);
    void startWorkers();
    void stopWorkers();
    QSet<int> collectThreadGroups() const;
    QMap<unsigned int, int> readThreadGroupWorkers() const;
    // The pending executions of all queues.
    int pendingExecutions() const;
    int runningExecutions() const;
    // No execution runs and none is pending, checked so that one moving from
    // queue to queue meanwhile is not missed.
    bool isIdle() const;
    QList<cMessageQueueThread*> getWorkers() const { return m_workers; }
    QSet<int> getThreadGroups() const { return m_threadGroups; }
    bool hasQueue(int i_group) const;
    // How briefly a group's execution must have run for the wake of a second
    // worker for the group's own next execution to be held back (ns); the
    // value before. For tests.
    static qint64 setWakeHoldBack(qint64 i_ns);
    // Runs the pending executions in the calling thread until none is left
    // (for tests that drive port groups without workers); the number run.
    int runPendingExecutions();

    // Flags and clocks, read from every thread.
    bool isPlaying() const { return m_playing.load(std::memory_order_acquire); }
    bool isSendingAllowed() const { return m_sendingAllowed.load(std::memory_order_acquire); }
    bool isStarting() const { return m_starting; }
    bool isStopping() const { return m_stopping; }
    bool isFrozen() const { return m_shared->frozen.load() != 0; }
    qint64 getStamp() const;
    // Project-clock milliseconds since the last successful start; 0 before.
    qint64 elapsedMs() const;
    int getStartReason() const { return m_startReason; }
    int getStopReasons() const { return m_stopReasons; }
    bool isFirstStart() const { return m_firstStart; }
    // A cancelled stop ended the workers: nothing starts until a reload.
    bool needsReload() const { return m_needsReload; }
    int abandonedWorkers() const { return m_abandoned.size(); }
    int getFinishedSources() const { return m_finishedSources; }
    // Ports whose receiver or sender lists were rebuilt, over the runtime's life.
    qint64 getPortResets() const { return m_portResets; }
    // A source's toggle changes its own entry of the enabled set and gives
    // out the count; walking every source per toggle made reading a graph
    // with many disabled sources quadratic.
    void sourceEnableChanged(cDataSourceStation* i_source);
    // Walks over every source to count the enabled ones, over the runtime's life.
    qint64 getSourceRecounts() const { return m_sourceRecounts; }
    int getStartedSources() const { return m_startedSources; }

    // The watchdog ticks ("watchdog/timeout" was above 0 at construction).
    bool isWatchdogRunning() const;
    // The stations whose running execution the watchdog times now.
    int watchedStations() const;

    // The backup interval in ms; 0 when no backups are written.
    int autosaveInterval() const { return m_autosaveTimer.isActive() ? m_autosaveTimer.interval() : 0; }

    // Ends the sources' threads and the workers; the runtime takes no
    // execution afterwards. The owner calls it before its runtime goes, so
    // that no thread meets a half-destroyed project.
    void endThreads();

    // Deletes the owner now, or once the last abandoned worker has returned.
    void deleteOwnerWhenReleased();

    // The drain a stop waits for: every started source finished, nothing
    // queued and nothing running.
    bool isDrained() const;

signals:
    void startSignal(int i_cycles);
    void stopSignal(EStopReasons i_reason);
    void freezeSignal(bool i_freeze);

public slots:
    void tryStart(int cycles);
    void startProject(int i_cycles);
    void stopProject(EStopReasons i_reason);
    void freezeProject(bool i_freeze);
    void watchdogTimeout();
    void threadingModeParamChanged();
    void dataSourceFinished(EStopReasons i_reason);
    // Ends the wait of a stop once it has drained; called when the thread
    // that finished last says so.
    void checkDrained();

private:
    friend class cProject;

    void computeStartReason();
    void accumulateStopReasons(int i_reasons);
    bool checkRequiredPorts(cGraph* i_graph, bool i_history);
    void resetPortGroups(cGraph* i_graph);
    void resetPortsOfTree();
    void rebuildWorkers();
    // Wakes every waiting worker of every group (the end of a freeze).
    void wakeWorkers();
    // Ends the workers after a cancelled stop without waiting for one that
    // is inside an execution.
    void abandonWorkers();
    void workerReleased(cMessageQueueThread* i_worker);
    CallbackQueue* queueFor(int i_group) const;
    // Under the table's exclusive lock: a queue for a new table entry, and
    // the fast table made again after a change.
    CallbackQueue* newQueueLocked();
    void publishQueuesLocked();
    // The earliest entry of the first queue holding one, groups in ascending
    // order; false when every queue is empty.
    bool takeAnyPending(CallbackEntry& o_entry);
    // Under the table's exclusive lock: every queue leaves the table.
    void retireQueuesLocked();
    void emitStartNotifications(int i_cycles);
    void emitStopNotifications();
    void startClock();
    void traceStop();
    // Counts the enabled sources again, from scratch.
    int countEnabledSources();
    // Starts every enabled source's thread for the given cycles.
    void startSources(int i_cycles);
    void stopSources();
    void freezeSources(bool i_freeze);
    // Both forms of enqueueCallback; i_fill puts the execution into an entry.
    // Inline: the entry a worker keeps for itself; the rest out of line.
    template <typename Fill>
    void enqueueWith(Fill&& i_fill, cPortGroupBase* i_group, qint64 i_stamp, int i_threadGroup);
    template <typename Fill>
    void enqueueOnQueue(Fill&& i_fill, cPortGroupBase* i_group, qint64 i_stamp, int i_threadGroup);
    // The group of the station that owns the port group; 0 without one.
    static int stationThreadGroup(const cPortGroupBase* i_group);

    // Members in the order the runtime keeps them.
    cProject* m_owner;
    bool m_starting = false;
    bool m_stopping = false;
    QSet<int> m_threadGroups;
    QHash<int, CallbackQueue*> m_queues;
    // Sources and workers read the queue table while the GUI thread may
    // rebuild it.
    mutable std::shared_mutex m_queuesLock;
    // The queues of the groups below FastGroups as the table has them, read
    // per execution without the table's lock. A queue leaves the table only
    // emptied into m_spareQueues, which later tables reuse and only the
    // runtime's end deletes, so a queue read here is never gone.
    static constexpr int FastGroups = 64;
    std::atomic<CallbackQueue*> m_fastQueues[FastGroups] = {};
    // With the fast table: one past its last group with a queue, and whether
    // a queue serves a group outside it (found only through m_queues).
    std::atomic<int> m_fastQueueEnd{0};
    std::atomic<bool> m_otherQueues{false};
    QList<CallbackQueue*> m_spareQueues;
    QList<cMessageQueueThread*> m_workers;
    cCallbackSemaphore* m_startSemaphore = nullptr;
    // Started workers wait here until every worker of the start is running;
    // fifteen threads yielding in a loop meanwhile cost thousands of
    // context switches per start.
    std::mutex m_goMutex;
    std::condition_variable m_goChanged;
    std::shared_ptr<cRuntimeShared> m_shared;
    QElapsedTimer m_executionTimer;
    QMap<cStation*, std::shared_ptr<cThreadWatch>> m_runningStations;
    // Guards the execution timer and the running stations. The watchdog
    // holds it only while it reads them, never while it reports.
    mutable std::mutex m_watchMutex;
    QTimer m_watchdogTimer;
    std::atomic<bool> m_sendingAllowed{true};
    bool m_firstStart = true;
    bool m_loading = false;
    std::atomic<double> m_timeScale{1.0};
    // Monotonic ns of the last clock start; m_clockStarted says it is set.
    std::atomic<qint64> m_clockStart{0};
    std::atomic<bool> m_clockStarted{false};
    std::atomic<bool> m_playing{false};
    int m_threadingMode = -1;
    QMap<cDataSourceStation*, QThread*> m_dataSources;
    // The sources counted as enabled when the count was last given out.
    QSet<const cDataSourceStation*> m_enabledSources;
    bool m_changed = false;
    // An edit has left the ports' receiver and sender lists to be rebuilt;
    // one rebuild is queued for the whole burst of edits.
    bool m_portsStale = false;
    qint64 m_portResets = 0;
    qint64 m_sourceRecounts = 0;
    int m_finishedSources = 0;
    int m_startedSources = 0;
    QTimer m_autosaveTimer;
    int m_startReason = 1;
    int m_stopReasons = 1;
    int m_pendingStartReason = 1;
    // Reasons of sources that made their cycles while others still run.
    int m_budgetReasons = 0;

    // A "threadingMode" change made during a run waits for the next start.
    bool m_rebuildPending = false;
    bool m_needsReload = false;
    bool m_deleteOwnerWhenReleased = false;
    QList<cMessageQueueThread*> m_abandoned;
    cTracer* m_startStopTracer = nullptr;
    // The dialog of the stop in progress, when one was made.
    class ProgressDialog* m_drainDialog = nullptr;
    bool m_drained = false;
};

#pragma once
// The event dispatcher of a worker thread.

#include <QAbstractEventDispatcher>

#include <atomic>
#include <vector>

class QSocketNotifier;

// Serves what Qt's own dispatcher serves to the objects living in a worker
// thread (posted events and queued calls, timers, socket notifiers), but an
// idle worker sleeps on a futex: the wake for a queued execution is then one
// system call on each side, with none of the general-purpose main loop's
// work around it (context locks, source preparation and checks, which
// doubled the wake-up's latency and gave it a long tail). While socket
// notifiers are registered the thread waits in ppoll() on their descriptors
// and an eventfd instead. Every call except wakeUp() and interrupt() comes
// from the thread itself.
class cWorkerEventDispatcher final : public QAbstractEventDispatcher
{
public:
    explicit cWorkerEventDispatcher(QObject* i_parent = nullptr);
    ~cWorkerEventDispatcher() override;

    bool processEvents(QEventLoop::ProcessEventsFlags i_flags) override;
    bool hasPendingEvents() override;

    void registerSocketNotifier(QSocketNotifier* i_notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* i_notifier) override;

    void registerTimer(int i_timerId, int i_interval, Qt::TimerType i_timerType, QObject* i_object) override;
    bool unregisterTimer(int i_timerId) override;
    bool unregisterTimers(QObject* i_object) override;
    QList<TimerInfo> registeredTimers(QObject* i_object) const override;
    int remainingTime(int i_timerId) override;

    void wakeUp() override;
    // wakeUp() for work queued to the worker rather than for its events: no
    // pass is due for it (see mayHaveWork()). Of any dispatcher.
    static void wakeUpForWork(QAbstractEventDispatcher* i_dispatcher);
    void interrupt() override;
    void flush() override;

    // How often the thread has gone to sleep in processEvents (tests).
    quint64 sleeps() const { return m_sleeps.load(std::memory_order_relaxed); }
    // From the thread: whether a pass could find anything to serve, that is
    // whether something was posted or a wake came since the last pass
    // began, or timers or notifiers are registered. A busy worker asks
    // this instead of reading the clock after every execution.
    bool mayHaveWork() const
    {
        return m_wokenSincePass.load(std::memory_order_relaxed) || !m_timers.empty() || !m_notifiers.empty();
    }

private:
    struct Timer
    {
        int id;
        int interval; // ms
        Qt::TimerType type;
        QObject* object;
        qint64 dueNs;
        // Its event is being delivered: a nested event loop in the handler
        // does not deliver it again.
        bool firing;
    };

    // Sends the events of the timers that are due, earliest first; the
    // number sent.
    int activateTimers();
    // ns until the earliest timer that may fire is due (0 when one is due
    // already); -1 without such a timer.
    qint64 nsUntilNextTimer() const;
    // Polls the registered notifiers, waiting at most i_timeoutNs (-1: no
    // limit; the eventfd ends the wait), and sends their events; the number
    // sent.
    int pollSockets(qint64 i_timeoutNs);
    // Sleeps on the futex until a wake or i_timeoutNs (-1: no limit).
    void waitOnFutex(qint64 i_timeoutNs);
    void wakeThread();
    Timer* findTimer(int i_id);

    // 1 once a wake is due and the thread has not yet looked at it: the futex
    // word.
    std::atomic<int> m_woken{0};
    // Set by wakeUp(), which Qt calls for each event posted to the thread;
    // cleared as a pass begins.
    std::atomic<bool> m_wokenSincePass{false};
    // How the thread sleeps now: 0 awake, 1 on the futex, 2 in ppoll().
    std::atomic<int> m_sleeping{0};
    std::atomic<int> m_interrupt{0};
    // The eventfd that ends a ppoll(); made with the first socket notifier.
    std::atomic<int> m_eventFd{-1};
    std::atomic<quint64> m_sleeps{0};
    std::vector<Timer> m_timers;
    std::vector<QSocketNotifier*> m_notifiers;
};

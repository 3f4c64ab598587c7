/*
 * Runs a thread's event loop: a pass sends posted events, then due timers, then ready sockets, and
 * sleeps only if no timer or socket event was sent and the caller lets it wait. The sleep is a
 * futex wait on m_woken, or ppoll() with an eventfd while notifiers are registered. Wakers set
 * m_woken, then read m_sleeping to learn which system call, if any, ends the sleep. The timer and
 * notifier lists have no lock and belong to the loop's thread; handlers may change them in
 * mid-pass, so entries are looked up again before delivery.
 */
#include "runtime/cWorkerEventDispatcher.h"

#include "runtime/runtimeSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimerEvent>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include <linux/futex.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
              "the futex word is the atomic's int");

namespace {

constexpr qint64 NsPerMs = 1000000;

// Needs i_ns >= 0, which callers ensure by clamping: 1500000000 becomes 1 s and 500000000 ns.
timespec timespecOf(qint64 i_ns)
{
    timespec time{};
    time.tv_sec = time_t(i_ns / 1000000000);
    time.tv_nsec = long(i_ns % 1000000000);
    return time;
}

int* futexWord(std::atomic<int>& io_word)
{
    return reinterpret_cast<int*>(&io_word);
}

} // namespace

cWorkerEventDispatcher::cWorkerEventDispatcher(QObject* i_parent)
    : QAbstractEventDispatcher(i_parent)
{
}

cWorkerEventDispatcher::~cWorkerEventDispatcher()
{
    const int fd = m_eventFd.load();
    if (fd >= 0)
        ::close(fd);
}

bool cWorkerEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags i_flags)
{
    emit awake();
    m_interrupt.store(0, std::memory_order_relaxed);
    // Cleared before the posted events are sent, so that a post made meanwhile sets it again and
    // mayHaveWork() still asks for another pass.
    m_wokenSincePass.store(false, std::memory_order_relaxed);
    QCoreApplication::sendPostedEvents();

    const bool timers = !(i_flags & QEventLoop::X11ExcludeTimers);
    const bool sockets = !(i_flags & QEventLoop::ExcludeSocketNotifiers) && !m_notifiers.empty();
    int sent = 0;
    if (timers)
        sent += activateTimers();
    if (sockets)
        sent += pollSockets(0);
    // A wake given before this pass stays due until a pass that may wait
    // takes it, so that one given between two passes is never lost.
    if (sent > 0 || !(i_flags & QEventLoop::WaitForMoreEvents) || m_interrupt.load())
        return sent > 0;

    bool woken = m_woken.exchange(0) != 0;
    if (!woken) {
        // -1 sleeps without a limit. 0 means a timer came due since the check above: the sleep is
        // skipped and the last activateTimers() sends it.
        const qint64 timeout = timers ? nsUntilNextTimer() : -1;
        if (timeout != 0) {
            emit aboutToBlock();
            m_sleeps.fetch_add(1, std::memory_order_relaxed);
            if (sockets)
                sent += pollSockets(timeout);
            else
                waitOnFutex(timeout);
            emit awake();
            woken = m_woken.exchange(0) != 0;
        }
    }
    // A wake returns at once: most are for an execution, which the worker
    // then takes straight away, with the caches as cold as a sleep leaves
    // them. What was posted is sent by the next pass, as Qt's own
    // dispatchers do.
    if (woken)
        return true;
    if (timers)
        sent += activateTimers();
    return sent > 0;
}

bool cWorkerEventDispatcher::hasPendingEvents()
{
    return m_woken.load() != 0;
}

void cWorkerEventDispatcher::waitOnFutex(qint64 i_timeoutNs)
{
    // Paired with wakeUp: the thread says it sleeps, then looks at the word;
    // a waker sets the word, then looks whether the thread sleeps. One of
    // the two sees the other, and the futex sleeps only while the word is 0.
    m_sleeping.store(1);
    if (m_woken.load() == 0) {
        const timespec timeout = timespecOf(std::max<qint64>(i_timeoutNs, 0));
        // The kernel compares the word with 0 again before it sleeps, so a wake landing after the
        // load above makes the call return at once. An early return, as on a signal, is harmless:
        // the pass just ends and the caller runs another.
        syscall(SYS_futex, futexWord(m_woken), FUTEX_WAIT_PRIVATE, 0, i_timeoutNs < 0 ? nullptr : &timeout,
                nullptr, 0);
    }
    m_sleeping.store(0);
}

void cWorkerEventDispatcher::wakeUp()
{
    m_wokenSincePass.store(true, std::memory_order_relaxed);
    wakeThread();
}

// Leaves m_wokenSincePass alone for this class; another dispatcher gets its ordinary wakeUp().
// i_dispatcher must not be null, as the fallback calls through it.
void cWorkerEventDispatcher::wakeUpForWork(QAbstractEventDispatcher* i_dispatcher)
{
    if (auto* own = dynamic_cast<cWorkerEventDispatcher*>(i_dispatcher))
        own->wakeThread();
    else
        i_dispatcher->wakeUp();
}

void cWorkerEventDispatcher::wakeThread()
{
    // Only the waker that turns 0 into 1 goes on, so ten wakes before the thread looks cost at
    // most one system call.
    if (m_woken.exchange(1) != 0)
        return;
    switch (m_sleeping.load()) {
    case 1:
        syscall(SYS_futex, futexWord(m_woken), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
        break;
    case 2: {
        // An eventfd takes writes of eight bytes, hence the 64-bit type.
        const quint64 one = 1;
        const ssize_t written = ::write(m_eventFd.load(), &one, sizeof one);
        (void)written;
        break;
    }
    default:
        break;
    }
}

void cWorkerEventDispatcher::interrupt()
{
    // The flag makes a running pass return before it would sleep; the wake ends a sleep already
    // begun.
    m_interrupt.store(1);
    wakeUp();
}

void cWorkerEventDispatcher::flush()
{
}

// ---------------------------------------------------------------------------
// Socket notifiers

void cWorkerEventDispatcher::registerSocketNotifier(QSocketNotifier* i_notifier)
{
    // Made once and kept until the destructor. After a failure the value stays negative, and the
    // next registration tries again.
    if (m_eventFd.load() < 0)
        m_eventFd.store(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (std::find(m_notifiers.begin(), m_notifiers.end(), i_notifier) == m_notifiers.end())
        m_notifiers.push_back(i_notifier);
}

void cWorkerEventDispatcher::unregisterSocketNotifier(QSocketNotifier* i_notifier)
{
    m_notifiers.erase(std::remove(m_notifiers.begin(), m_notifiers.end(), i_notifier), m_notifiers.end());
}

int cWorkerEventDispatcher::pollSockets(qint64 i_timeoutNs)
{
    // Rebuilt each time: a handler may register or drop notifiers, or run
    // an event loop of its own meanwhile.
    std::vector<pollfd> fds;
    fds.reserve(m_notifiers.size() + 1);
    for (QSocketNotifier* notifier : m_notifiers) {
        short events = 0;
        switch (notifier->type()) {
        case QSocketNotifier::Read:
            events = POLLIN;
            break;
        case QSocketNotifier::Write:
            events = POLLOUT;
            break;
        case QSocketNotifier::Exception:
            events = POLLPRI;
            break;
        }
        // Entry i belongs to m_notifiers[i]; the loop over the results relies on this order.
        fds.push_back({int(notifier->socket()), events, 0});
    }
    const bool wait = i_timeoutNs != 0;
    // Without a wake descriptor (none could be made when the first notifier
    // came: the process was out of descriptors) a wake cannot end ppoll, so
    // the wait goes in slices of a millisecond and looks at the word between.
    const bool wakeByFd = wait && m_eventFd.load() >= 0;
    constexpr qint64 SliceNs = 1000000;
    // No limit or 5 ms both become 1 ms, while 0.3 ms stays. Only one slice is waited here; the
    // caller's next pass waits the next one.
    if (wait && !wakeByFd)
        i_timeoutNs = i_timeoutNs < 0 ? SliceNs : std::min(i_timeoutNs, SliceNs);
    if (wakeByFd) {
        fds.push_back({m_eventFd.load(), POLLIN, 0});
        // The same handshake as in waitOnFutex(): the state is stored before the word is read. The
        // 2 tells wakeThread() to write to the eventfd, since a futex wake would not end ppoll().
        m_sleeping.store(2);
    }
    int ready = 0;
    if (!wait || m_woken.load() == 0) {
        const timespec timeout = timespecOf(std::max<qint64>(i_timeoutNs, 0));
        ready = ::ppoll(fds.data(), nfds_t(fds.size()), i_timeoutNs < 0 ? nullptr : &timeout, nullptr);
    }
    if (wakeByFd) {
        m_sleeping.store(0);
        if (ready > 0 && fds.back().revents) {
            quint64 count = 0;
            // One read sets the counter back to 0. Left unread, it would keep the descriptor
            // readable and end every later wait at once.
            const ssize_t got = ::read(m_eventFd.load(), &count, sizeof count);
            (void)got;
        }
        fds.pop_back();
    }
    // Covers a timeout, a wake that made the poll be skipped, and an error such as an interrupting
    // signal. Sockets that are ready by then are found by the next pass.
    if (ready <= 0)
        return 0;

    // Collected before any handler runs, because a handler that changes m_notifiers would shift
    // the indexes.
    std::vector<QSocketNotifier*> active;
    for (std::size_t i = 0; i < fds.size() && i < m_notifiers.size(); ++i) {
        const short revents = fds[i].revents;
        if (!revents)
            continue;
        QSocketNotifier* notifier = m_notifiers[i];
        bool fire = false;
        switch (notifier->type()) {
        case QSocketNotifier::Read:
            // poll() reports hang-up and errors even when not asked for. A reader is told of them
            // so that its handler can meet the end of the stream or the error.
            fire = revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL);
            break;
        case QSocketNotifier::Write:
            fire = revents & (POLLOUT | POLLERR | POLLNVAL);
            break;
        case QSocketNotifier::Exception:
            fire = revents & (POLLPRI | POLLNVAL);
            break;
        }
        if (fire)
            active.push_back(notifier);
    }
    int sent = 0;
    for (QSocketNotifier* notifier : active) {
        // An earlier handler may have dropped or deleted it.
        if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end())
            continue;
        QEvent event(QEvent::SockAct);
        QCoreApplication::sendEvent(notifier, &event);
        ++sent;
    }
    return sent;
}

// ---------------------------------------------------------------------------
// Timers

void cWorkerEventDispatcher::registerTimer(int i_timerId, int i_interval, Qt::TimerType i_timerType,
                                           QObject* i_object)
{
    const qint64 now = runtimeSupport::monotonicNs();
    // First due a full interval from now: 250 ms gives now + 250000000 ns. The type does not
    // affect the due time; it is kept for registeredTimers().
    m_timers.push_back({i_timerId, i_interval, i_timerType, i_object, now + qint64(i_interval) * NsPerMs, false});
}

bool cWorkerEventDispatcher::unregisterTimer(int i_timerId)
{
    const auto it = std::find_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.id == i_timerId; });
    if (it == m_timers.end())
        return false;
    m_timers.erase(it);
    return true;
}

bool cWorkerEventDispatcher::unregisterTimers(QObject* i_object)
{
    const auto end = std::remove_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.object == i_object; });
    const bool any = end != m_timers.end();
    m_timers.erase(end, m_timers.end());
    return any;
}

QList<QAbstractEventDispatcher::TimerInfo> cWorkerEventDispatcher::registeredTimers(QObject* i_object) const
{
    QList<TimerInfo> list;
    for (const Timer& t : m_timers)
        if (t.object == i_object)
            list.append(TimerInfo(t.id, t.interval, t.type));
    return list;
}

int cWorkerEventDispatcher::remainingTime(int i_timerId)
{
    const Timer* timer = findTimer(i_timerId);
    if (!timer)
        return -1;
    const qint64 left = timer->dueNs - runtimeSupport::monotonicNs();
    // Rounded up, so that a caller waiting this long is not early: 1.2 ms left gives 2.
    return left <= 0 ? 0 : int(std::min<qint64>((left + NsPerMs - 1) / NsPerMs, INT_MAX));
}

// The pointer goes into the vector and holds only until m_timers changes, so it must not be kept
// across a handler.
cWorkerEventDispatcher::Timer* cWorkerEventDispatcher::findTimer(int i_id)
{
    const auto it = std::find_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.id == i_id; });
    return it == m_timers.end() ? nullptr : &*it;
}

qint64 cWorkerEventDispatcher::nsUntilNextTimer() const
{
    qint64 earliest = -1;
    // A firing timer is left out because activateTimers() skips it: if overdue, it would give a
    // nested loop a timeout of 0 each time and keep it from sleeping.
    for (const Timer& t : m_timers)
        if (!t.firing && (earliest < 0 || t.dueNs < earliest))
            earliest = t.dueNs;
    if (earliest < 0)
        return -1;
    return std::max<qint64>(earliest - runtimeSupport::monotonicNs(), 0);
}

int cWorkerEventDispatcher::activateTimers()
{
    if (m_timers.empty())
        return 0;
    const qint64 now = runtimeSupport::monotonicNs();
    // Holds ids rather than pointers, since handlers may move or remove the timers. Sorting orders
    // by due time, then by id.
    std::vector<std::pair<qint64, int>> due;
    for (const Timer& t : m_timers)
        if (!t.firing && t.dueNs <= now)
            due.emplace_back(t.dueNs, t.id);
    if (due.empty())
        return 0;
    std::sort(due.begin(), due.end());
    int sent = 0;
    for (const auto& entry : due) {
        // A handler before may have stopped, restarted or deleted it.
        Timer* timer = findTimer(entry.second);
        if (!timer || timer->firing || timer->dueNs > now)
            continue;
        const qint64 interval = qint64(timer->interval) * NsPerMs;
        // Counting from the old due time keeps the rhythm: with 10 ms, due at 100 and now 104, the
        // next is 110. At now 125, 110 has passed, so it becomes 135 and the missed ticks are
        // dropped. An interval of 0 stays due for every pass.
        timer->dueNs += interval;
        if (timer->dueNs <= now && interval > 0)
            timer->dueNs = now + interval;
        timer->firing = true;
        QObject* object = timer->object;
        QTimerEvent event(entry.second);
        QCoreApplication::sendEvent(object, &event);
        ++sent;
        // Looked up again, as the handler may have removed the timer or made the vector
        // reallocate.
        if (Timer* after = findTimer(entry.second))
            after->firing = false;
    }
    return sent;
}

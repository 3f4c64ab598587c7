/*
 * Measures the processor time a thread has used since it called start, and lets other threads read
 * it too. start publishes a Reading with the thread's clock, the starting value and a token
 * telling whether the thread still lives; elapsed reads that clock again and subtracts. Where no
 * thread clock can be had, a plain elapsed timer takes over. A watch made while the performance
 * setting is off does nothing and reads 0.
 */
#include "flowcore/cThreadWatch.h"

#include "basecore/cObjTypedAccess.h"
#include "basecore/cReg.h"

#include <atomic>
#include <ctime>
#include <pthread.h>

namespace {

// Lives as long as its thread: the last owner of a thread's token may be a
// watch read long after the thread ended.
struct ThreadLife
{
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    ~ThreadLife() { alive->store(false, std::memory_order_release); }
};

// The token's address also identifies the thread: start stores it in m_owner, and elapsed compares
// it with the caller's own.
const std::shared_ptr<std::atomic<bool>>& currentThreadLife()
{
    thread_local ThreadLife life;
    return life.alive;
}

bool readClock(clockid_t i_clock, qint64& o_ns)
{
    timespec now;
    if (clock_gettime(i_clock, &now) != 0)
        return false;
    // Two seconds and 5 ns become 2000000005; the cast comes first so that the product is computed
    // in 64 bits.
    o_ns = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    return true;
}

// A missing setting, or one that does not convert to bool, counts as off.
bool showPerformance()
{
    bool on = false;
    const cObj* setting = cReg::instance().getData(QStringLiteral("globals/GUI/showPerformance"));
    if (!setting || !setting->getValue(on))
        return false;
    return on;
}

} // namespace

struct cThreadWatch::Reading
{
    clockid_t clock;
    std::atomic<qint64> startNs;
    // Shared with the thread, so the flag can still be read after the thread has ended.
    std::shared_ptr<std::atomic<bool>> alive;
};

cThreadWatch::cThreadWatch()
    : m_enabled(showPerformance())
{
    if (m_enabled)
        start();
}

cThreadWatch::~cThreadWatch() = default;

void cThreadWatch::start()
{
    if (!m_enabled)
        return;
    const std::shared_ptr<std::atomic<bool>>& life = currentThreadLife();
    qint64 now = 0;
    // The same thread again: only the reading at start changes.
    if (m_owner.load(std::memory_order_relaxed) == life.get() && m_reading
        && readClock(m_reading->clock, now)) {
        m_reading->startNs.store(now, std::memory_order_release);
        return;
    }
    clockid_t clock;
    if (pthread_getcpuclockid(pthread_self(), &clock) == 0 && readClock(clock, now)) {
        // Built complete and then swapped in as a whole, so a reader on another thread never pairs
        // one thread's clock with another's start.
        std::shared_ptr<Reading> reading(new Reading{clock, {now}, life});
        std::atomic_store_explicit(&m_reading, std::move(reading), std::memory_order_release);
        m_owner.store(life.get(), std::memory_order_relaxed);
        return;
    }
    // Clearing the reading sends elapsed to the fallback timer, which counts real time, waiting
    // included, not processor time.
    std::atomic_store_explicit(&m_reading, std::shared_ptr<Reading>(), std::memory_order_release);
    m_owner.store(life.get(), std::memory_order_relaxed);
    m_fallback.restart();
}

qint64 cThreadWatch::elapsed() const
{
    if (!m_enabled)
        return 0;
    qint64 now = 0;
    if (m_owner.load(std::memory_order_relaxed) == currentThreadLife().get()) {
        // The measured thread itself: it runs, and it is the only writer.
        if (!m_reading)
            return m_fallback.isValid() ? m_fallback.nsecsElapsed() : 0;
        if (!readClock(m_reading->clock, now))
            return 0;
        return now - m_reading->startNs.load(std::memory_order_relaxed);
    }
    const std::shared_ptr<Reading> reading = std::atomic_load_explicit(&m_reading, std::memory_order_acquire);
    if (!reading)
        return m_fallback.isValid() ? m_fallback.nsecsElapsed() : 0;
    // The clock of an ended thread can no longer be read, so its time is given as 0.
    if (!reading->alive->load(std::memory_order_acquire))
        return 0;
    if (!readClock(reading->clock, now))
        return 0;
    return now - reading->startNs.load(std::memory_order_acquire);
}

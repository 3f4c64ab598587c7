/*
 * Measures intervals by subtracting readings of one process-wide, replaceable counter. start()
 * only records a new origin; the interval enters the total in stop(), which zuvoTimerCtrl pairs
 * with start() through its scope.
 */
#include "kvarscope/camera/zuvoTimer.h"

#include <atomic>
#include <chrono>

namespace {

long long steadyCounter()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Shared by every timer, and atomic so that it can be replaced while other threads read it.
std::atomic<zuvoTimer::CounterFunction> g_counter{&steadyCounter};

} // namespace

long long zuvoTimer::counter() { return g_counter.load()(); }

void zuvoTimer::setCounter(CounterFunction i_counter) { g_counter.store(i_counter ? i_counter : &steadyCounter); }

void zuvoTimer::reset()
{
    m_running = false;
    m_lastMs = m_totalMs = 0;
    m_intervals = 0;
}

bool zuvoTimer::start()
{
    m_frequency = frequency();
    m_startCount = counter();
    m_running = true;
    return true;
}

double zuvoTimer::msSinceStart() const
{
    // The frequency is 0 until the first start(), which gives 0 here instead of a division by
    // zero. 2500000 counts at 1000000000 per second give 2.5 ms.
    return m_frequency > 0 ? double(counter() - m_startCount) * 1000.0 / double(m_frequency) : 0.0;
}

void zuvoTimer::stop()
{
    m_lastMs = msSinceStart();
    m_totalMs += m_lastMs;
    ++m_intervals;
    m_running = false;
}

double zuvoTimer::elapsedMs() const { return m_running ? msSinceStart() : m_totalMs; }

zuvoTimerCtrl::zuvoTimerCtrl(zuvoTimer* i_timer) : m_timer(i_timer)
{
    m_timer->reset();
    m_timer->start();
}

zuvoTimerCtrl::~zuvoTimerCtrl() { m_timer->stop(); }

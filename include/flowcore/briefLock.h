#pragma once
// Taking a std::mutex that guards only short sections (a queue, a pool, a
// port group's lists). When another thread holds it, a few tries first: that
// thread lets go within a fraction of a microsecond, while falling asleep in
// the kernel and being woken again costs both threads several microseconds
// per hop of a buffer.

#include "flowcore/flowcore_export.h"

#include <atomic>
#include <mutex>

namespace flowcoreSync {

inline void relaxCpu()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Tries before the thread blocks in lock(): about a microsecond.
constexpr int BriefLockTries = 64;

inline void lockBriefly(std::mutex& io_mutex)
{
    for (int round = 0; round < BriefLockTries; ++round) {
        if (io_mutex.try_lock())
            return;
        relaxCpu();
    }
    io_mutex.lock();
}

} // namespace flowcoreSync

// A lock_guard that takes its mutex with lockBriefly().
class cBriefLock
{
public:
    explicit cBriefLock(std::mutex& io_mutex) : m_mutex(io_mutex) { flowcoreSync::lockBriefly(io_mutex); }
    ~cBriefLock() { m_mutex.unlock(); }
    cBriefLock(const cBriefLock&) = delete;
    cBriefLock& operator=(const cBriefLock&) = delete;

private:
    std::mutex& m_mutex;
};

// A mutex for sections of a few dozen instructions that two threads take
// in turn once per buffer (a port's sent list, a thread group's queue): the
// free case is one compare-and-swap to take and one exchange to give back,
// where std::mutex goes through the C library's general lock. A thread that
// finds it taken looks a few times, as lockBriefly() does, then sleeps in
// the kernel until the holder lets go. Not recursive; usable with
// std::lock_guard and std::unique_lock.
class FLOWCORE_EXPORT cBriefMutex
{
public:
    cBriefMutex() = default;
    cBriefMutex(const cBriefMutex&) = delete;
    cBriefMutex& operator=(const cBriefMutex&) = delete;

    void lock()
    {
        int expected = Free;
        if (!m_state.compare_exchange_strong(expected, Taken, std::memory_order_acquire, std::memory_order_relaxed))
            lockContended();
    }
    bool try_lock()
    {
        int expected = Free;
        return m_state.compare_exchange_strong(expected, Taken, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void unlock()
    {
        if (m_state.exchange(Free, std::memory_order_release) == Waited)
            wakeOne();
    }

private:
    // Free; taken with nobody asleep; taken, and a thread may be asleep.
    enum
    {
        Free = 0,
        Taken = 1,
        Waited = 2
    };
    void lockContended();
    void wakeOne();

    std::atomic<int> m_state{Free};
};

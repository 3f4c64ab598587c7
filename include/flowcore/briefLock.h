#pragma once
// Taking a std::mutex that guards only short sections (a queue, a pool, a
// port group's lists). When another thread holds it, a few tries first: that
// thread lets go within a fraction of a microsecond, while falling asleep in
// the kernel and being woken again costs both threads several microseconds
// per hop of a buffer.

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

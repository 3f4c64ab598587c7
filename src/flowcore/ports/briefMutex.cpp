#include "flowcore/briefLock.h"


#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

static_assert(sizeof(std::atomic<int>) == sizeof(int), "the kernel waits on the lock word itself");

int* wordOf(std::atomic<int>& io_state)
{
    return reinterpret_cast<int*>(&io_state);
}

} // namespace

void cBriefMutex::lockContended()
{
    // The holder usually lets go within a fraction of a microsecond.
    for (int round = 0; round < flowcoreSync::BriefLockTries; ++round) {
        flowcoreSync::relaxCpu();
        if (m_state.load(std::memory_order_relaxed) == Free) {
            int expected = Free;
            if (m_state.compare_exchange_strong(expected, Taken, std::memory_order_acquire,
                                                std::memory_order_relaxed))
                return;
        }
    }
    // From here on the lock is marked as waited for, so that whoever lets it
    // go wakes a sleeper; taken that way, it stays marked (one wake too many
    // at worst, never one too few).
    while (m_state.exchange(Waited, std::memory_order_acquire) != Free)
        syscall(SYS_futex, wordOf(m_state), FUTEX_WAIT_PRIVATE, int(Waited), nullptr, nullptr, 0);
}

void cBriefMutex::wakeOne()
{
    syscall(SYS_futex, wordOf(m_state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

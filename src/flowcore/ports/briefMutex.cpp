#include "flowcore/briefLock.h"

#include "ports/futexWord.h"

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
        flowcoreSync::futexWait(m_state, int(Waited));
}

void cBriefMutex::wakeOne()
{
    flowcoreSync::futexWake(m_state);
}

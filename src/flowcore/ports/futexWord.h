#pragma once
// Sleeping on and waking through a std::atomic<int> as a kernel futex word,
// within the process.

#include <atomic>
#include <climits>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace flowcoreSync {

static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
              "the kernel waits on the atomic's int itself");

inline int* futexWordOf(std::atomic<int>& io_word)
{
    return reinterpret_cast<int*>(&io_word);
}

// Sleeps while the word holds i_expected, at most i_timeout when given; it
// may return early for no reason, so callers look again.
inline void futexWait(std::atomic<int>& io_word, int i_expected, const timespec* i_timeout = nullptr)
{
    syscall(SYS_futex, futexWordOf(io_word), FUTEX_WAIT_PRIVATE, i_expected, i_timeout, nullptr, 0);
}

// Wakes up to i_count threads asleep on the word.
inline void futexWake(std::atomic<int>& io_word, int i_count = 1)
{
    syscall(SYS_futex, futexWordOf(io_word), FUTEX_WAKE_PRIVATE, i_count, nullptr, nullptr, 0);
}

inline void futexWakeAll(std::atomic<int>& io_word)
{
    futexWake(io_word, INT_MAX);
}

} // namespace flowcoreSync

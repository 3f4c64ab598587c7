// The brief mutex of the hot short sections: mutual exclusion however the
// threads meet (taken free, after a few looks, after a sleep in the kernel),
// try_lock, and no thread left asleep once the lock is free.
#include "flowcore/briefLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(BriefMutex, EverySectionRunsAloneHoweverTheThreadsMeet)
{
    struct Case
    {
        const char* what;
        int threads;
        int rounds;
        // Microseconds a holder stays inside: 0 lets go at once (the others
        // look and take it), a longer stay puts them to sleep in the kernel.
        int holdUs;
    };
    const Case cases[] = {
        {"two threads, short sections", 2, 200000, 0},
        {"eight threads, short sections", 8, 50000, 0},
        {"four threads, long sections", 4, 300, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cBriefMutex mutex;
        long total = 0; // plain: only the lock orders the writes
        std::atomic<int> inside{0};
        std::atomic<int> overlaps{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < c.threads; ++t)
            threads.emplace_back([&] {
                for (int r = 0; r < c.rounds; ++r) {
                    std::lock_guard<cBriefMutex> lock(mutex);
                    if (inside.fetch_add(1) != 0)
                        overlaps.fetch_add(1);
                    ++total;
                    if (c.holdUs > 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(c.holdUs));
                    inside.fetch_sub(1);
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(overlaps.load(), 0);
        EXPECT_EQ(total, long(c.threads) * c.rounds);
        // Free again: an uncontended take succeeds.
        EXPECT_TRUE(mutex.try_lock());
        mutex.unlock();
    }
}

TEST(BriefMutex, TryLockFailsWhileHeldAndASleeperWakesWhenItIsFree)
{
    cBriefMutex mutex;
    mutex.lock();
    std::atomic<bool> tried{false};
    std::atomic<bool> got{false};
    std::thread other([&] {
        tried.store(!mutex.try_lock());
        // Waits longer than the brief looks: asleep in the kernel.
        mutex.lock();
        got.store(true);
        mutex.unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got.load());
    mutex.unlock();
    other.join();
    EXPECT_TRUE(tried.load());
    EXPECT_TRUE(got.load());
    // Taken again and given back after the sleeper's turn.
    EXPECT_TRUE(mutex.try_lock());
    EXPECT_FALSE(mutex.try_lock());
    mutex.unlock();
}

} // namespace

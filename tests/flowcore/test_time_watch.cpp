// The per-thread processor stopwatch.

#include "test_node_support.h"

#include "flowcore/cThreadWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const QString kShowPerformance = QStringLiteral("globals/GUI/showPerformance");

// Burns processor time until the watch has seen at least ns of it.
qint64 spinUntil(const cThreadWatch& i_watch, qint64 i_ns)
{
    // Volatile keeps the compiler from dropping a loop whose result is not used.
    volatile unsigned long sink = 0;
    // The watch must be enabled and started by the calling thread. A disabled one stays at 0, and
    // this loop would not end.
    while (i_watch.elapsed() < i_ns) {
        for (int i = 0; i < 10000; ++i)
            sink = sink + i;
    }
    return i_watch.elapsed();
}

TEST(ThreadWatch, AnswersZeroUnlessPerformanceIsShown)
{
    struct Case
    {
        const char* name;
        int setting; // -1: not set
    };
    const Case cases[] = {{"setting missing", -1}, {"setting false", 0}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<ScopedSetting> setting;
        // -1 leaves the setting out altogether, while 0 places it as false; both must switch the
        // watch off.
        if (row.setting >= 0)
            setting.reset(new ScopedSetting(kShowPerformance, bool(row.setting)));
        cThreadWatch watch;
        watch.start();
        volatile unsigned long sink = 0;
        // Real work, so that a reading of 0 cannot come from too short a span.
        for (int i = 0; i < 2000000; ++i)
            sink = sink + i;
        EXPECT_FALSE(watch.isEnabled());
        EXPECT_EQ(watch.elapsed(), 0);
    }
}

TEST(ThreadWatch, CountsProcessorTimeNotSleep)
{
    ScopedSetting on(kShowPerformance, true);
    // Starts at -1, so a thread that wrote no result fails the checks for a minimum below.
    qint64 slept = -1;
    qint64 spun = -1;
    std::thread sleeper([&] {
        cThreadWatch watch;
        watch.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        slept = watch.elapsed();
    });
    std::thread spinner([&] {
        cThreadWatch watch;
        watch.start();
        spun = spinUntil(watch, 40000000);
    });
    sleeper.join();
    spinner.join();
    EXPECT_GE(slept, 0);
    EXPECT_GE(spun, 40000000);
    // A watch counting wall time would read at least 40 ms for the sleeper, and four times that is
    // 160 ms, far above the spinner's 40 ms or slightly more.
    EXPECT_LT(slept * 4, spun);
}

TEST(ThreadWatch, IsReadFromAnotherThreadAndAnswersZeroOnceThatThreadEnded)
{
    ScopedSetting on(kShowPerformance, true);
    cThreadWatch watch;
    std::mutex mutex;
    std::condition_variable wake;
    bool measured = false;
    bool release = false;
    qint64 own = 0;

    std::thread worker([&] {
        watch.start();
        own = spinUntil(watch, 5000000);
        std::unique_lock<std::mutex> lock(mutex);
        measured = true;
        wake.notify_all();
        // Waiting gives the mutex back and keeps the thread alive; once it ended, the watch would
        // read 0.
        wake.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition also covers a worker that notified before this thread began to wait.
        wake.wait(lock, [&] { return measured; });
        // The worker waits now, so its processor time hardly grows; this
        // thread's own time plays no part.
        EXPECT_GE(watch.elapsed(), own);
        // Set under the mutex. The block then ends and unlocks it before the join, since the
        // worker needs the mutex to return from its wait.
        release = true;
        wake.notify_all();
    }
    worker.join();
    EXPECT_EQ(watch.elapsed(), 0);

    // Started again, it measures the thread that started it.
    watch.start();
    EXPECT_GE(spinUntil(watch, 1000000), 1000000);
}

} // namespace

// The Linux forms of the program's process settings: priority classes as
// nice values on every thread, and termination signals delivered to the
// event loop.
#include "os/processPriority.h"
#include "os/terminationNotifier.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

TEST(PriorityClass, KnownClassesMapToNiceValuesAndOthersAreRefused)
{
    struct Row
    {
        const char* name;
        quint32 priorityClass;
        bool known;
        int nice;
    };
    const Row rows[] = {
        {"idle", 64, true, 19},         {"below normal", 16384, true, 10}, {"normal", 32, true, 0},
        {"above normal", 32768, true, -5}, {"high", 128, true, -10},      {"real time", 256, true, -20},
        {"unmapped", 33, false, 0},     {"zero", 0, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A value no class maps to, so that the 0 expected for the normal class must really have
        // been written.
        int nice = 12345;
        EXPECT_EQ(orvos::niceForPriorityClass(row.priorityClass, nice), row.known);
        if (row.known)
            EXPECT_EQ(nice, row.nice);
        else // an unknown class changes nothing and says so
            EXPECT_FALSE(orvos::setProcessPriorityClass(row.priorityClass));
    }
}

// The child reports through its exit code, because a failed expectation inside it would not reach
// the parent's test result.
TEST(PriorityClass, BelowNormalReachesEveryThreadOfTheProcess)
{
    // In a child process, so the test program keeps its own priority.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<long> workerTid{0};
        std::atomic<bool> done{false};
        std::thread worker([&] {
            workerTid = syscall(SYS_gettid);
            while (!done)
                usleep(1000);
        });
        // Waits until the worker runs and has published its thread id; otherwise the priority
        // could be set while there is only one thread to reach.
        while (workerTid == 0)
            usleep(1000);
        const bool applied = orvos::setProcessPriorityClass(16384);
        errno = 0;
        // On Linux the nice value belongs to a thread, and getpriority accepts a thread id, so
        // main thread and worker are read separately. Class 16384 is below normal, hence 10 for
        // both.
        const int mainNice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
        const int workerNice = getpriority(PRIO_PROCESS, static_cast<id_t>(workerTid.load()));
        // Only now may the worker end: its nice value can be read only while it lives.
        done = true;
        worker.join();
        // Leaves without running the exit handlers and static destructors inherited from the test
        // program.
        _exit(applied && mainNice == 10 && workerNice == 10 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TerminationNotifier, EachSignalArrivesInTheEventLoopAndTheOldHandlerReturns)
{
    struct sigaction before = {};
    // A null new action only reads the present handler, to compare it once the notifier is gone.
    sigaction(SIGTERM, nullptr, &before);
    {
        orvos::TerminationNotifier notifier;
        ASSERT_TRUE(notifier.isActive());
        orvos::TerminationNotifier second;
        EXPECT_FALSE(second.isActive()) << "one notifier at a time";
        QSignalSpy spy(&notifier, &orvos::TerminationNotifier::terminationRequested);
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(signal);
            spy.clear();
            ASSERT_EQ(raise(signal), 0);
            // The signal may have been reported already when raise returns; if not, wait runs the
            // event loop for up to five seconds until it arrives.
            ASSERT_TRUE(spy.count() == 1 || spy.wait(5000));
            EXPECT_EQ(spy.count(), 1);
            EXPECT_EQ(spy.at(0).at(0).toInt(), signal);
        }
    }
    struct sigaction after = {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

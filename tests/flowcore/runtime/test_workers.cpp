// Thread groups: how many workers each group gets, their names, their queues,
// and when the worker set is kept, rebuilt or replaced.

#include "runtime_support.h"

#include "runtime/runtimeSupport.h"
#include "threadState.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace runtimetest;

namespace {

class WorkersTest : public RuntimeFixture
{
protected:
    void stationsIn(const QList<int>& i_groups)
    {
        int n = 0;
        for (int group : i_groups) {
            const QByteArray params = QStringLiteral("{threadGroup = %1;}").arg(group).toLatin1();
            add(QStringLiteral("runtimeTest/plain"), QStringLiteral("s%1").arg(n++), params.constData());
        }
    }
    void setWorkers(const QList<QPair<QString, int>>& i_entries)
    {
        cObj* table = project->getParams().getSubObject(QStringLiteral("threadGroupWorkers"));
        ASSERT_TRUE(table && table->isMap());
        cMapObj* map = static_cast<cMapObj*>(table);
        for (const auto& entry : i_entries)
            (*map)[entry.first].setValData<int>(entry.second, cObj::ObjFlagNone);
    }
    // Group -> worker count, checking that the names count from 0 per group.
    QMap<int, int> countsAndNames()
    {
        QMap<int, int> counts;
        QSet<QString> names;
        for (const auto* worker : runtime()->getWorkers()) {
            names.insert(worker->objectName());
            ++counts[worker->getGroup()];
        }
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
            for (int i = 0; i < it.value(); ++i)
                EXPECT_TRUE(names.contains(QStringLiteral("MsgQueue[%1,%2]").arg(it.key()).arg(i)))
                    << "group " << it.key() << " index " << i;
        return counts;
    }
};

// A spin ends when its time is up, however long that time is: the longest
// one must keep looking until what it waits for comes, not end at once
// because its deadline wrapped round into the past.
TEST(SpinTest, ASpinLooksForItsWholeTimeEvenTheLongestAndEndsAsSoonAsWhatItWaitsForComes)
{
    using namespace std::chrono;
    using runtimeSupport::deadlineAfter;
    struct Case
    {
        const char* name;
        nanoseconds time;
        bool setLater; // another thread sets the flag after a few ms
        bool expected;
    };
    const Case cases[] = {
        {"zero", nanoseconds::zero(), false, false},
        {"negative", -milliseconds(1), false, false},
        {"short", microseconds(50), false, false},
        {"longest", nanoseconds::max(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> flag{false};
        std::atomic<int> looks{0};
        std::thread setter;
        if (c.setLater)
            setter = std::thread([&] {
                std::this_thread::sleep_for(milliseconds(5));
                flag.store(true);
            });
        const bool found = runtimeSupport::spinUntil(
            [&] {
                looks.fetch_add(1, std::memory_order_relaxed);
                return flag.load();
            },
            c.time);
        if (setter.joinable())
            setter.join();
        EXPECT_EQ(found, c.expected);
        EXPECT_GE(looks.load(), 1);
    }

    // Near the end of the clock's range the deadline holds at its last instant.
    const auto last = steady_clock::time_point::max();
    const auto early = steady_clock::time_point(steady_clock::duration(1000));
    EXPECT_EQ(deadlineAfter(early, nanoseconds(500)), early + nanoseconds(500));
    EXPECT_EQ(deadlineAfter(early, nanoseconds::zero()), early);
    EXPECT_EQ(deadlineAfter(early, nanoseconds::max()), last);
    EXPECT_EQ(deadlineAfter(last - nanoseconds(10), nanoseconds(10)), last);
    EXPECT_EQ(deadlineAfter(last - nanoseconds(10), nanoseconds(9)), last - nanoseconds(1));
    EXPECT_EQ(deadlineAfter(last - nanoseconds(10), nanoseconds(11)), last);
}

TEST_F(WorkersTest, TheModeAndTheTableDecideTheCountsOfEachGroup)
{
    const int ideal = QThread::idealThreadCount();
    struct Row
    {
        const char* name;
        int mode;
        QList<int> groups;
        QList<QPair<QString, int>> table;
        QMap<int, int> counts;
        QStringList lines;
    };
    const QList<Row> rows = {
        {"mode -1 gives group 0 a worker per processor, used or not", -1, {3}, {}, {{0, ideal}, {3, 1}}, {}},
        {"mode 0 gives one worker per group", 0, {0, 3}, {}, {{0, 1}, {3, 1}}, {}},
        {"mode 0 with the default group only warns", 0, {0, 0}, {}, {{0, 1}},
         {"Threading Mode 0 selected but only default threadGroup found in graph!"}},
        {"the table overrides, 0 and other keys do not", 2, {0, 5}, {{"0", 4}, {"5", 0}, {"x", 3}},
         {{0, 4}, {5, 1}}, {}},
        {"a negative count is the default", 2, {0, 5}, {{"5", -2}, {"0", -1}}, {{0, 2}, {5, 1}},
         {"Invalid number of workers -2 for threadGroup 5, using 1.",
          "Invalid number of workers -1 for threadGroup 0, using 2."}},
        {"a mode below -1 is the default", -3, {0}, {}, {{0, ideal}},
         {QStringLiteral("Invalid number of workers -3 for threadGroup 0, using %1.").arg(ideal).toLatin1().constData()}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedProject scoped(QStringLiteral("workers"));
        project = scoped.project;
        stationsIn(row.groups);
        setWorkers(row.table);
        TraceLines lines;
        runtime()->buildThreadGroups(row.mode);
        EXPECT_EQ(countsAndNames(), row.counts);
        QStringList expected;
        for (const QString& line : row.lines)
            expected.append(line);
        QStringList errors = lines.errors();
        std::sort(errors.begin(), errors.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(errors, expected);
        for (int group : row.counts.keys())
            EXPECT_TRUE(runtime()->hasQueue(group)) << "group " << group;
    }
}

TEST_F(WorkersTest, GroupZeroHasAQueueWhenItsWorkersComeWithoutAChangedSet)
{
    // Only group 1 is used: mode 2 builds group 1 alone, mode -1 then adds
    // group 0's workers to an unchanged set.
    stationsIn({1});
    runtime()->buildThreadGroups(2);
    EXPECT_FALSE(runtime()->hasQueue(0));
    runtime()->buildThreadGroups(-1);
    EXPECT_TRUE(countsAndNames().contains(0));
    EXPECT_TRUE(runtime()->hasQueue(0));
}

// Guards of the current workers: a replaced worker is deleted, so its guard
// is null (a new worker may reuse the old address).
QList<QPointer<QThread>> guards(cProjectPrivate* i_runtime)
{
    QList<QPointer<QThread>> list;
    for (QThread* worker : i_runtime->getWorkers())
        list.append(worker);
    return list;
}

bool allGone(const QList<QPointer<QThread>>& i_guards)
{
    for (const QPointer<QThread>& guard : i_guards)
        if (guard)
            return false;
    return true;
}

TEST_F(WorkersTest, StopAndStartKeepTheWorkersAndAModeChangeReplacesThem)
{
    stationsIn({0});
    project->startProject(0);
    ASSERT_TRUE(waitUntil([this] { return project->isPlaying(); }));
    const QList<cProjectPrivate::cMessageQueueThread*> first = runtime()->getWorkers();
    const QList<QPointer<QThread>> firstGuards = guards(runtime());
    ASSERT_FALSE(first.isEmpty());

    project->stopProject(EStopReasons(StopReasonUser));
    ASSERT_TRUE(waitStopped());
    project->startProject(0);
    ASSERT_TRUE(waitUntil([this] { return project->isPlaying(); }));
    EXPECT_EQ(runtime()->getWorkers(), first);

    // A change during the run waits for the stop.
    project->initialize(mapOf("{threadingMode = 3;}"));
    EXPECT_EQ(runtime()->getWorkers(), first);
    project->stopProject(EStopReasons(StopReasonUser));
    ASSERT_TRUE(waitStopped());
    EXPECT_EQ(runtime()->getWorkers(), first);
    project->startProject(0);
    ASSERT_TRUE(waitUntil([this] { return project->isPlaying(); }));
    EXPECT_EQ(countsAndNames(), (QMap<int, int>{{0, 3}}));
    EXPECT_TRUE(allGone(firstGuards));
    project->stopProject(EStopReasons(StopReasonUser));
    ASSERT_TRUE(waitStopped());

    // While stopped a change is applied at once.
    const QList<QPointer<QThread>> thirdGuards = guards(runtime());
    project->initialize(mapOf("{threadingMode = 1;}"));
    EXPECT_EQ(countsAndNames(), (QMap<int, int>{{0, 1}}));
    EXPECT_TRUE(allGone(thirdGuards));
}

TEST_F(WorkersTest, ARegroupedStationRunsOnItsNewGroupsWorkers)
{
    add(QStringLiteral("runtimeTest/source"), QStringLiteral("src"), "{dataRate = 0.0;}");
    auto* sink = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("sink")));
    join("src.o1", "sink.i1");
    project->startProject(2);
    ASSERT_TRUE(waitStopped());
    ASSERT_EQ(sink->seen().size(), 2u);
    EXPECT_TRUE(sink->seen().front().thread.startsWith(QStringLiteral("MsgQueue[0,")));

    sink->initialize(mapOf("{threadGroup = 2;}"));
    project->startProject(2);
    ASSERT_TRUE(waitUntil([&] { return sink->seen().size() == 4; }));
    ASSERT_TRUE(waitStopped());
    EXPECT_EQ(sink->seen().back().thread, QStringLiteral("MsgQueue[2,0]"));
    // The changed groups make the start a restart, not a resume.
    EXPECT_EQ(runtime()->getStartReason(), 8);
}

} // namespace

namespace {

// The thread ids of every worker thread.
QStringList workerTasks()
{
    QStringList workers;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("MsgQueue["))
            workers.append(tid);
    }
    return workers;
}

// Voluntary context switches of every worker thread, by thread id.
QMap<QString, qint64> workerSwitches()
{
    QMap<QString, qint64> switches;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : workerTasks()) {
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                switches.insert(tid, line.mid(line.indexOf(':') + 1).trimmed().toLongLong());
    }
    return switches;
}

} // namespace

TEST_F(WorkersTest, IdleWorkersSleepWithoutWakingUp)
{
    struct Row
    {
        const char* name;
        bool stopped;
    };
    const Row rows[] = {{"a playing project with nothing to do", false}, {"a stopped project", true}};
    stationsIn({0, 3});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        project->startProject(0);
        ASSERT_TRUE(waitUntil([this] { return project->isPlaying(); }));
        if (row.stopped) {
            project->stopProject(EStopReasons(StopReasonUser));
            ASSERT_TRUE(waitStopped());
        }
        // Past the brief spin of the last execution's end.
        QThread::msleep(200);
        const QMap<QString, qint64> before = workerSwitches();
        ASSERT_EQ(before.size(), runtime()->getWorkers().size());
        QThread::sleep(1);
        const QMap<QString, qint64> after = workerSwitches();
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            EXPECT_EQ(after.value(it.key()) - it.value(), 0) << "worker thread " << it.key().toStdString();
        if (!row.stopped) {
            project->stopProject(EStopReasons(StopReasonUser));
            ASSERT_TRUE(waitStopped());
        }
    }
}

// A worker woken through the kernel looks for work a while longer before it
// sleeps again; once its work is done it
// must be asleep, not looking on. (Its count of voluntary switches stays
// still either way: a thread that yields without end is never asleep.)
TEST_F(WorkersTest, WorkersWokenForExecutionsAreAsleepAgainOnceTheyAreDone)
{
    struct Row
    {
        const char* name;
        int burst;  // executions queued at once
        int rounds; // each after the workers fell asleep
    };
    const Row rows[] = {{"one execution at a time", 1, 20}, {"bursts for every worker", 16, 10}};
    stationsIn({0});
    runtime()->buildThreadGroups(4);
    runtime()->startWorkers();
    ASSERT_EQ(runtime()->getWorkers().size(), 4);
    auto allAsleep = [] {
        const QStringList workers = workerTasks();
        for (const QString& tid : workers)
            if (testsupport::threadState(tid.toLong()) != 'S')
                return false;
        return workers.size() == 4;
    };
    qint64 stamp = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int round = 0; round < row.rounds; ++round) {
            ASSERT_TRUE(waitUntil(allAsleep)) << "round " << round;
            std::atomic<int> done{0};
            for (int n = 0; n < row.burst; ++n)
                runtime()->enqueueCallback(
                    [&] {
                        done.fetch_add(1);
                        return true;
                    },
                    nullptr, ++stamp);
            ASSERT_TRUE(waitUntil([&] { return done.load() == row.burst; })) << "round " << round;
        }
        EXPECT_TRUE(waitUntil(allAsleep));
    }
    runtime()->stopWorkers();
}

TEST_F(WorkersTest, IdleWorkersWaitingAlsoForAFarTimerOrAQuietPipeSleepWithoutWakingUpAndWakeForAnExecution)
{
    struct Row
    {
        const char* name;
        bool timer;
        bool pipe;
    };
    const Row rows[] = {{"a timer due in a minute", true, false},
                        {"a read notifier on a quiet pipe", false, true},
                        {"both", true, true}};
    stationsIn({0});
    runtime()->buildThreadGroups(0);
    runtime()->startWorkers();
    ASSERT_EQ(runtime()->getWorkers().size(), 1);
    qint64 stamp = 0;
    auto onWorker = [&](const std::function<void()>& i_work) { return runOnWorker(runtime(), stamp, i_work, 5000); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int fds[2] = {-1, -1};
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
        QObject* owner = nullptr;
        ASSERT_TRUE(onWorker([&] {
            owner = new QObject;
            if (row.timer)
                owner->startTimer(60000);
            if (row.pipe)
                new QSocketNotifier(fds[0], QSocketNotifier::Read, owner);
        }));
        QThread::msleep(200);
        const QMap<QString, qint64> before = workerSwitches();
        QThread::sleep(1);
        const QMap<QString, qint64> after = workerSwitches();
        ASSERT_EQ(before.size(), 1);
        EXPECT_EQ(after.first() - before.first(), 0);
        // The wait ends for a queued execution, not for the timer.
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(onWorker([] {})) << "execution " << i;
        ASSERT_TRUE(onWorker([&] { delete owner; }));
        ::close(fds[0]);
        ::close(fds[1]);
    }
    runtime()->stopWorkers();
}

// A worker whose first socket notifier came while the process had no
// descriptor left has nothing to be woken through in ppoll; a queued
// execution must still reach it while it waits on that notifier.
TEST_F(WorkersTest, AWorkerWaitingOnANotifierWithoutAWakeDescriptorStillTakesExecutions)
{
    stationsIn({0});
    runtime()->buildThreadGroups(0);
    runtime()->startWorkers();
    ASSERT_EQ(runtime()->getWorkers().size(), 1);
    qint64 stamp = 0;
    auto onWorker = [&](const std::function<void()>& i_work) { return runOnWorker(runtime(), stamp, i_work, 5000); };
    int fds[2] = {-1, -1};
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    // The lowest free descriptor as the limit: none can be made meanwhile.
    const int lowest = ::dup(fds[0]);
    ASSERT_GE(lowest, 0);
    ::close(lowest);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit none = old;
    none.rlim_cur = rlim_t(lowest);
    QObject* owner = nullptr;
    bool noDescriptor = false;
    ASSERT_TRUE(onWorker([&] {
        ::setrlimit(RLIMIT_NOFILE, &none);
        owner = new QObject;
        new QSocketNotifier(fds[0], QSocketNotifier::Read, owner);
        const int probe = ::eventfd(0, EFD_CLOEXEC);
        noDescriptor = probe < 0;
        if (probe >= 0)
            ::close(probe);
        ::setrlimit(RLIMIT_NOFILE, &old);
    }));
    ASSERT_TRUE(noDescriptor);
    QThread::msleep(100);
    bool all = true;
    for (int i = 0; i < 20 && all; ++i) {
        all = onWorker([] {});
        EXPECT_TRUE(all) << "execution " << i;
    }
    // A lost wake would leave the worker in ppoll: the pipe frees it.
    if (!all) {
        const char byte = 1;
        EXPECT_EQ(::write(fds[1], &byte, 1), 1);
    }
    ASSERT_TRUE(onWorker([&] { delete owner; }));
    ::close(fds[0]);
    ::close(fds[1]);
    runtime()->stopWorkers();
}

// A stop wakes the workers of a group one after another, and a worker that
// ends lets its thread delete the event dispatcher it sleeps in. Whoever
// wakes a worker must be done with that dispatcher before the worker's
// thread ends, however the two meet: the worker still asleep, or awake just
// as its last execution returned. (Under ThreadSanitizer the waker's call
// into a dispatcher already deleted shows as a race.)
TEST_F(WorkersTest, AStopWakesEveryWorkerWithoutTouchingWhatAnEndedWorkerLeft)
{
    struct Row
    {
        const char* name;
        int workers;
        // How long the workers are left idle before the stop.
        int idleMs;
    };
    const Row rows[] = {
        {"one worker, stopped as its execution returns", 1, 0},
        {"four workers, stopped as their executions return", 4, 0},
        {"four workers, stopped asleep", 4, 3},
    };
    add(QStringLiteral("runtimeTest/plain"), QStringLiteral("plain"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int cycle = 0; cycle < 100; ++cycle) {
            runtime()->buildThreadGroups(row.workers);
            ASSERT_EQ(runtime()->getWorkers().size(), row.workers);
            runtime()->startWorkers();
            std::atomic<bool> release{false};
            std::atomic<int> returned{0};
            for (int n = 0; n < row.workers; ++n)
                runtime()->enqueueCallback(
                    [&] {
                        while (!release.load())
                            std::this_thread::yield();
                        returned.fetch_add(1);
                        return true;
                    },
                    nullptr, n);
            // Every worker inside an execution, then all let go at once.
            ASSERT_TRUE(waitUntil([&] { return runtime()->runningExecutions() == row.workers; }));
            release.store(true);
            if (row.idleMs > 0) {
                ASSERT_TRUE(waitUntil([&] { return returned.load() == row.workers; }));
                QThread::msleep(row.idleMs);
            }
            runtime()->stopWorkers();
            EXPECT_EQ(returned.load(), row.workers);
            EXPECT_EQ(runtime()->pendingExecutions(), 0);
        }
    }
}

// Idle workers look longer for work before they sleep only while every
// worker and a source could have a processor of their own; one worker more
// and every worker of the project keeps the brief look.
TEST_F(WorkersTest, IdleWorkersLookLongerOnlyWhileTheWorkersAndASourceFitTheProcessors)
{
    const int ideal = QThread::idealThreadCount();
    struct Row
    {
        const char* name;
        int workers; // in group 0
        bool looksLong;
    };
    const Row rows[] = {
        {"one worker", 1, ideal >= 2},
        {"a worker for every processor but one", std::max(1, ideal - 1), ideal >= 2},
        {"a worker for every processor", ideal, false},
        {"more workers than processors", ideal + 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedProject scoped(QStringLiteral("looks"));
        project = scoped.project;
        stationsIn({0});
        runtime()->buildThreadGroups(row.workers);
        runtime()->startWorkers();
        ASSERT_EQ(runtime()->getWorkers().size(), row.workers);
        for (const auto* worker : runtime()->getWorkers())
            EXPECT_EQ(worker->looksLong(), row.looksLong) << worker->objectName().toStdString();
        runtime()->stopWorkers();
    }
}

// An idle worker's look: brief without room for long looks; with room, long
// after a tight stream's wait and somewhat longer than brief after any other
// (the first included), on both sides of the tight edge.
TEST(IdleLookTest, AWorkerLooksLongOnlyAfterATightWaitAndWhileThereIsRoomForIt)
{
    using namespace std::chrono;
    using runtimeSupport::idleLookTime;
    const qint64 tight = duration_cast<nanoseconds>(runtimeSupport::TightWaitTime).count();
    struct Row
    {
        const char* name;
        bool room;
        qint64 lastWaitNs;
        nanoseconds expected;
    };
    const Row rows[] = {
        {"no room, after a tight wait", false, 1000, runtimeSupport::IdleSpinTime},
        {"no room, after a long wait", false, tight * 100, runtimeSupport::IdleSpinTime},
        {"no room, first wait", false, -1, runtimeSupport::IdleSpinTime},
        {"room, first wait", true, -1, runtimeSupport::LongIdleSpinTime},
        {"room, a wait of nothing", true, 0, runtimeSupport::LongLookTime},
        {"room, just under the tight edge", true, tight - 1, runtimeSupport::LongLookTime},
        {"room, at the tight edge", true, tight, runtimeSupport::LongIdleSpinTime},
        {"room, a paced stream's wait", true, 33 * 1000 * 1000, runtimeSupport::LongIdleSpinTime},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(idleLookTime(row.room, row.lastWaitNs).count(), row.expected.count());
    }
    EXPECT_GT(runtimeSupport::LongLookTime, runtimeSupport::LongIdleSpinTime);
    EXPECT_GT(runtimeSupport::LongIdleSpinTime, runtimeSupport::IdleSpinTime);
}

// Executions queued from outside a few microseconds apart make the workers'
// waits tight, so they look long between them: every execution still runs
// once in stamp order, a stop straight after the stream reaches workers in
// that look, and once the stream ends without a stop they are asleep, not
// looking on.
TEST_F(WorkersTest, WorkersFedATightStreamRunEveryExecutionInOrderAndSleepOrStopOnceItEnds)
{
    struct Row
    {
        const char* name;
        int workers;
        bool stopAtOnce;
    };
    const Row rows[] = {{"one worker, left to fall asleep", 1, false},
                        {"one worker, stopped at once", 1, true},
                        {"two workers, left to fall asleep", 2, false},
                        {"two workers, stopped at once", 2, true}};
    if (QThread::idealThreadCount() < 3)
        GTEST_SKIP() << "no room for long looks on this machine";
    stationsIn({0});
    qint64 stamp = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        runtime()->buildThreadGroups(row.workers);
        runtime()->startWorkers();
        ASSERT_EQ(runtime()->getWorkers().size(), row.workers);
        for (const auto* worker : runtime()->getWorkers())
            ASSERT_TRUE(worker->looksLong()) << worker->objectName().toStdString();
        constexpr int count = 3000;
        std::mutex mutex;
        std::vector<qint64> ran;
        ran.reserve(count);
        std::atomic<int> done{0};
        for (int n = 0; n < count; ++n) {
            const qint64 mine = ++stamp;
            runtime()->enqueueCallback(
                [&, mine] {
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        ran.push_back(mine);
                    }
                    done.fetch_add(1);
                    return true;
                },
                nullptr, mine);
            // A few microseconds apart: each worker mostly drains the queue
            // and waits a little for the next.
            const auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(5);
            while (std::chrono::steady_clock::now() < next) {
            }
        }
        if (row.stopAtOnce) {
            runtime()->stopWorkers();
        } else {
            ASSERT_TRUE(waitUntil([&] { return done.load() == count; }));
            const auto allAsleep = [&] {
                const QStringList workers = workerTasks();
                for (const QString& tid : workers)
                    if (testsupport::threadState(tid.toLong()) != 'S')
                        return false;
                return workers.size() == row.workers;
            };
            EXPECT_TRUE(waitUntil(allAsleep));
            runtime()->stopWorkers();
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            // A stop takes nothing more; what it left is still queued.
            EXPECT_EQ(int(ran.size()) + runtime()->pendingExecutions(), count);
            if (!row.stopAtOnce) {
                EXPECT_EQ(int(ran.size()), count);
            }
            if (row.workers == 1) {
                for (size_t i = 1; i < ran.size(); ++i)
                    ASSERT_LT(ran[i - 1], ran[i]) << "at " << i;
            } else {
                std::vector<qint64> sorted = ran;
                std::sort(sorted.begin(), sorted.end());
                EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "an execution ran twice";
            }
        }
        // Whatever a stop left queued runs before the row's state goes.
        runtime()->runPendingExecutions();
        EXPECT_EQ(done.load(), count);
    }
}

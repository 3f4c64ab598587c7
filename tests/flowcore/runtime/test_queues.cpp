// The thread-group queues: order by stamp, freezing, failed executions,
// executions of a group that has no queue, and the entry an execution keeps
// for its own worker.

#include "runtime_support.h"

#include "runtime/runtimeSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <thread>
#include <utility>
#include <vector>

using namespace runtimetest;

namespace {

class QueuesTest : public RuntimeFixture
{
public:
    // Records the label of every execution, under a lock: workers call it.
    std::function<bool()> recorder(int i_label, bool i_result = true)
    {
        return [this, i_label, i_result] {
            std::lock_guard<std::mutex> lock(mutex);
            order.append(i_label);
            return i_result;
        };
    }
    QList<int> ran() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return order;
    }

    mutable std::mutex mutex;
    QList<int> order;
};

TEST_F(QueuesTest, TheLowestStampRunsFirstAndTheLaterOfEqualStamps)
{
    runtime()->enqueueCallback(recorder(1), nullptr, 200);
    runtime()->enqueueCallback(recorder(2), nullptr, 100);
    runtime()->enqueueCallback(recorder(3), nullptr, 100);
    runtime()->enqueueCallback(recorder(4), nullptr, -5);
    EXPECT_EQ(runtime()->pendingExecutions(), 4);
    EXPECT_EQ(runtime()->runPendingExecutions(), 4);
    EXPECT_EQ(ran(), (QList<int>{4, 3, 2, 1}));
    EXPECT_TRUE(runtime()->isIdle());
}

TEST_F(QueuesTest, AFrozenWorkerTakesNothingUntilUnfrozen)
{
    add(QStringLiteral("runtimeTest/plain"), QStringLiteral("plain"));
    runtime()->buildThreadGroups(0);
    ASSERT_EQ(runtime()->getWorkers().size(), 1);
    project->freezeProject(true);
    runtime()->startWorkers();
    runtime()->enqueueCallback(recorder(1), nullptr, 200);
    runtime()->enqueueCallback(recorder(2), nullptr, 100);
    runtime()->enqueueCallback(recorder(3), nullptr, 100);
    // Long enough for several turns of the worker.
    QThread::msleep(350);
    EXPECT_TRUE(ran().isEmpty());
    EXPECT_EQ(runtime()->pendingExecutions(), 3);

    project->freezeProject(false);
    ASSERT_TRUE(waitUntil([this] { return ran().size() == 3; }));
    EXPECT_EQ(ran(), (QList<int>{3, 2, 1}));
    runtime()->stopWorkers();
}

TEST_F(QueuesTest, AFailedExecutionAsksOnceToStopWithAnError)
{
    add(QStringLiteral("runtimeTest/plain"), QStringLiteral("plain"));
    runtime()->buildThreadGroups(0);
    runtime()->startWorkers();
    // The request is emitted on the worker's thread.
    std::mutex requestsMutex;
    QList<int> requests;
    QObject context;
    QObject::connect(runtime(), &cProjectPrivate::stopSignal, &context,
                     [&](EStopReasons i_reason) {
                         std::lock_guard<std::mutex> lock(requestsMutex);
                         requests.append(int(i_reason));
                     },
                     Qt::DirectConnection);
    auto requested = [&] {
        std::lock_guard<std::mutex> lock(requestsMutex);
        return requests;
    };
    TraceLines lines;
    runtime()->enqueueCallback(recorder(1, false), nullptr, 1);
    runtime()->enqueueCallback(recorder(2, true), nullptr, 2);
    ASSERT_TRUE(waitUntil([&] { return !requested().isEmpty() && ran().size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(requested(), QList<int>{4});
    EXPECT_EQ(lines.errors().filter(QStringLiteral("Project is going to stop because a callback could not be processed: ")).size(), 1);
    runtime()->stopWorkers();
}

TEST_F(QueuesTest, AFaultInAnExecutionBecomesAnErrorAndTheWorkerGoesOn)
{
    add(QStringLiteral("runtimeTest/plain"), QStringLiteral("plain"));
    runtime()->buildThreadGroups(0);
    runtime()->startWorkers();
    std::mutex errorsMutex;
    QList<QPair<int, QString>> errors;
    QObject context;
    QObject::connect(&cProjectManager::instance(), &cProjectManager::exceptionOccured, &context,
                     [&](const cError& e) {
                         std::lock_guard<std::mutex> lock(errorsMutex);
                         errors.append(qMakePair(int(e.getErrorLevel()), e.getMessage()));
                     },
                     Qt::DirectConnection);
    runtime()->enqueueCallback(
        [] {
            volatile int zero = 0;
            volatile int value = 1 / zero;
            return value == 0;
        },
        nullptr, 1);
    runtime()->enqueueCallback(recorder(2), nullptr, 2);
    ASSERT_TRUE(waitUntil([this] { return ran().size() == 1; }));
    std::lock_guard<std::mutex> lock(errorsMutex);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.at(0).first, 1);
    EXPECT_TRUE(errors.at(0).second.endsWith(QStringLiteral("c0000094"))) << errors.at(0).second.toStdString();
    runtime()->stopWorkers();
}

TEST_F(QueuesTest, AnExecutionOfAGroupWithoutQueueRunsInGroupZero)
{
    auto* sink = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("sink")));
    runtime()->buildThreadGroups(0);
    ASSERT_FALSE(runtime()->hasQueue(4));
    sink->initialize(mapOf("{threadGroup = 4;}"));
    TraceLines lines;
    runtime()->enqueueCallback(recorder(1), &sink->group, 7);
    EXPECT_EQ(lines.errors().filter(QStringLiteral("No queue for threadGroup 4")).size(), 1);
    EXPECT_EQ(runtime()->runPendingExecutions(), 1);
    EXPECT_EQ(ran(), QList<int>{1});
}

// A rebuild for another set of groups removes the queues of the groups that
// went; a station that moves back to one of them afterwards has no queue
// there until the next rebuild, and its execution runs in group 0 as any
// other execution of a group without a queue.
TEST_F(QueuesTest, AnExecutionOfAGroupWhoseQueueARebuildRemovedRunsInGroupZero)
{
    add(QStringLiteral("runtimeTest/sink"), QStringLiteral("a"), "{threadGroup = 1;}");
    auto* moved = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("b"), "{threadGroup = 2;}"));
    runtime()->buildThreadGroups(1);
    ASSERT_TRUE(runtime()->hasQueue(2));
    moved->initialize(mapOf("{threadGroup = 1;}"));
    runtime()->buildThreadGroups(1);
    ASSERT_FALSE(runtime()->hasQueue(2));
    moved->initialize(mapOf("{threadGroup = 2;}"));
    TraceLines lines;
    runtime()->enqueueCallback(recorder(1), &moved->group, 7);
    EXPECT_EQ(lines.errors().filter(QStringLiteral("No queue for threadGroup 2")).size(), 1);
    EXPECT_EQ(runtime()->pendingExecutions(), 1);
    EXPECT_EQ(runtime()->runPendingExecutions(), 1);
    EXPECT_EQ(ran(), QList<int>{1});
}

// On the calling thread every queue is emptied, the lowest group first and
// each in stamp order, groups past the fast table's included; an execution
// that queues into a lower group sends the next take back there. The call
// counts as running from its first take to its last execution's end.
TEST_F(QueuesTest, RunningPendingExecutionsOnTheCallingThreadEmptiesEveryQueueLowestGroupFirst)
{
    const int groups[] = {5, 0, 2, 70, 64, 1000};
    std::map<int, StampSink*> sinks;
    for (int group : groups) {
        const QByteArray params = "{threadGroup = " + QByteArray::number(group) + ";}";
        sinks[group] = static_cast<StampSink*>(
            add(QStringLiteral("runtimeTest/sink"), QStringLiteral("s%1").arg(group), params.constData()));
    }
    runtime()->buildThreadGroups(1);
    for (int group : groups)
        ASSERT_TRUE(runtime()->hasQueue(group)) << group;
    // Labels are group * 10 + the entry's place in its group's stamp order.
    for (int group : groups) {
        runtime()->enqueueCallback(recorder(group * 10 + 1), &sinks[group]->group, 20);
        runtime()->enqueueCallback(recorder(group * 10 + 0), &sinks[group]->group, 10);
    }
    int runningSeen = -1;
    // Group 5's first entry queues one more into group 2 with a late stamp.
    runtime()->enqueueCallback(
        [&] {
            runningSeen = runtime()->runningExecutions();
            runtime()->enqueueCallback(recorder(29), &sinks[2]->group, 90);
            return recorder(49)();
        },
        &sinks[5]->group, 5);
    EXPECT_EQ(runtime()->runPendingExecutions(), 2 * 6 + 2);
    EXPECT_EQ(runtime()->pendingExecutions(), 0);
    EXPECT_EQ(runtime()->runningExecutions(), 0);
    EXPECT_EQ(runningSeen, 1);
    const QList<int> order = ran();
    ASSERT_EQ(order.size(), 14);
    EXPECT_EQ(order.mid(0, 8), (QList<int>{0, 1, 20, 21, 49, 29, 50, 51}));
    // Past the fast table the groups may come in any order, each in stamp order.
    const QList<int> rest = order.mid(8);
    for (int group : {64, 70, 1000}) {
        SCOPED_TRACE(group);
        const int first = rest.indexOf(group * 10);
        ASSERT_GE(first, 0);
        EXPECT_EQ(rest.value(first + 1), group * 10 + 1);
    }
}

// The idle answer a stop waits for: while executions hand work on from one
// group to another, or queue more in their own, no look may find the queues
// idle before the last execution has ended, however the look and the hand-over
// interleave.
TEST_F(QueuesTest, NoIdleAnswerWhileExecutionsHandWorkOnBetweenGroups)
{
    struct Case
    {
        const char* what;
        int groups[2];  // the groups a chain alternates between
        int chains;     // chains running at once
        int hops;       // executions per chain
    };
    const Case cases[] = {
        {"one chain across two groups", {1, 2}, 1, 20000},
        {"four chains across two groups", {1, 2}, 4, 5000},
        {"one chain within one group", {1, 1}, 1, 20000},
    };
    auto* first = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("a"), "{threadGroup = 1;}"));
    auto* second = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("b"), "{threadGroup = 2;}"));
    runtime()->buildThreadGroups(1);
    runtime()->startWorkers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cPortGroupBase* groups[2] = {c.groups[0] == 1 ? &first->group : &second->group,
                                     c.groups[1] == 1 ? &first->group : &second->group};
        std::atomic<long> ended{0};
        const long total = long(c.chains) * c.hops;
        // Each execution queues the chain's next one in the other group, then
        // ends; the stamp keeps the order of a chain.
        std::function<void(int, int)> hop = [&](int i_chain, int i_step) {
            runtime()->enqueueCallback(
                [&, i_chain, i_step] {
                    if (i_step + 1 < c.hops)
                        hop(i_chain, i_step + 1);
                    ended.fetch_add(1);
                    return true;
                },
                groups[i_step % 2], qint64(i_step));
        };
        for (int chain = 0; chain < c.chains; ++chain)
            hop(chain, 0);
        long early = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            const bool idle = runtime()->isIdle();
            const long seen = ended.load();
            if (idle && seen == total)
                break;
            if (idle)
                ++early;
            ASSERT_LT(std::chrono::steady_clock::now(), end) << ended.load() << " of " << total;
        }
        EXPECT_EQ(early, 0) << "idle while executions were still to come";
        EXPECT_EQ(runtime()->runningExecutions(), 0);
        EXPECT_EQ(runtime()->pendingExecutions(), 0);
    }
    runtime()->stopWorkers();
}

// The first entry an execution queues in its own group stays with its worker
// instead of the queue. The worker runs it next only where the queue would
// have given it next: after an earlier stamp, or an equal one queued later,
// that came meanwhile; not while the runtime is frozen; and when the
// execution waits for something, another worker of the group takes it.
TEST_F(QueuesTest, AnEntryKeptForItsOwnWorkerRunsWhereTheQueueWouldHaveGivenIt)
{
    enum Meanwhile
    {
        Nothing,
        OtherThread, // another thread queues label 3 while the execution runs
        SecondOwn,   // the execution queues label 3 after the kept one
        Freeze,      // the runtime is frozen while the execution runs
        Wait         // the execution waits until the kept entry has run
    };
    struct Case
    {
        const char* what;
        int workers;
        Meanwhile meanwhile;
        qint64 other; // stamp of label 3; the kept entry, label 2, has 50
        QList<int> order;
    };
    // Label 1 is the execution itself, recorded as it ends.
    const Case cases[] = {
        {"nothing else queued", 1, Nothing, 0, {1, 2}},
        {"an earlier stamp from another thread", 1, OtherThread, 10, {1, 3, 2}},
        {"an equal stamp from another thread, queued later", 1, OtherThread, 50, {1, 3, 2}},
        {"a later stamp from another thread", 1, OtherThread, 90, {1, 2, 3}},
        {"a second own entry, earlier", 1, SecondOwn, 20, {1, 3, 2}},
        {"a second own entry with an equal stamp", 1, SecondOwn, 50, {1, 3, 2}},
        {"a second own entry, later", 1, SecondOwn, 70, {1, 2, 3}},
        {"frozen meanwhile", 1, Freeze, 0, {1, 2}},
        {"the execution waits for its own entry", 2, Wait, 0, {2, 1}},
    };
    add(QStringLiteral("runtimeTest/plain"), QStringLiteral("plain"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        order.clear();
        runtime()->buildThreadGroups(c.workers);
        ASSERT_EQ(runtime()->getWorkers().size(), c.workers);
        runtime()->startWorkers();
        std::atomic<bool> running{false};
        std::atomic<bool> frozen{false};
        auto kept = [this] {
            std::lock_guard<std::mutex> lock(mutex);
            return order.contains(2);
        };
        runtime()->enqueueCallback(
            [&] {
                runtime()->enqueueCallback(recorder(2), nullptr, 50);
                switch (c.meanwhile) {
                case Nothing:
                    break;
                case OtherThread:
                    std::thread([&] { runtime()->enqueueCallback(recorder(3), nullptr, c.other); }).join();
                    break;
                case SecondOwn:
                    runtime()->enqueueCallback(recorder(3), nullptr, c.other);
                    break;
                case Freeze:
                    running.store(true);
                    while (!frozen.load())
                        std::this_thread::yield();
                    break;
                case Wait: {
                    runtimeSupport::beforeBlocking();
                    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                    while (!kept() && std::chrono::steady_clock::now() < end)
                        std::this_thread::yield();
                    break;
                }
                }
                return recorder(1)();
            },
            nullptr, 0);
        if (c.meanwhile == Freeze) {
            ASSERT_TRUE(waitUntil([&] { return running.load(); }));
            project->freezeProject(true);
            frozen.store(true);
            ASSERT_TRUE(waitUntil([this] { return ran().size() == 1; }));
            // Several turns of the worker.
            QThread::msleep(150);
            EXPECT_EQ(ran(), QList<int>{1});
            EXPECT_EQ(runtime()->pendingExecutions(), 1);
            project->freezeProject(false);
        }
        EXPECT_TRUE(waitUntil([&] { return ran().size() == c.order.size() && runtime()->isIdle(); }));
        EXPECT_EQ(ran(), c.order);
        EXPECT_EQ(runtime()->pendingExecutions(), 0);
        runtime()->stopWorkers();
    }
}

// An execution queues the next one for a station of its own thread group or
// of another: only its own group's entry may stay with its worker; the
// other runs on a worker of the other group.
TEST_F(QueuesTest, AnEntryForAnotherGroupRunsOnThatGroupsWorker)
{
    struct Case
    {
        const char* what;
        int from;
        int to;
    };
    const Case cases[] = {
        {"own group", 1, 1},
        {"another group", 1, 2},
        {"back from the other group", 2, 1},
    };
    auto* first = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("a"), "{threadGroup = 1;}"));
    auto* second = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("b"), "{threadGroup = 2;}"));
    runtime()->buildThreadGroups(1);
    runtime()->startWorkers();
    auto groupOf = [&](QThread* i_thread) {
        for (cProjectPrivate::cMessageQueueThread* worker : runtime()->getWorkers())
            if (worker == i_thread)
                return worker->getGroup();
        return -1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cPortGroupBase* from = c.from == 1 ? &first->group : &second->group;
        cPortGroupBase* to = c.to == 1 ? &first->group : &second->group;
        std::atomic<QThread*> outer{nullptr};
        std::atomic<QThread*> inner{nullptr};
        runtime()->enqueueCallback(
            [&] {
                outer.store(QThread::currentThread());
                runtime()->enqueueCallback(
                    [&] {
                        inner.store(QThread::currentThread());
                        return true;
                    },
                    to, 20);
                return true;
            },
            from, 10);
        ASSERT_TRUE(waitUntil([&] { return inner.load() != nullptr && runtime()->isIdle(); }));
        EXPECT_EQ(groupOf(outer.load()), c.from);
        EXPECT_EQ(groupOf(inner.load()), c.to);
    }
    runtime()->stopWorkers();
}

// Whether every worker thread of the process sleeps in the kernel: an idle
// worker that still looks for work, or one at the head of its loop, would
// take what is queued without being woken.
bool everyWorkerAsleep()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    int workers = 0;
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("MsgQueue["))
            continue;
        ++workers;
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly) || !status.readAll().contains("State:\tS"))
            return false;
    }
    return workers > 0;
}

// An execution of a group that keeps an entry for its worker and queues its
// own group's next execution: the next one waits for that worker while the
// execution and the kept ones after it are brief, and goes to a second
// worker at once after a long execution, after kept ones that ran long, or
// before the worker waits. The time that counts as long is set per case, so
// that no case hangs on the machine's speed.
TEST_F(QueuesTest, AGroupsNextExecutionGoesToASecondWorkerOnlyWhenItsOwnWorkerWouldKeepItWaiting)
{
    enum Kept
    {
        Sleeps,        // the kept execution sleeps 30 ms
        Waits,         // it waits for the group's next execution to start
        WaitsBlocking, // the same, saying so first (runtimeSupport::beforeBlocking)
        KeepsAWaiter   // it sleeps 5 ms and keeps one more, which waits
    };
    struct Case
    {
        const char* what;
        qint64 longNs;
        int firstMs; // how long the execution runs before it queues
        Kept kept;
        bool sameWorker;
    };
    const qint64 never = qint64(10) * 1000 * 1000 * 1000;
    const Case cases[] = {
        {"brief: the next execution waits for the worker", never, 0, Sleeps, true},
        {"long: a second worker at once", 1000 * 1000, 5, Waits, false},
        {"the kept execution is about to wait", never, 0, WaitsBlocking, false},
        {"the kept execution ran long before the next kept one", 1000 * 1000, 0, KeepsAWaiter, false},
    };
    auto* own = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("own")));
    auto* other = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("other")));
    runtime()->buildThreadGroups(3);
    ASSERT_EQ(runtime()->getWorkers().size(), 3);
    runtime()->startWorkers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = cProjectPrivate::setWakeHoldBack(c.longNs);
        ASSERT_TRUE(waitUntil([] { return everyWorkerAsleep(); }));
        std::atomic<QThread*> first{nullptr};
        std::atomic<QThread*> next{nullptr};
        std::atomic<bool> nextStarted{false};
        std::atomic<bool> nextEndedFirst{false};
        std::atomic<bool> waited{false};
        const auto waitForNext = [&] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!nextStarted.load() && std::chrono::steady_clock::now() < end)
                std::this_thread::yield();
            waited.store(nextStarted.load());
            return true;
        };
        runtime()->enqueueCallback(
            [&] {
                first.store(QThread::currentThread());
                QThread::msleep(c.firstMs);
                runtime()->enqueueCallback(
                    [&] {
                        switch (c.kept) {
                        case Sleeps:
                            QThread::msleep(30);
                            nextEndedFirst.store(nextStarted.load());
                            return true;
                        case Waits:
                            return waitForNext();
                        case WaitsBlocking:
                            runtimeSupport::beforeBlocking();
                            return waitForNext();
                        case KeepsAWaiter:
                            QThread::msleep(5);
                            runtime()->enqueueCallback(waitForNext, &other->group, 25);
                            return true;
                        }
                        return true;
                    },
                    &other->group, 20);
                runtime()->enqueueCallback(
                    [&] {
                        next.store(QThread::currentThread());
                        nextStarted.store(true);
                        return true;
                    },
                    &own->group, 30);
                return true;
            },
            &own->group, 10);
        ASSERT_TRUE(waitUntil([&] { return next.load() != nullptr && runtime()->isIdle(); }));
        EXPECT_EQ(next.load() == first.load(), c.sameWorker);
        if (c.kept == Sleeps)
            EXPECT_FALSE(nextEndedFirst.load());
        else
            EXPECT_TRUE(waited.load());
        cProjectPrivate::setWakeHoldBack(before);
    }
    runtime()->stopWorkers();
}

// Another thread queues an execution while a worker of the group runs a
// chain of executions, each keeping the next for itself: the entry waits for
// that worker only while the worker's last executions were brief and its
// current one started briefly before; otherwise a second worker runs it at
// once.
TEST_F(QueuesTest, AnotherThreadsEntryWaitsForTheGroupsBusyWorkerOnlyWhileItsExecutionsAreBrief)
{
    struct Case
    {
        const char* what;
        qint64 longNs;
        int longMs; // how long the execution before the chain's last runs
        int lastMs; // how long the last one runs before the entry comes
        bool sameWorker;
    };
    const qint64 never = qint64(10) * 1000 * 1000 * 1000;
    const Case cases[] = {
        {"brief executions, the current one just started", never, 0, 0, true},
        {"the current execution started long before", 1000 * 1000, 0, 3, false},
        {"a long execution just before", 4 * 1000 * 1000, 10, 0, false},
    };
    auto* chain = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("chain")));
    auto* other = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("other")));
    runtime()->buildThreadGroups(3);
    ASSERT_EQ(runtime()->getWorkers().size(), 3);
    runtime()->startWorkers();
    constexpr int Links = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = cProjectPrivate::setWakeHoldBack(c.longNs);
        ASSERT_TRUE(waitUntil([] { return everyWorkerAsleep(); }));
        std::atomic<QThread*> last{nullptr};
        std::atomic<QThread*> entry{nullptr};
        std::atomic<bool> lastStarted{false};
        std::atomic<bool> lastEnded{false};
        std::atomic<bool> entryAfterLast{false};
        std::function<bool()> link[Links];
        for (int n = 0; n < Links; ++n) {
            link[n] = [&, n] {
                if (n == Links - 2)
                    QThread::msleep(c.longMs);
                if (n + 1 < Links) {
                    runtime()->enqueueCallback(std::function<bool()>(link[n + 1]), &chain->group, 10 + n + 1);
                    return true;
                }
                QThread::msleep(c.lastMs);
                last.store(QThread::currentThread());
                lastStarted.store(true);
                QThread::msleep(30);
                lastEnded.store(true);
                return true;
            };
        }
        runtime()->enqueueCallback(std::function<bool()>(link[0]), &chain->group, 10);
        // Looked for without pause: the entry comes as soon as the last one
        // has started.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!lastStarted.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        ASSERT_TRUE(lastStarted.load());
        runtime()->enqueueCallback(
            [&] {
                entry.store(QThread::currentThread());
                entryAfterLast.store(lastEnded.load());
                return true;
            },
            &other->group, 100);
        ASSERT_TRUE(waitUntil([&] { return entry.load() != nullptr && runtime()->isIdle(); }));
        EXPECT_EQ(entry.load() == last.load(), c.sameWorker);
        EXPECT_EQ(entryAfterLast.load(), c.sameWorker);
        cProjectPrivate::setWakeHoldBack(before);
    }
    runtime()->stopWorkers();
}

// Another thread queues an execution while one worker of the group has run
// a long execution for a while and a second worker, after a run of brief
// ones, has just fallen idle: the long one will not bring its worker back
// soon, so the entry goes to an idle worker and runs beside it.
TEST_F(QueuesTest, AnotherThreadsEntryDoesNotWaitForAWorkerInALongExecutionWhileOthersAreIdle)
{
    auto* slow = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("slow")));
    auto* chain = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("chain")));
    auto* other = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("other")));
    runtime()->buildThreadGroups(3);
    ASSERT_EQ(runtime()->getWorkers().size(), 3);
    runtime()->startWorkers();
    // Brief: under half a second; the long execution has run twice that
    // when the entry comes.
    const qint64 before = cProjectPrivate::setWakeHoldBack(qint64(500) * 1000 * 1000);
    ASSERT_TRUE(waitUntil([] { return everyWorkerAsleep(); }));
    std::atomic<bool> longStarted{false};
    std::atomic<bool> entryStarted{false};
    std::atomic<bool> entryBesideLong{false};
    std::atomic<QThread*> longThread{nullptr};
    std::atomic<QThread*> entryThread{nullptr};
    // Asleep between its looks, so that every worker sleeps while it waits.
    runtime()->enqueueCallback(
        [&] {
            longThread.store(QThread::currentThread());
            longStarted.store(true);
            for (int ms = 0; ms < 3000 && !entryStarted.load(); ++ms)
                QThread::msleep(1);
            entryBesideLong.store(entryStarted.load());
            return true;
        },
        &slow->group, 10);
    ASSERT_TRUE(waitUntil([&] { return longStarted.load(); }));
    QThread::msleep(1000);
    // Six brief executions in a row on a second worker, each keeping the next.
    constexpr int Links = 6;
    std::atomic<int> linksRun{0};
    std::function<bool()> link[Links];
    for (int n = 0; n < Links; ++n)
        link[n] = [&, n] {
            if (n + 1 < Links)
                runtime()->enqueueCallback(std::function<bool()>(link[n + 1]), &chain->group, 20 + n + 1);
            linksRun.fetch_add(1);
            return true;
        };
    runtime()->enqueueCallback(std::function<bool()>(link[0]), &chain->group, 20);
    ASSERT_TRUE(waitUntil([&] { return linksRun.load() == Links && everyWorkerAsleep(); }));
    runtime()->enqueueCallback(
        [&] {
            entryThread.store(QThread::currentThread());
            entryStarted.store(true);
            return true;
        },
        &other->group, 100);
    ASSERT_TRUE(waitUntil([&] { return entryThread.load() != nullptr && runtime()->isIdle(); }));
    EXPECT_TRUE(entryBesideLong.load()) << "the entry waited for the long execution to end";
    EXPECT_NE(entryThread.load(), longThread.load());
    cProjectPrivate::setWakeHoldBack(before);
    runtime()->stopWorkers();
}

// The two forms of a queued execution: a plain function of a port group, as
// the groups queue theirs, and a callable. One queue orders both by stamp,
// each entry runs its own form, and an entry a worker keeps for itself runs
// the form it was given, whatever form the entry kept before it had.
QueuesTest* g_queuesTest = nullptr;
std::function<void()> g_insideGroupExecution;

bool recordGroupExecution(cPortGroupBase*)
{
    if (g_insideGroupExecution)
        g_insideGroupExecution();
    return g_queuesTest->recorder(10)();
}

TEST_F(QueuesTest, GroupExecutionsAndCallablesRunEachInItsOwnFormInOneStampOrder)
{
    auto* sink = static_cast<StampSink*>(add(QStringLiteral("runtimeTest/sink"), QStringLiteral("sink")));
    g_queuesTest = this;
    g_insideGroupExecution = nullptr;
    // Queued from this thread, run on it.
    runtime()->enqueueCallback(recorder(3), nullptr, 30);
    runtime()->enqueueCallback(&recordGroupExecution, &sink->group, 10);
    runtime()->enqueueCallback(recorder(2), nullptr, 20);
    runtime()->enqueueCallback(&recordGroupExecution, &sink->group, 40);
    EXPECT_EQ(runtime()->runPendingExecutions(), 4);
    EXPECT_EQ(ran(), (QList<int>{10, 2, 3, 10}));

    // On a worker: a callable keeps a group execution for the worker, which
    // in turn keeps a callable, which keeps a group execution again.
    order.clear();
    runtime()->buildThreadGroups(1);
    runtime()->startWorkers();
    std::atomic<int> nested{0};
    g_insideGroupExecution = [&] {
        if (nested.fetch_add(1) == 0)
            runtime()->enqueueCallback(
                [this, sink] {
                    runtime()->enqueueCallback(&recordGroupExecution, &sink->group, 80);
                    return recorder(2)();
                },
                &sink->group, 70);
    };
    runtime()->enqueueCallback(
        [this, sink] {
            runtime()->enqueueCallback(&recordGroupExecution, &sink->group, 60);
            return recorder(1)();
        },
        &sink->group, 50);
    EXPECT_TRUE(waitUntil([&] { return ran().size() >= 4 && runtime()->isIdle(); }));
    EXPECT_EQ(ran(), (QList<int>{1, 10, 2, 10}));
    runtime()->stopWorkers();
    g_insideGroupExecution = nullptr;
    g_queuesTest = nullptr;
}

// Stamps coming in every order a graph can give them, some taken between
// pushes: each take is the earliest stamp, the later of equal ones first,
// and the figures a worker reads without the lock (count, earliest stamp)
// follow every change. In order is the usual case, in which an entry stays
// where it was put; the others move it up through the heap.
TEST(CallbackQueueOrder, EachTakeIsTheEarliestStampAndTheLaterOfEqualOnesWhateverOrderTheyCameIn)
{
    struct Row
    {
        const char* what;
        std::function<qint64(int)> stamp; // of the n-th push
        int count;
        int takeEvery; // a take after every that many pushes; 0 none until the end
        int seeds;     // runs, each with its own random sequence
    };
    std::uint32_t seed = 0;
    const auto random = [&seed](int i_range) {
        seed = seed * 1664525u + 1013904223u;
        return qint64((seed >> 8) % std::uint32_t(i_range));
    };
    // A misplaced entry often comes out right all the same: the random rows
    // run many sequences, so that one that shows it is among them.
    const Row rows[] = {
        {"ascending", [](int n) { return qint64(n); }, 64, 0, 1},
        {"descending", [](int n) { return qint64(100 - n); }, 64, 0, 1},
        {"all equal", [](int) { return qint64(7); }, 40, 0, 1},
        {"sawtooth", [](int n) { return qint64(n % 8); }, 64, 0, 1},
        {"ascending, taken between", [](int n) { return qint64(n / 3); }, 90, 2, 1},
        {"random", [&](int) { return random(40); }, 200, 0, 40},
        {"random, few stamps", [&](int) { return random(4); }, 200, 0, 40},
        {"random, taken between", [&](int) { return random(40); }, 200, 3, 40},
    };
    // One sequence of pushes and takes, against a plain list of what is queued.
    const auto runRow = [&](const Row& row) {
        CallbackQueue queue;
        // (stamp, label) still queued; the label is the push's number.
        std::vector<std::pair<qint64, int>> model;
        int ran = -1;
        const auto checkFigures = [&] {
            EXPECT_EQ(queue.queued.load(), int(model.size()));
            qint64 earliest = std::numeric_limits<qint64>::max();
            for (const auto& entry : model)
                earliest = std::min(earliest, entry.first);
            EXPECT_EQ(queue.earliestStamp.load(), earliest);
        };
        const auto takeOne = [&] {
            CallbackEntry entry;
            {
                std::lock_guard<cBriefMutex> lock(queue.mutex);
                ASSERT_TRUE(queue.takeLocked(entry));
            }
            // Earliest stamp; among equal stamps the latest push.
            const auto expected = std::min_element(model.begin(), model.end(), [](const auto& a, const auto& b) {
                return a.first < b.first || (a.first == b.first && a.second > b.second);
            });
            EXPECT_EQ(entry.stamp, expected->first);
            entry.function();
            EXPECT_EQ(ran, expected->second);
            model.erase(expected);
            checkFigures();
        };
        for (int n = 0; n < row.count; ++n) {
            const qint64 stamp = row.stamp(n);
            queue.enqueue(
                [&ran, n] {
                    ran = n;
                    return true;
                },
                nullptr, stamp);
            model.emplace_back(stamp, n);
            checkFigures();
            if (row.takeEvery > 0 && n % row.takeEvery == row.takeEvery - 1)
                takeOne();
        }
        while (!model.empty() && !::testing::Test::HasFailure())
            takeOne();
        CallbackEntry none;
        std::lock_guard<cBriefMutex> lock(queue.mutex);
        EXPECT_FALSE(queue.takeLocked(none));
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (int run = 0; run < row.seeds && !::testing::Test::HasFailure(); ++run) {
            SCOPED_TRACE(run);
            seed = std::uint32_t(run + 1);
            runRow(row);
        }
    }
}

} // namespace

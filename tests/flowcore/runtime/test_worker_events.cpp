// What a worker thread serves to the Qt objects that live in it while it
// waits for executions: posted events and queued calls, timers, socket
// notifiers and nested event loops; and that executions queued meanwhile
// still wake it at once, whatever it waits for.

#include "runtime_support.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace runtimetest;

namespace {

// An object created on the worker: counts its timer events and records the
// thread of everything delivered to it.
class Probe : public QObject
{
public:
    std::atomic<int> timerEvents{0};
    std::atomic<int> elsewhere{0};
    QThread* home = nullptr;
    // Kills the timer in its first event, so that "once" does not depend on
    // how soon a kill from outside reaches the worker.
    bool killOnFirst = false;

    void note()
    {
        if (QThread::currentThread() != home)
            elsewhere.fetch_add(1);
    }

protected:
    void timerEvent(QTimerEvent* i_event) override
    {
        note();
        if (killOnFirst && timerEvents.load() == 0)
            killTimer(i_event->timerId());
        timerEvents.fetch_add(1);
    }
};

class WorkerEventsTest : public RuntimeFixture
{
protected:
    WorkerEventsTest()
    {
        add(QStringLiteral("runtimeTest/plain"), QStringLiteral("plain"));
        runtime()->buildThreadGroups(0);
        runtime()->startWorkers();
        worker = runtime()->getWorkers().value(0);
    }
    ~WorkerEventsTest() override { runtime()->stopWorkers(); }

    // Runs i_work as an execution on the worker and waits for its end.
    bool onWorker(const std::function<void()>& i_work, int i_limitMs = 10000)
    {
        return runOnWorker(runtime(), stamp, i_work, i_limitMs);
    }
    // A probe that lives in the worker's thread; deleted there at the end.
    Probe* makeProbe()
    {
        Probe* probe = nullptr;
        EXPECT_TRUE(onWorker([&] {
            probe = new Probe;
            probe->home = QThread::currentThread();
        }));
        probes.push_back(probe);
        return probe;
    }
    void TearDown() override
    {
        for (Probe* probe : probes) {
            if (probe) {
                EXPECT_TRUE(onWorker([probe] { delete probe; }));
            }
        }
    }
    // Executions queued one after another, each waited for, while the worker
    // waits for what the test has set up: none may wait for that.
    void executionsRunAtOnce(int i_count)
    {
        for (int i = 0; i < i_count; ++i)
            ASSERT_TRUE(onWorker([] {}, 2000)) << "execution " << i;
    }

    QThread* worker = nullptr;
    qint64 stamp = 0;
    std::vector<Probe*> probes;
};

TEST_F(WorkerEventsTest, QueuedCallsToAWaitingWorkersObjectsRunThereInTheOrderOfEachSender)
{
    ASSERT_NE(worker, nullptr);
    Probe* probe = makeProbe();
    std::mutex mutex;
    std::vector<int> seen;
    int posted[3] = {0, 0, 0};
    auto post = [&](int i_sender, int i_count) {
        for (int n = 0; n < i_count; ++n) {
            const int i = posted[i_sender]++;
            QMetaObject::invokeMethod(
                probe,
                [&, i_sender, i] {
                    probe->note();
                    std::lock_guard<std::mutex> lock(mutex);
                    seen.push_back(i_sender * 1000 + i);
                },
                Qt::QueuedConnection);
        }
    };
    // From the GUI thread and from a plain thread at once, with and without
    // pauses, so that calls find the worker both awake and asleep.
    std::thread other([&] {
        for (int burst = 0; burst < 10; ++burst) {
            post(2, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    for (int burst = 0; burst < 10; ++burst) {
        post(1, 20);
        QThread::msleep(3);
    }
    other.join();
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return seen.size() == 400;
    }));
    EXPECT_EQ(probe->elsewhere.load(), 0);
    std::lock_guard<std::mutex> lock(mutex);
    int next[3] = {0, 0, 0};
    for (int value : seen) {
        const int sender = value / 1000;
        EXPECT_EQ(value % 1000, next[sender]) << "sender " << sender;
        next[sender] = value % 1000 + 1;
    }
}

TEST_F(WorkerEventsTest, TimersOfAWorkersObjectsFireThereUntilKilledAndExecutionsNeverWaitForThem)
{
    struct Row
    {
        const char* name;
        int interval;
        bool singleShot;
    };
    const Row rows[] = {
        {"repeating every 5 ms", 5, false},
        {"repeating at once, every pass", 0, false},
        {"once after 5 ms", 5, true},
        {"repeating every minute", 60000, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Probe* probe = makeProbe();
        probe->killOnFirst = row.singleShot;
        int id = 0;
        ASSERT_TRUE(onWorker([&] { id = probe->startTimer(row.interval); }));
        ASSERT_GT(id, 0);
        if (row.singleShot) {
            ASSERT_TRUE(waitUntil([&] { return probe->timerEvents.load() >= 1; }));
        } else if (row.interval < 1000) {
            // Executions run between the firings, and the firings go on
            // between the executions.
            executionsRunAtOnce(20);
            ASSERT_TRUE(waitUntil([&] { return probe->timerEvents.load() >= 5; }));
            executionsRunAtOnce(20);
            const int before = probe->timerEvents.load();
            ASSERT_TRUE(waitUntil([&] { return probe->timerEvents.load() >= before + 3; }));
            ASSERT_TRUE(onWorker([&] { probe->killTimer(id); }));
        } else {
            int remaining = -2;
            ASSERT_TRUE(onWorker([&] { remaining = QAbstractEventDispatcher::instance()->remainingTime(id); }));
            // A coarse timer may fire up to 5 % late.
            EXPECT_GT(remaining, 50000);
            EXPECT_LE(remaining, 63000);
            // A wait bounded by a far timer ends for an execution at once.
            QThread::msleep(50);
            executionsRunAtOnce(20);
            ASSERT_TRUE(onWorker([&] { probe->killTimer(id); }));
            EXPECT_EQ(probe->timerEvents.load(), 0);
        }
        const int killed = probe->timerEvents.load();
        QThread::msleep(60);
        ASSERT_TRUE(onWorker([] {}));
        EXPECT_EQ(probe->timerEvents.load(), killed) << "a killed timer fired";
        if (row.singleShot) {
            EXPECT_EQ(killed, 1);
        }
        EXPECT_EQ(probe->elsewhere.load(), 0);
    }
}

TEST_F(WorkerEventsTest, AQTimerMovedFromTheWorkerToTheGuiThreadKeepsFiringThere)
{
    // Moving an object asks its old thread's dispatcher which timers it has.
    QTimer* timer = nullptr;
    std::atomic<int> fired{0};
    std::atomic<int> elsewhere{0};
    QThread* gui = QThread::currentThread();
    ASSERT_TRUE(onWorker([&] {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [&] {
            if (QThread::currentThread() == gui)
                fired.fetch_add(1);
            else
                elsewhere.fetch_add(1);
        });
        timer->start(5);
        timer->moveToThread(gui);
    }));
    std::unique_ptr<QTimer> owned(timer);
    ASSERT_TRUE(waitUntil([&] { return fired.load() >= 3; }));
    EXPECT_TRUE(timer->isActive());
    // Nothing of it is left with the worker's dispatcher.
    ASSERT_TRUE(onWorker([] {}));
    owned.reset();
    QThread::msleep(30);
    ASSERT_TRUE(onWorker([] {}));
    EXPECT_EQ(elsewhere.load(), 0);
}

TEST_F(WorkerEventsTest, ASocketNotifierOnAWorkerFiresForEachWriteAndExecutionsStillWakeItAtOnce)
{
    int fds[2] = {-1, -1};
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    std::atomic<int> reads{0};
    std::atomic<int> elsewhere{0};
    QSocketNotifier* notifier = nullptr;
    ASSERT_TRUE(onWorker([&] {
        QThread* home = QThread::currentThread();
        notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, [&, home] {
            if (QThread::currentThread() != home)
                elsewhere.fetch_add(1);
            char byte = 0;
            while (::read(fds[0], &byte, 1) == 1)
                reads.fetch_add(1);
        });
    }));
    for (int i = 1; i <= 5; ++i) {
        QThread::msleep(5);
        const char byte = char(i);
        ASSERT_EQ(::write(fds[1], &byte, 1), 1);
        ASSERT_TRUE(waitUntil([&] { return reads.load() == i; }, 5000)) << "write " << i;
        executionsRunAtOnce(10);
    }
    // Disabled, it no longer fires; the pending byte waits.
    ASSERT_TRUE(onWorker([&] { notifier->setEnabled(false); }));
    const char byte = 9;
    ASSERT_EQ(::write(fds[1], &byte, 1), 1);
    QThread::msleep(50);
    executionsRunAtOnce(10);
    EXPECT_EQ(reads.load(), 5);
    ASSERT_TRUE(onWorker([&] { notifier->setEnabled(true); }));
    EXPECT_TRUE(waitUntil([&] { return reads.load() == 6; }, 5000));
    EXPECT_EQ(elsewhere.load(), 0);
    ASSERT_TRUE(onWorker([&] { delete notifier; }));
    executionsRunAtOnce(10);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST_F(WorkerEventsTest, ANestedEventLoopInAnExecutionEndsByItsOwnTimerOrByAQuitFromAnotherThread)
{
    struct Row
    {
        const char* name;
        bool ownTimer;
    };
    const Row rows[] = {{"a single-shot timer of the loop", true}, {"a queued quit from the GUI thread", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::atomic<QEventLoop*> running{nullptr};
        auto done = std::make_shared<std::atomic<bool>>(false);
        runtime()->enqueueCallback(
            [&, done] {
                QEventLoop loop;
                if (row.ownTimer)
                    QTimer::singleShot(10, &loop, &QEventLoop::quit);
                running.store(&loop);
                loop.exec();
                running.store(nullptr);
                done->store(true);
                return true;
            },
            nullptr, ++stamp);
        if (!row.ownTimer) {
            ASSERT_TRUE(waitUntil([&] { return running.load() != nullptr; }));
            QThread::msleep(20);
            QMetaObject::invokeMethod(running.load(), "quit", Qt::QueuedConnection);
        }
        ASSERT_TRUE(waitUntil([&] { return done->load(); }, 5000));
        executionsRunAtOnce(5);
    }
}

} // namespace

// A timer due at once fires at most once in one pass of the worker's event
// loop, whatever its slot does to it, and one killed in its own slot does not
// fire again.
TEST_F(WorkerEventsTest, ATimerDueAtOnceFiresAtMostOncePerPassAndNotAgainOnceKilledInItsSlot)
{
    enum class InSlot { Nothing, Stop, Restart };
    struct Row
    {
        const char* name;
        bool singleShot;
        InSlot inSlot;
        int minTotal; // of kPasses passes
        int maxTotal;
    };
    constexpr int kPasses = 10;
    const Row rows[] = {
        {"repeating", false, InSlot::Nothing, 2, kPasses},
        {"repeating, restarted in its slot", false, InSlot::Restart, 2, kPasses},
        {"repeating, stopped in its slot", false, InSlot::Stop, 1, 1},
        {"single shot", true, InSlot::Nothing, 1, 1},
        {"single shot, restarted in its slot", true, InSlot::Restart, 2, kPasses},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int total = 0;
        int mostInAPass = 0;
        ASSERT_TRUE(onWorker([&] {
            QTimer timer;
            timer.setInterval(0);
            timer.setSingleShot(row.singleShot);
            QObject::connect(&timer, &QTimer::timeout, [&] {
                ++total;
                if (row.inSlot == InSlot::Stop)
                    timer.stop();
                else if (row.inSlot == InSlot::Restart)
                    timer.start();
            });
            timer.start();
            QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
            for (int pass = 0; pass < kPasses; ++pass) {
                const int before = total;
                dispatcher->processEvents(QEventLoop::AllEvents);
                mostInAPass = std::max(mostInAPass, total - before);
            }
        }));
        EXPECT_LE(mostInAPass, 1);
        EXPECT_GE(total, row.minTotal);
        EXPECT_LE(total, row.maxTotal);
    }
}

// A worker that runs one execution after another, each queueing the next in
// its own group, never waits, so only its turns between executions can serve
// what is posted to it meanwhile: the chain ends once the call has run, and
// the call must have run before that (and not after a chain that ran on).
TEST_F(WorkerEventsTest, AWorkerKeptBusyByItsOwnExecutionsStillServesWhatIsPostedToIt)
{
    struct Row
    {
        const char* name;
        bool fromOtherThread;
    };
    const Row rows[] = {{"posted from the GUI thread", false}, {"posted from a plain thread", true}};
    ASSERT_NE(worker, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Probe* probe = makeProbe();
        std::atomic<bool> served{false};
        std::atomic<bool> servedWhileBusy{false};
        std::atomic<bool> chainRunning{true};
        std::atomic<int> links{0};
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::function<bool()> link = [&] {
            links.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (served.load() || std::chrono::steady_clock::now() > giveUp)
                chainRunning.store(false);
            else
                runtime()->enqueueCallback(std::function<bool()>(link), nullptr, ++stamp);
            return true;
        };
        runtime()->enqueueCallback(std::function<bool()>(link), nullptr, ++stamp);
        ASSERT_TRUE(waitUntil([&] { return links.load() >= 10; }));
        auto post = [&] {
            QMetaObject::invokeMethod(
                probe,
                [&] {
                    probe->note();
                    servedWhileBusy.store(chainRunning.load());
                    served.store(true);
                },
                Qt::QueuedConnection);
        };
        if (row.fromOtherThread)
            std::thread(post).join();
        else
            post();
        ASSERT_TRUE(waitUntil([&] { return !chainRunning.load(); }, 30000));
        ASSERT_TRUE(waitUntil([&] { return served.load(); }));
        EXPECT_TRUE(servedWhileBusy.load());
        EXPECT_EQ(probe->elsewhere.load(), 0);
    }
}

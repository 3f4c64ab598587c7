// One execution of a port group: the forms of the processing function,
// exceptions, history, delays, the station's input mutex and what follows.
#include "group_support.h"
#include "scopedSetting.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <future>
#include <thread>

#include <time.h>

namespace {

// True when another thread can take the mutex now.
bool freeForOthers(std::recursive_mutex* i_mutex)
{
    bool free = false;
    // The thread that holds a recursive mutex can lock it again, so a try from the calling thread
    // would succeed even while it is held. The join makes the result visible before it is
    // returned.
    std::thread other([&] {
        free = i_mutex->try_lock();
        if (free)
            i_mutex->unlock();
    });
    other.join();
    return free;
}

TEST(PortGroupExecute, PerBufferFormCallsOncePerBufferAndFinishesEachRegisteredPort)
{
    GroupWorld world;
    PerBufferStation& station = world.station<PerBufferStation>(QStringLiteral("s"));
    cOPort<double>& source = world.source(QStringLiteral("src"));
    world.connect(source, station.group.getPort<0>());
    cOPort<double>& outA = world.outOf<double>(station, QStringLiteral("a"));
    cOPort<double>& outB = world.outOf<double>(station, QStringLiteral("b"));
    station.group.registerOutPorts({&outA, &outB});
    PortTestNode& sinkNode = world.world.node(QStringLiteral("sink"), &world.graph());
    cIPort<double>& sinkA = world.world.in<double>(sinkNode, QStringLiteral("a"));
    cIPort<double>& sinkB = world.world.in<double>(sinkNode, QStringLiteral("b"));
    PortCollector<double> seenA;
    PortCollector<double> seenB;
    seenA.attach(sinkA);
    seenB.attach(sinkB);
    world.connect(outA, sinkA);
    world.connect(outB, sinkB);
    world.prepare();
    sinkA.resetActiveSenders();
    sinkB.resetActiveSenders();
    // Clears the list of execution times as well, so the count below covers this execution alone.
    station.group.enableAndClearHistory(true);

    GroupWorld::send(source, 10, 3);
    EXPECT_EQ(world.run(), 1);
    ASSERT_EQ(station.calls.size(), 3);
    // The three buffers carry the values 10, 11 and 12 but share stamp 10, so the value tells the
    // calls apart and the group's stamp stays the same.
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(station.calls.at(n).value, 10 + n);
        EXPECT_EQ(station.calls.at(n).groupStamp, 10);
    }
    // Times are kept per call and not per execution: one run, three entries.
    EXPECT_EQ(station.group.getExecutionTimes().size(), 3);
    // The ports are finished once for the whole set, not after each buffer.
    EXPECT_EQ(seenA.stampValues(), QList<qint64>({10}));
    EXPECT_EQ(seenB.stampValues(), QList<qint64>({10}));
    EXPECT_EQ(source.getUsedBufferCount(), 0);
}

// Spends at least a millisecond of its thread's processor time per buffer.
class BusyStation : public GroupTestStation
{
public:
    BusyStation() : group(this, &BusyStation::process, "in") {}
    void process(cBufferT<double>*)
    {
        const qint64 start = threadNs();
        // volatile keeps the compiler from removing a loop whose result nobody reads.
        volatile unsigned long sink = 0;
        // The thousand additions between two readings make the thread spend its time on work
        // rather than on asking the clock.
        while (threadNs() - start < 1000000)
            for (int i = 0; i < 1000; ++i)
                sink = sink + i;
    }
    static qint64 threadNs()
    {
        // The clock counts only the calling thread's time on a processor, so sleeping or being
        // preempted adds nothing. Two readings can be compared only when the same thread took
        // them. Seconds and nanoseconds join into one number: 2 s and 5 ns give 2000000005.
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    cPortGroup<double> group;
};

TEST(PortGroupExecute, EachCallsProcessorTimeIsRecordedOnlyWhilePerformanceIsShown)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "performance shown" : "performance not shown");
        // The watch takes the setting when the group is made.
        orvtest::ScopedSetting setting(QStringLiteral("globals/GUI/showPerformance"), shown);
        GroupWorld world;
        BusyStation& station = world.station<BusyStation>(QStringLiteral("s"));
        cOPort<double>& source = world.source(QStringLiteral("src"));
        world.connect(source, station.group.getPort<0>());
        world.prepare();
        station.group.enableAndClearHistory(true);

        // Two buffers in the per-buffer form mean two calls, hence two recorded times from the one
        // execution.
        GroupWorld::send(source, 10, 2);
        EXPECT_EQ(world.run(), 1);
        const QList<qint64> times = station.group.getExecutionTimes();
        ASSERT_EQ(times.size(), 2);
        for (const qint64 ns : times) {
            // Without the setting the entries are still made, one for each call, but hold 0. With
            // it, each is at least the millisecond the station spends.
            if (shown)
                EXPECT_GE(ns, 1000000);
            else
                EXPECT_EQ(ns, 0);
        }
        EXPECT_EQ(station.group.getExecutionTime(), times.last());
    }
}

TEST(PortGroupExecute, AGroupFunctionSeesNoBufferOfAnInputThatDeliveredNothing)
{
    GroupWorld world;
    cIPortSpec optional("b");
    // Input b has no sender, and as it is not required the group does not wait for it: stamp 10 is
    // complete as soon as a has delivered.
    optional.required = false;
    PairStation& station = world.station<PairStation>(QStringLiteral("s"), cIPortSpec("a"), optional);
    cOPort<double>& source = world.source(QStringLiteral("src"));
    world.connect(source, station.group.getPort<0>());
    world.prepare();

    GroupWorld::send(source, 10, 2);
    EXPECT_EQ(world.run(), 1);
    ASSERT_EQ(station.firstSets.size(), 1);
    EXPECT_EQ(station.firstSets.first(), QList<qint64>({10, 10}));
    EXPECT_TRUE(station.secondSets.first().isEmpty());
    // The function still runs with b empty: it gets a null buffer for it, and the value it records
    // is 0.0.
    EXPECT_TRUE(station.secondNull.first());
    EXPECT_EQ(station.secondValue.first(), 0.0);
}

// Two inputs with ids, processed by a function that takes the id: each
// execution is told the id of the input whose delivery completed its stamp.
class IdPairStation : public GroupTestStation
{
public:
    // spec() is static, so it can be called here while the object is still being built. The ids 7
    // and 9 differ from the input indexes 0 and 1, so handing over an index instead would be
    // noticed.
    IdPairStation() : group(this, &IdPairStation::process, spec("a", 7), spec("b", 9)) {}
    static cIPortSpec spec(const char* i_name, int i_id)
    {
        cIPortSpec made(i_name);
        made.id = i_id;
        return made;
    }
    void process(int i_id) { ids.append(i_id); }

    cPortGroup<double, double> group;
    QList<int> ids;
};

TEST(PortGroupExecute, AnIdFunctionIsToldTheInputWhoseDeliveryCompletedTheStamp)
{
    struct Case
    {
        const char* what;
        bool firstOnA;
        int id;
    };
    const Case cases[] = {
        {"a first, b completes", true, 9},
        {"b first, a completes", false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GroupWorld world;
        IdPairStation& station = world.station<IdPairStation>(QStringLiteral("s"));
        cOPort<double>& a = world.source(QStringLiteral("srcA"));
        cOPort<double>& b = world.source(QStringLiteral("srcB"));
        world.connect(a, station.group.getPort<0>());
        world.connect(b, station.group.getPort<1>());
        world.prepare();
        GroupWorld::send(c.firstOnA ? a : b, 10);
        // One input alone leaves the stamp incomplete. This proves that the second delivery is the
        // completing one, whose id is expected: 9 when b comes last, 7 when a does.
        EXPECT_EQ(world.pending(), 0);
        GroupWorld::send(c.firstOnA ? b : a, 10);
        EXPECT_EQ(world.run(), 1);
        // One entry, although both inputs delivered: the function is called once for the stamp,
        // not once per input.
        EXPECT_EQ(station.ids, QList<int>{c.id});
    }
}

TEST(PortGroupExecute, AnExceptionIsReportedAndTheGroupGoesOn)
{
    struct Case
    {
        const char* name;
        Ending ending;
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"standard exception", Ending::StdException, "ErrorLevelException,DataflowStateCallback,g/s: bad", "(1200)"},
        {"anything else", Ending::Integer,
         "ErrorLevelUnknownException,DataflowStateCallback,g/s: No information available", "(1219)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupWorld world;
        PerBufferStation& station = world.station<PerBufferStation>(QStringLiteral("s"));
        cOPort<double>& source = world.source(QStringLiteral("src"));
        world.connect(source, station.group.getPort<0>());
        cOPort<double>& out = world.outOf<double>(station, QStringLiteral("out"));
        station.group.registerOutPort(out);
        PortTestNode& sinkNode = world.world.node(QStringLiteral("sink"), &world.graph());
        cIPort<double>& sink = world.world.in<double>(sinkNode, QStringLiteral("in"));
        PortCollector<double> downstream;
        downstream.attach(sink);
        world.connect(out, sink);
        world.prepare(true);
        sink.resetActiveSenders();
        PortTraceLines lines;
        // A spy records only what is emitted after it was made, so both have to exist before the
        // run.
        QSignalSpy exceptions(&cProjectManager::instance(), &cProjectManager::exceptionOccured);
        QSignalSpy failures(world.runtime(), &cProjectPrivate::stopSignal);

        station.ending = c.ending;
        GroupWorld::send(source, 10);
        EXPECT_EQ(world.run(), 1);
        ASSERT_EQ(lines.errors().size(), 1);
        EXPECT_EQ(lines.errors().first().trimmed(), QString::fromLatin1(c.text));
        EXPECT_TRUE(lines.of(cTracer::cerr.getName()).first().position.endsWith(QString::fromLatin1(c.line)));
        EXPECT_EQ(exceptions.count(), 1);
        EXPECT_EQ(failures.count(), 1); // the execution answered false
        // The throw must not leave the station's input mutex locked, or an execution of this
        // station on another thread would wait for ever.
        EXPECT_TRUE(freeForOthers(station.getInputMutex()));
        // Despite the throw the output is finished at stamp 10 and the buffer goes back to its
        // pool, so receivers do not wait for a stamp that never comes and the sender does not run
        // dry.
        EXPECT_EQ(downstream.stampValues(), QList<qint64>({10}));
        EXPECT_EQ(source.getUsedBufferCount(), 0);
        // No "left" entry after a throw.
        QList<GraphHistoryEntry::HistoryEntryType> types;
        // The comparison relies on the order of the enum: it keeps LockStation and what follows it
        // and leaves out the types listed before.
        for (const GraphHistoryEntry& entry : station.group.getPort<0>().getHistory())
            if (entry.type >= GraphHistoryEntry::LockStation)
                types.append(entry.type);
        EXPECT_EQ(types, QList<GraphHistoryEntry::HistoryEntryType>(
                             {GraphHistoryEntry::LockStation, GraphHistoryEntry::ExecuteCallback}));

        // The next execution runs.
        station.ending = Ending::Normally;
        GroupWorld::send(source, 20);
        // The count of failures stays at 1 while the calls reach 2: the throwing call was recorded
        // as well, and the second one ended normally.
        EXPECT_EQ(world.run(), 1);
        EXPECT_EQ(station.calls.size(), 2);
        EXPECT_EQ(failures.count(), 1);
    }
}

TEST(PortGroupExecute, HistoryShowsLockExecuteAndLeaveWithTheStamp)
{
    GroupWorld world;
    PerBufferStation& station = world.station<PerBufferStation>(QStringLiteral("s"));
    cOPort<double>& source = world.source(QStringLiteral("src"));
    world.connect(source, station.group.getPort<0>());
    world.prepare(true);

    GroupWorld::send(source, 10);
    world.run();
    QList<QPair<GraphHistoryEntry::HistoryEntryType, qint64>> entries;
    // Only the types from LockStation on are compared; the order in the list is the order of the
    // steps, and each entry carries the stamp of the set.
    for (const GraphHistoryEntry& entry : station.group.getPort<0>().getHistory())
        if (entry.type >= GraphHistoryEntry::LockStation)
            entries.append(qMakePair(entry.type, entry.bufferStamp));
    EXPECT_EQ(entries, (QList<QPair<GraphHistoryEntry::HistoryEntryType, qint64>>(
                           {{GraphHistoryEntry::LockStation, 10},
                            {GraphHistoryEntry::ExecuteCallback, 10},
                            {GraphHistoryEntry::CallbackLeft, 10}})));
}

TEST(PortGroupExecute, ADelayedSetIsSeenAgainAtTheNextStamps)
{
    struct Case
    {
        const char* name;
        bool otherReceiverHolds; // a second receiver shares the buffers
        QList<double> values;
        QList<qint64> bufferStamps;
        QList<qint64> projectStamps;
    };
    // With a delay of 1 the set of 10 is all there is at the first execution, so 10 is seen there
    // and again at the second. Held alone, it is moved by the difference between the group's
    // stamps: 20 - 10 turns 10 into 20, and 250 - 100 turns project stamp 100 into 250. The set of
    // 20 moves the same way to 30 and 300 in the third.
    const Case cases[] = {
        {"held alone: moved to each new stamp", false, {10, 10, 20}, {10, 20, 30}, {100, 250, 300}},
        // Another receiver's view of a shared buffer must not change.
        {"shared with another receiver: left as sent", true, {10, 10, 20}, {10, 10, 20}, {100, 100, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupWorld world;
        cIPortSpec delayed("in");
        delayed.delay = 1;
        PerBufferStation& station = world.station<PerBufferStation>(QStringLiteral("s"), delayed);
        cOPort<double>& source = world.source(QStringLiteral("src"));
        world.connect(source, station.group.getPort<0>());
        PortTestNode& otherNode = world.world.node(QStringLiteral("other"), &world.graph());
        cIPort<double>& other = world.world.in<double>(otherNode, QStringLiteral("in"));
        PortCollector<double> held;
        if (c.otherReceiverHolds) {
            // This collector keeps the buffers it receives, so the group is no longer their only
            // holder and has to leave their stamps alone.
            held.attach(other, true);
            world.connect(source, other);
        }
        world.prepare();
        other.resetActiveSenders();

        // The project stamps advance by 150 and then 50 while the buffer stamps advance by 10 each
        // time, so moving one by the other's difference would give a wrong result.
        const qint64 projectStamps[] = {100, 250, 300};
        const qint64 stamps[] = {10, 20, 30};
        for (int n = 0; n < 3; ++n) {
            source.send(double(stamps[n]), cBufferStamp(stamps[n], projectStamps[n]));
            source.sendFinish(cBufferStamp(stamps[n], projectStamps[n]));
            // Each stamp is executed before the next is sent, so every execution adds one new set
            // to the one held.
            world.run();
        }
        QList<double> values;
        QList<qint64> bufferStamps;
        QList<qint64> seenProjectStamps;
        for (const SeenCall& call : station.calls) {
            values.append(call.value);
            bufferStamps.append(call.bufferStamp);
            seenProjectStamps.append(call.projectStamp);
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(bufferStamps, c.bufferStamps);
        EXPECT_EQ(seenProjectStamps, c.projectStamps);
        EXPECT_EQ(station.group.getHeldSetCount<0>(), 1);
        // Both holders have to let go before the pool is counted: first the other receiver, then
        // the group, whose reset gives back the set kept for the delay.
        held.releaseHeld();
        station.group.reset();
        EXPECT_EQ(source.getUsedBufferCount(), 0);
    }
}

// The first execution after a reset has no earlier stamp to move held sets
// by (the difference to "nothing recorded" would overflow).
TEST(PortGroupExecute, TheFirstTakeAfterAResetMovesNothing)
{
    GroupWorld world;
    cIPortSpec delayed("in");
    delayed.delay = 1;
    PerBufferStation& station = world.station<PerBufferStation>(QStringLiteral("s"), delayed);
    cOPort<double>& source = world.source(QStringLiteral("src"));
    world.connect(source, station.group.getPort<0>());
    world.prepare();
    // The premise of the test: no stamp is recorded yet, so the buffer has to arrive with 10 and
    // 100 exactly as sent.
    ASSERT_EQ(station.group.getStamp().getStamp(), cPortGroupBase::NoStamp);
    source.send(1.0, cBufferStamp(10, 100));
    source.sendFinish(cBufferStamp(10, 100));
    world.run();
    ASSERT_EQ(station.calls.size(), 1);
    EXPECT_EQ(station.calls.first().bufferStamp, 10);
    EXPECT_EQ(station.calls.first().projectStamp, 100);
}

TEST(PortGroupExecute, AReadyNextStampIsQueuedBeforeTheExecutionReturns)
{
    GroupWorld world;
    PerSetStation& station = world.station<PerSetStation>(QStringLiteral("s"));
    cOPort<double>& source = world.source(QStringLiteral("src"));
    world.connect(source, station.group.getPort<0>());
    world.prepare();
    // -1 stands for not recorded yet, so only the first of the two executions writes the count.
    int pendingWhileProcessing = -1;
    station.onProcess = [&] {
        if (pendingWhileProcessing < 0)
            pendingWhileProcessing = world.pending();
    };
    GroupWorld::send(source, 10);
    GroupWorld::send(source, 20);
    // Both stamps are there, but 20 waits in the input while the execution of 10 is pending.
    EXPECT_EQ(world.pending(), 1);
    // One run: the second execution was queued by the end of the first.
    EXPECT_EQ(world.run(), 2);
    // During the first processing the queue is empty. The execution for 20 is added only after the
    // function has returned, yet early enough for the same run to pick it up.
    EXPECT_EQ(pendingWhileProcessing, 0);
    EXPECT_EQ(station.groupStamps, QList<qint64>({10, 20}));
}

// While processing runs, deliveries to the group must not wait: only the
// station's input mutex is held.
TEST(PortGroupExecute, OnlyTheInputMutexIsHeldWhileProcessing)
{
    GroupWorld world;
    PerSetStation& station = world.station<PerSetStation>(QStringLiteral("s"));
    cOPort<double>& source = world.source(QStringLiteral("src"));
    world.connect(source, station.group.getPort<0>());
    world.prepare();
    // Both start with the opposite of what is expected, so the test also fails if the processing
    // function is never called.
    bool bufferMutexFree = false;
    bool inputMutexFree = true;
    station.onProcess = [&] {
        // The probe needs a thread of its own: the input mutex is recursive, and the processing
        // thread would get it a second time.
        std::thread other([&] {
            cBriefMutex& buffers = station.group.getBufferMutex();
            bufferMutexFree = buffers.try_lock();
            if (bufferMutexFree)
                buffers.unlock();
            inputMutexFree = station.getInputMutex()->try_lock();
            if (inputMutexFree)
                station.getInputMutex()->unlock();
        });
        // Joining inside the function keeps both tries within the processing, and the results are
        // written before the test reads them.
        other.join();
    };
    GroupWorld::send(source, 10);
    EXPECT_EQ(world.run(), 1);
    EXPECT_TRUE(bufferMutexFree);
    EXPECT_FALSE(inputMutexFree);
}

// An execution after which no stamp waits gives its sets back and ends
// without the group's buffer mutex: here another thread holds it all the
// while. The pool shows what came back; a delay keeps its sets.
TEST(PortGroupExecute, AnExecutionWithNothingPendingEndsWhileTheGroupsLockIsHeldElsewhere)
{
    struct Case
    {
        const char* name;
        unsigned int delay;
        int buffersPerStamp;
        int stamps;
    };
    const Case cases[] = {
        {"one buffer, no delay", 0, 1, 1},
        {"three buffers, no delay", 0, 3, 1},
        {"one buffer, delay one: the set stays held", 1, 1, 1},
        {"two stamps one after the other, delay one", 1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupWorld world;
        cIPortSpec spec("in");
        spec.delay = c.delay;
        PerSetStation& station = world.station<PerSetStation>(QStringLiteral("s"), spec);
        cOPort<double>& source = world.source(QStringLiteral("src"));
        world.connect(source, station.group.getPort<0>());
        world.prepare();
        for (int n = 0; n < c.stamps; ++n) {
            // Sent before the mutex is taken, so that the held lock is met by the execution alone
            // and not by the delivery.
            GroupWorld::send(source, 10 * (n + 1), c.buffersPerStamp);
            cBriefMutex& buffers = station.group.getBufferMutex();
            std::unique_lock<cBriefMutex> held(buffers);
            // The run goes to another thread because this one holds the mutex; if the execution
            // needed it, the run would stand still until the unlock below.
            std::future<int> ran = std::async(std::launch::async, [&] { return world.run(); });
            // The time limit turns a blocked execution into a failed expectation. The result is
            // noted while the mutex is still held, which is the point of the test.
            const bool ended = ran.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
            // Released before get(), so that a run which did block can finish and the test reports
            // a failure instead of hanging.
            held.unlock();
            EXPECT_TRUE(ended);
            EXPECT_EQ(ran.get(), 1);
        }
        ASSERT_EQ(station.sets.size(), c.stamps);
        EXPECT_EQ(station.sets.last().size(), c.buffersPerStamp);
        EXPECT_TRUE(station.group.isReady());
        EXPECT_EQ(station.group.getHeldSetCount<0>(), int(c.delay));
        // Only the sets kept for the delay remain in use. With delay 1, two stamps and two buffers
        // each, four were sent and 1 * 2 = 2 are still out: the second stamp's set replaced the
        // first.
        EXPECT_EQ(source.getUsedBufferCount(), int(c.delay) * c.buffersPerStamp);
    }
}

// Two groups of one station share its input mutex: their processing never
// overlaps, even with one worker each.
class TwoGroupStation : public GroupTestStation
{
public:
    TwoGroupStation() : first(this, &TwoGroupStation::process, "a"), second(this, &TwoGroupStation::process, "b") {}
    void process()
    {
        // Counts the calls running at this moment. If two ever overlapped, the second would read 2
        // here.
        const int now = ++inside;
        int seen = maxInside.load();
        // Raises the maximum to now. A failed exchange loads the current maximum into seen, so the
        // loop ends once the value is stored or another thread has stored one at least as large.
        while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {
        }
        ++calls;
        // Stays inside long enough for the other worker to arrive, so an overlap would really
        // show.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        --inside;
    }
    cPortGroup<double> first;
    cPortGroup<double> second;
    std::atomic<int> inside{0};
    std::atomic<int> maxInside{0};
    std::atomic<int> calls{0};
};

TEST(PortGroupExecute, TwoGroupsOfOneStationNeverOverlap)
{
    GroupWorld world;
    TwoGroupStation& station = world.station<TwoGroupStation>(QStringLiteral("s"));
    cOPort<double>& a = world.source(QStringLiteral("a"));
    cOPort<double>& b = world.source(QStringLiteral("b"));
    world.connect(a, station.first.getPort<0>());
    world.connect(b, station.second.getPort<0>());
    world.prepare();
    for (qint64 stamp = 0; stamp < 5; ++stamp) {
        GroupWorld::send(a, stamp);
        GroupWorld::send(b, stamp);
        // One execution per group, so there is work for both threads in each round.
        ASSERT_EQ(world.pending(), 2);
        std::thread one([&] { world.run(); });
        std::thread two([&] { world.run(); });
        one.join();
        two.join();
    }
    // Five stamps on two groups make ten calls: the groups took turns and none was lost.
    EXPECT_EQ(station.calls.load(), 10);
    EXPECT_EQ(station.maxInside.load(), 1);
}

// A producer asleep on its pool is woken by the execution that gives its
// buffers back, once the group has let go of its lock; it then delivers to
// that same group at once.
TEST(PortGroupExecute, AProducerWaitingForWhatAnExecutionGivesBackIsWokenAndDeliversAgain)
{
    struct Case
    {
        const char* name;
        unsigned int pool;
        int perSet; // buffers sent per stamp, all given back by one execution
    };
    const Case cases[] = {
        {"a pool of one", 1, 1},
        {"a pool of three given back at once", 3, 3},
        {"a pool of three, one set of two", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupWorld world;
        PerSetStation& station = world.station<PerSetStation>(QStringLiteral("s"));
        cOPort<double>& source = world.source(QStringLiteral("src"), c.pool);
        world.connect(source, station.group.getPort<0>());
        world.prepare();
        GroupWorld::send(source, 10, c.perSet);
        // Takes what the set left over, so the pool is empty and the producer can go on only with
        // a buffer the execution gives back. For a pool of three and a set of two this is one
        // buffer, which stays taken to the end.
        for (int n = c.perSet; n < int(c.pool); ++n)
            ASSERT_NE(source.getFreeBuffer(false), nullptr) << "the rest of the pool stays taken";
        std::future<bool> producer = std::async(std::launch::async, [&] {
            cBufferT<double>* buffer = source.getFreeBuffer(true);
            if (!buffer)
                return false;
            // This buffer served only to wait for. It goes back first, because the send takes one
            // of its own and a pool of one would otherwise have none.
            buffer->releaseAndUnrefBufferAtPort();
            GroupWorld::send(source, 20, 1);
            return true;
        });
        // The run must not start before the producer waits, or it would find a free buffer at once
        // and no wake-up would be tested.
        while (!source.isFreeBufferCounterAcquiring())
            std::this_thread::yield();
        // The woken producer's delivery may come in while this run goes on.
        int executions = world.run();
        const bool woken = producer.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        EXPECT_TRUE(woken);
        // If the wake-up did not come, the wait is broken off here; otherwise get() below would
        // block for ever.
        if (!woken)
            source.interruptWaits();
        EXPECT_TRUE(producer.get());
        // Whether the first run already took the delivery of 20 depends on timing. A second run
        // collects it if not, and the sum is 2 either way.
        executions += world.run();
        EXPECT_EQ(executions, 2);
        ASSERT_EQ(station.groupStamps.size(), 2);
        EXPECT_EQ(station.groupStamps.at(1), 20);
        EXPECT_EQ(station.sets.at(0).size(), c.perSet);
    }
}

} // namespace

// The engine under load: source threads, the runtime's workers in two
// thread groups, fan-out, matching of two inputs, two senders on one input,
// a converting channel switched from this thread meanwhile, a delay, a reset
// port and two groups sharing an output, over many start/stop cycles that
// stop the sources mid-stream. Afterwards every pool is full again and each
// group executed each stamp at most once, in order, with matching values.
#include "stress/stress_support.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace stresstest;

namespace {

// Runs one mixed graph of stations on the real workers for 50 cycles while four source threads
// send into it. Each station's callback records the stamp it was called with and whether the
// values match it, and some pass the value on through an output. A cycle prepares ports and
// inputs, starts the sources, switches the converting channel, stops the sources and waits until
// the runtime is idle. Only then are the records compared with what was sent and the pools
// counted, because workers write the records while data flows.
class OneInput : public GroupTestStation
{
public:
    explicit OneInput(const cIPortSpec& i_spec, bool i_checkValues = true)
        : group(this, &OneInput::process, i_spec), m_checkValues(i_checkValues)
    {
    }
    // With i_checkValues false each stamp is recorded as matching, so only the order of the stamps
    // is tested. The record is written before the send, so a station behind this one cannot run a
    // stamp that is not yet recorded here.
    void process()
    {
        const auto set = group.getBuffers<0>();
        record.add(group.getStamp().getStamp(), !m_checkValues || valuesMatch(set));
        if (out)
            out->send(group.getValue<0>(), group.getStamp());
    }
    cPortGroup<double> group;
    Record record;
    cOPort<double>* out = nullptr;

private:
    bool m_checkValues;
};

class TwoInputs : public GroupTestStation
{
public:
    TwoInputs() : group(this, &TwoInputs::process, "a", "b") {}
    // One call covers one matched set of both inputs. Both sides must carry values that fit the
    // stamp, so a pair built from two different stamps shows up as a mismatch.
    void process()
    {
        record.add(group.getStamp().getStamp(), valuesMatch(group.getBuffers<0>()) && valuesMatch(group.getBuffers<1>()));
    }
    cPortGroup<double, double> group;
    Record record;
};

// Two groups finishing one output port.
class SharedOutput : public GroupTestStation
{
public:
    SharedOutput() : first(this, &SharedOutput::processFirst, "a"), second(this, &SharedOutput::processSecond, "b") {}
    void processFirst()
    {
        firstRecord.add(first.getStamp().getStamp(), valuesMatch(first.getBuffers<0>()));
        // Both callbacks send on the same port, each under its own group's stamp, so the port's
        // receiver gets the stamps of two sources mixed.
        out->send(first.getValue<0>(), first.getStamp());
    }
    void processSecond()
    {
        secondRecord.add(second.getStamp().getStamp(), valuesMatch(second.getBuffers<0>()));
        out->send(second.getValue<0>(), second.getStamp());
    }
    cPortGroup<double> first;
    cPortGroup<double> second;
    // One record for each group: order is promised within a group, not between the two, so a
    // common record would fail the order check without an error in the engine.
    Record firstRecord;
    Record secondRecord;
    cOPort<double>* out = nullptr;
};

TEST(EngineStress, StartStopCyclesLeaveEveryPoolFullAndEveryGroupInOrder)
{
    GroupWorld world;
    cProject& project = world.world.project;
    cMapObj workers;
    // Thread group 0 gets eight workers and group 1 a single one. The parameter has to be in place
    // before buildThreadGroups reads the project.
    workers["0"].setValData(8, cObj::ObjFlagNone);
    workers["1"].setValData(1, cObj::ObjFlagNone);
    project.getParams().setSubObject(workers.clone(), QStringLiteral("threadGroupWorkers"), true);

    // Sources beside the stations, so that channels need no border ports.
    std::vector<cOPortBase*> sourcePorts;
    // The third argument serves only to pick the port's type, and its value is not used: double()
    // gives a cOPort of double, 0u one of unsigned int. Each port made here is also noted in
    // sourcePorts, which the cycle loop prepares by hand.
    auto source = [&](const QString& i_name, unsigned int i_pool, auto i_type) -> auto& {
        typedef decltype(i_type) T;
        PortTestNode& node = world.world.node(i_name);
        cOPort<T>& out = world.world.out<T>(node, QStringLiteral("out"), i_pool);
        sourcePorts.push_back(&out);
        return out;
    };
    // The small pools of different sizes make the sources depend on buffers coming back. The two
    // buffers of s1 serve four receivers: r1, r2, r3 and merged.
    cOPort<double>& s1 = source(QStringLiteral("s1"), 2, double());
    cOPort<double>& s2 = source(QStringLiteral("s2"), 4, double());
    cOPort<double>& s3 = source(QStringLiteral("s3"), 6, double());
    cOPort<unsigned int>& s4 = source(QStringLiteral("s4"), 8, 0u);

    // Fan-out of s1; r1 is the plain chain, r2's output ends x's dropping.
    OneInput& r1 = childStation<OneInput>(project, QStringLiteral("r1"), cIPortSpec("in"));
    OneInput& r2 = childStation<OneInput>(project, QStringLiteral("r2"), cIPortSpec("in"));
    OneInput& r3 = childStation<OneInput>(project, QStringLiteral("r3"), cIPortSpec("in"));
    TwoInputs& pair = childStation<TwoInputs>(project, QStringLiteral("pair"));
    // Two senders, one of them converting.
    OneInput& merged = childStation<OneInput>(project, QStringLiteral("merged"), cIPortSpec("in"));
    cIPortSpec delayed("in");
    delayed.delay = 1;
    // Delayed sets carry moved stamps but their old values.
    OneInput& delay = childStation<OneInput>(project, QStringLiteral("delay"), delayed, false);
    OneInput& resetting = childStation<OneInput>(project, QStringLiteral("resetting"), cIPortSpec("in"));
    SharedOutput& shared = childStation<SharedOutput>(project, QStringLiteral("shared"));
    // Gets both groups' finishes of one port: only its pool is checked.
    OneInput& afterShared = childStation<OneInput>(project, QStringLiteral("afterShared"), cIPortSpec("in"));
    // Holds only stations derived from GroupTestStation, and the cast in the clean-up of each
    // cycle relies on that.
    std::vector<cStation*> stations = {&r1, &r2, &r3, &pair, &merged, &delay, &resetting, &shared, &afterShared};
    // These two move to the single worker of group 1, while their sources s2 and s3 also feed
    // stations of group 0. Buffers are thus held and returned across both groups.
    setThreadGroup(pair, 1);
    setThreadGroup(resetting, 1);

    r2.out = &world.outOf<double>(r2, QStringLiteral("out"), 3);
    // The group has to know the port its callback sends on. The test itself only sends and never
    // calls sendFinish.
    r2.group.registerOutPort(*r2.out);
    shared.out = &world.outOf<double>(shared, QStringLiteral("out"), 5);
    shared.first.registerOutPort(*shared.out);
    shared.second.registerOutPort(*shared.out);

    for (OneInput* r : {&r1, &r2, &r3})
        ASSERT_NE(world.connect(s1, r->group.getPort<0>()), nullptr);
    ASSERT_NE(world.connect(s2, pair.group.getPort<0>()), nullptr);
    ASSERT_NE(world.connect(s3, pair.group.getPort<1>()), nullptr);
    ASSERT_NE(world.connect(s1, merged.group.getPort<0>()), nullptr);
    cChannel* converting = world.connect(s4, merged.group.getPort<0>());
    ASSERT_NE(converting, nullptr);
    // The input takes double and s4 sends unsigned int, so the channel must have got a converter.
    // Its pool is checked along with the others below.
    ASSERT_NE(converting->getConverter(), nullptr);
    ASSERT_NE(world.connect(s2, delay.group.getPort<0>()), nullptr);
    ASSERT_NE(world.connect(s3, resetting.group.getPort<0>()), nullptr);
    ASSERT_NE(world.connect(s2, shared.first.getPort<0>()), nullptr);
    ASSERT_NE(world.connect(s3, shared.second.getPort<0>()), nullptr);
    ASSERT_NE(world.connect(*shared.out, afterShared.group.getPort<0>()), nullptr);
    // The reset port is found by its station's path.
    cMapObj resetParams;
    // The path joins the station name and the port name, so r2 and its output must exist before
    // initResetPorts looks for them.
    resetParams["resetPort"].setValData(QStringLiteral("r2.out"), cObj::ObjFlagNone);
    resetting.group.getPort<0>().setParams(resetParams);
    resetting.group.getPort<0>().initResetPorts();

    cProjectPrivate* runtime = world.runtime();
    runtime->buildThreadGroups(1);
    // 8 workers of group 0 and 1 of group 1.
    ASSERT_EQ(runtime->getWorkers().size(), 9);
    runtime->startWorkers();

    SourceThread<double> t1(s1), t2(s2), t3(s3);
    SourceThread<unsigned int> t4(s4);
    // The converter has a pool of its own, so a converted buffer that is not given back would not
    // show in the pool of s4.
    std::vector<cOPortBase*> pools = {&s1, &s2, &s3, &s4, r2.out, shared.out,
                                      converting->getConverter()->getPoolPort()};

    const int cycles = 50;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        SCOPED_TRACE(cycle);
        // The order matters: ports, receivers and inputs are set up anew and the histories emptied
        // before the first source starts. Stamps left from the last cycle would otherwise count
        // against this one.
        world.prepare();
        for (cOPortBase* out : sourcePorts) {
            out->enableAndClearHistory(false);
            out->resetReceiver();
        }
        prepareInputs(stations);
        for (cOPortBase* pool : pools)
            pool->clearSentHistory();
        t1.start();
        t2.start();
        t3.start();
        t4.start();
        // The converting channel is switched while data flows.
        for (int toggle = 0; toggle < 4 + cycle % 5; ++toggle) {
            // The number of switches and the pauses change with the cycle, so that they meet the
            // data at different points. Cycle 7 switches 4 + 2 = 6 times with pauses of 300
            // microseconds, cycle 6 switches 5 times with pauses of 900.
            converting->setEnabled(false);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            // Each round ends with the channel enabled, so the next cycle finds it as this one
            // did.
            converting->setEnabled(true);
            std::this_thread::sleep_for(std::chrono::microseconds(300 + 100 * (cycle % 7)));
        }
        // Mid-stream, but only once every source is well under way.
        const auto begun = std::chrono::steady_clock::now();
        // The slowest source decides: cycle 0 waits for 20 stamps, cycle 49 for 69. The limit of
        // 10 seconds keeps a stuck source from hanging the test, and the size check on t1 then
        // reports it if t1 was the slow one.
        while (std::min({t1.count(), t2.count(), t3.count(), t4.count()}) < 20 + cycle
               && std::chrono::steady_clock::now() - begun < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        t1.stop();
        t2.stop();
        t3.stop();
        t4.stop();
        // Until every queued execution has run.
        int idleChecks = 0;
        for (int wait = 0; wait < 20000 && idleChecks < 3; ++wait) {
            // Three idle answers in a row are needed, and a busy one starts the count again: idle,
            // idle, busy leaves 0. The loop gives up after 20000 waits of at least a millisecond.
            idleChecks = runtime->isIdle() ? idleChecks + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(idleChecks, 3) << "the queues did not drain";

        EXPECT_GE(t1.sent.size(), size_t(20 + cycle));
        // The whole list is compared, not just its order: r1 has one input and one sender, so it
        // must run exactly the stamps t1 sent.
        const std::vector<qint64> chain = r1.record.take();
        EXPECT_EQ(chain, t1.sent) << "the plain chain missed or repeated a stamp";
        for (Record* record : {&r2.record, &r3.record, &pair.record, &merged.record, &delay.record,
                               &resetting.record, &shared.firstRecord, &shared.secondRecord}) {
            // These stations may skip stamps, for instance when a pair finds no partner or a
            // channel is off, so only order and values are checked.
            EXPECT_TRUE(strictlyIncreasing(record->take()));
            EXPECT_EQ(record->takeMismatches(), 0);
        }
        // Read and thrown away, so that the records do not grow from cycle to cycle.
        afterShared.record.take();
        afterShared.record.takeMismatches();

        // Inputs may still hold sets that never ran. They are given up first, then the outputs
        // release theirs, so that a count above 0 means a lost buffer.
        for (cStation* station : stations)
            for (cIPortBase* in : static_cast<GroupTestStation*>(station)->inPorts())
                in->getPortGroup()->reset();
        for (cOPortBase* pool : pools) {
            pool->releaseOutBuffers();
            EXPECT_EQ(pool->getUsedBufferCount(), 0) << pool->getPortPath().toStdString();
        }
        expectGroupsEmpty(stations);
        // Failed EXPECT checks let the cycle finish. Leaving the loop here keeps one error from
        // repeating in each later cycle and still reaches the clean-up.
        if (::testing::Test::HasFailure())
            break;
    }
    // The workers end before the stations go, since a worker could otherwise call into a removed
    // station.
    runtime->stopWorkers();
    for (cStation* station : stations)
        project.removeChild(station);
}

} // namespace

// The engine under load: source threads, the runtime's workers in two
// thread groups, fan-out, matching of two inputs, two senders on one input,
// a converting channel switched from this thread meanwhile, a delay, a reset
// port and two groups sharing an output, over many start/stop cycles that
// stop the sources mid-stream. Afterwards every pool is full again and each
// group executed each stamp at most once, in order, with matching values.
#include "groups/group_support.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What one group executed, readable from the test thread.
struct Record
{
    void add(qint64 i_stamp, bool i_valuesMatch)
    {
        std::lock_guard<std::mutex> lock(mutex);
        stamps.push_back(i_stamp);
        if (!i_valuesMatch)
            ++mismatches;
    }
    std::vector<qint64> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<qint64> copy;
        copy.swap(stamps);
        return copy;
    }
    int takeMismatches()
    {
        std::lock_guard<std::mutex> lock(mutex);
        const int n = mismatches;
        mismatches = 0;
        return n;
    }
    std::mutex mutex;
    std::vector<qint64> stamps;
    int mismatches = 0;
};

template <typename List>
bool valuesMatch(const List& i_buffers)
{
    for (const auto* buffer : i_buffers)
        if (qint64(buffer->getValue()) != buffer->getStamp().getStamp())
            return false;
    return true;
}

class OneInput : public GroupTestStation
{
public:
    explicit OneInput(const cIPortSpec& i_spec, bool i_checkValues = true)
        : group(this, &OneInput::process, i_spec), m_checkValues(i_checkValues)
    {
    }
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
        out->send(first.getValue<0>(), first.getStamp());
    }
    void processSecond()
    {
        secondRecord.add(second.getStamp().getStamp(), valuesMatch(second.getBuffers<0>()));
        out->send(second.getValue<0>(), second.getStamp());
    }
    cPortGroup<double> first;
    cPortGroup<double> second;
    Record firstRecord;
    Record secondRecord;
    cOPort<double>* out = nullptr;
};

void setThreadGroup(cStation& i_station, unsigned int i_group)
{
    cMapObj params;
    params["threadGroup"].setValData(i_group, cObj::ObjFlagNone);
    i_station.getParams().merge(params, ObjMergeDefault);
}

// A source thread: stamps 10, 20, ... (project stamps 1, 2, ...), one
// buffer each, until told to stop or its wait for a buffer is interrupted.
template <typename T>
class SourceThread
{
public:
    explicit SourceThread(cOPort<T>& i_port) : m_port(i_port) {}
    void start()
    {
        m_stop.store(false);
        m_count.store(0);
        sent.clear();
        m_thread = std::thread([this] {
            for (qint64 k = 1; !m_stop.load(); ++k) {
                cBufferT<T>* buffer = m_port.getFreeBuffer(true);
                if (!buffer)
                    break;
                const cBufferStamp stamp(10 * k, k);
                *buffer->getWritableValue() = T(10 * k);
                buffer->setStamp(stamp);
                m_port.sendBuffer(buffer);
                m_port.sendFinish(stamp);
                sent.push_back(10 * k);
                m_count.store(int(k));
                if (k % 8 == 0)
                    std::this_thread::yield();
            }
        });
    }
    void stop()
    {
        m_stop.store(true);
        m_port.interruptWaits();
        m_thread.join();
    }
    int count() const { return m_count.load(); }
    std::vector<qint64> sent;

private:
    std::atomic<int> m_count{0};
    cOPort<T>& m_port;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

// A station among the project's children, so that the runtime sees its
// thread group; the project deletes it when it is removed.
template <typename S, typename... A>
S& childStation(cProject& i_project, const QString& i_name, A&&... i_args)
{
    S* made = new S(std::forward<A>(i_args)...);
    made->place(&i_project, i_name);
    PortGraphAccess::insert(i_project, made);
    return *made;
}

bool strictlyIncreasing(const std::vector<qint64>& i_stamps)
{
    for (size_t n = 1; n < i_stamps.size(); ++n)
        if (!(i_stamps[n - 1] < i_stamps[n]))
            return false;
    return true;
}

TEST(EngineStress, StartStopCyclesLeaveEveryPoolFullAndEveryGroupInOrder)
{
    GroupWorld world;
    cProject& project = world.world.project;
    cMapObj workers;
    workers["0"].setValData(8, cObj::ObjFlagNone);
    workers["1"].setValData(1, cObj::ObjFlagNone);
    project.getParams().setSubObject(workers.clone(), QStringLiteral("threadGroupWorkers"), true);

    // Sources beside the stations, so that channels need no border ports.
    std::vector<cOPortBase*> sourcePorts;
    auto source = [&](const QString& i_name, unsigned int i_pool, auto i_type) -> auto& {
        typedef decltype(i_type) T;
        PortTestNode& node = world.world.node(i_name);
        cOPort<T>& out = world.world.out<T>(node, QStringLiteral("out"), i_pool);
        sourcePorts.push_back(&out);
        return out;
    };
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
    std::vector<cStation*> stations = {&r1, &r2, &r3, &pair, &merged, &delay, &resetting, &shared, &afterShared};
    setThreadGroup(pair, 1);
    setThreadGroup(resetting, 1);

    r2.out = &world.outOf<double>(r2, QStringLiteral("out"), 3);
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
    ASSERT_NE(converting->getConverter(), nullptr);
    ASSERT_NE(world.connect(s2, delay.group.getPort<0>()), nullptr);
    ASSERT_NE(world.connect(s3, resetting.group.getPort<0>()), nullptr);
    ASSERT_NE(world.connect(s2, shared.first.getPort<0>()), nullptr);
    ASSERT_NE(world.connect(s3, shared.second.getPort<0>()), nullptr);
    ASSERT_NE(world.connect(*shared.out, afterShared.group.getPort<0>()), nullptr);
    // The reset port is found by its station's path.
    cMapObj resetParams;
    resetParams["resetPort"].setValData(QStringLiteral("r2.out"), cObj::ObjFlagNone);
    resetting.group.getPort<0>().setParams(resetParams);
    resetting.group.getPort<0>().initResetPorts();

    cProjectPrivate* runtime = world.runtime();
    runtime->buildThreadGroups(1);
    ASSERT_EQ(runtime->getWorkers().size(), 9);
    runtime->startWorkers();

    SourceThread<double> t1(s1), t2(s2), t3(s3);
    SourceThread<unsigned int> t4(s4);
    std::vector<cOPortBase*> pools = {&s1, &s2, &s3, &s4, r2.out, shared.out,
                                      converting->getConverter()->getPoolPort()};

    const int cycles = 50;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        SCOPED_TRACE(cycle);
        world.prepare();
        for (cOPortBase* out : sourcePorts) {
            out->enableAndClearHistory(false);
            out->resetReceiver();
        }
        for (cStation* station : stations)
            for (cIPortBase* in : static_cast<GroupTestStation*>(station)->inPorts()) {
                in->enableAndClearHistory(false);
                in->resetActiveSenders();
                in->clearPendingStamps();
                in->getPortGroup()->reset();
            }
        for (cOPortBase* pool : pools)
            pool->clearSentHistory();
        t1.start();
        t2.start();
        t3.start();
        t4.start();
        // The converting channel is switched while data flows.
        for (int toggle = 0; toggle < 4 + cycle % 5; ++toggle) {
            converting->setEnabled(false);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            converting->setEnabled(true);
            std::this_thread::sleep_for(std::chrono::microseconds(300 + 100 * (cycle % 7)));
        }
        // Mid-stream, but only once every source is well under way.
        const auto begun = std::chrono::steady_clock::now();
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
            idleChecks = runtime->isIdle() ? idleChecks + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(idleChecks, 3) << "the queues did not drain";

        EXPECT_GE(t1.sent.size(), size_t(20 + cycle));
        const std::vector<qint64> chain = r1.record.take();
        EXPECT_EQ(chain, t1.sent) << "the plain chain missed or repeated a stamp";
        for (Record* record : {&r2.record, &r3.record, &pair.record, &merged.record, &delay.record,
                               &resetting.record, &shared.firstRecord, &shared.secondRecord}) {
            EXPECT_TRUE(strictlyIncreasing(record->take()));
            EXPECT_EQ(record->takeMismatches(), 0);
        }
        afterShared.record.take();
        afterShared.record.takeMismatches();

        for (cStation* station : stations)
            for (cIPortBase* in : static_cast<GroupTestStation*>(station)->inPorts())
                in->getPortGroup()->reset();
        for (cOPortBase* pool : pools) {
            pool->releaseOutBuffers();
            EXPECT_EQ(pool->getUsedBufferCount(), 0) << pool->getPortPath().toStdString();
        }
        for (cStation* station : stations)
            for (cIPortBase* in : static_cast<GroupTestStation*>(station)->inPorts()) {
                EXPECT_EQ(in->getPortGroup()->getQueuedBufferCount(in), 0u);
                EXPECT_EQ(in->getPortGroup()->getQueuedStampCount(in), 0u);
                EXPECT_TRUE(in->getPortGroup()->isReady());
            }
        if (::testing::Test::HasFailure())
            break;
    }
    runtime->stopWorkers();
    for (cStation* station : stations)
        project.removeChild(station);
}

} // namespace

// Once pools, queues and held sets are warm, a hop of a buffer through a
// one-input port group allocates nothing; only the thread group's queue
// entry does, and that is counted apart.
#include "group_support.h"

#include "mallocCount.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads its set without keeping anything of it.
class LeanSetStation : public GroupTestStation
{
public:
    explicit LeanSetStation(const cIPortSpec& i_spec) : group(this, &LeanSetStation::process, i_spec) {}
    void process()
    {
        ++calls;
        for (cBufferT<double>* buffer : group.getBuffers<0>())
            sum += buffer->getValue();
    }
    cPortGroup<double> group;
    long calls = 0;
    double sum = 0;
};

struct AllocCase
{
    const char* name;
    unsigned int delay;
    bool perBuffer;
    int buffersPerStamp;
};

template <typename Station>
long allocationsOfHops(GroupWorld& i_world, Station& i_station, cOPort<double>& i_source, int i_buffers,
                       qint64 i_from, qint64 i_to)
{
    (void)i_station;
    orvtest::MallocCount count;
    for (qint64 stamp = i_from; stamp < i_to; ++stamp) {
        GroupWorld::send(i_source, stamp, i_buffers);
        i_world.run();
    }
    return count.stop();
}

// What the queue of a thread group costs per entry, with the same group.
long allocationsOfQueueEntries(GroupWorld& i_world, cPortGroupBase* i_group, int i_entries)
{
    orvtest::MallocCount count;
    for (int n = 0; n < i_entries; ++n) {
        std::function<bool()> nothing = [] { return true; };
        i_world.runtime()->enqueueCallback(std::move(nothing), i_group, n);
        i_world.run();
    }
    return count.stop();
}

TEST(PortGroupAllocations, AWarmHopThroughAOneInputGroupAllocatesNothing)
{
    const AllocCase cases[] = {
        {"per buffer", 0, true, 1},
        {"per buffer, three buffers a stamp", 0, true, 3},
        {"per execution with a delay of two", 2, false, 1},
    };
    for (const AllocCase& c : cases) {
        SCOPED_TRACE(c.name);
        GroupWorld world;
        cIPortSpec spec("in");
        spec.delay = c.delay;
        cOPort<double>& source = world.source(QStringLiteral("src"), 16);
        cPortGroupBase* group = nullptr;
        long hops = 0;
        const int n = 1000;
        if (c.perBuffer) {
            PerBufferStation& station = world.station<PerBufferStation>(QStringLiteral("s"), spec);
            world.connect(source, station.group.getPort<0>());
            world.prepare();
            station.calls.reserve(4 * (n + 200));
            group = &station.group;
            allocationsOfHops(world, station, source, c.buffersPerStamp, 0, 100);
            hops = allocationsOfHops(world, station, source, c.buffersPerStamp, 100, 100 + n);
            EXPECT_EQ(station.calls.size(), (100 + n) * c.buffersPerStamp);
        } else {
            LeanSetStation& station = world.station<LeanSetStation>(QStringLiteral("s"), spec);
            world.connect(source, station.group.getPort<0>());
            world.prepare();
            group = &station.group;
            allocationsOfHops(world, station, source, c.buffersPerStamp, 0, 100);
            hops = allocationsOfHops(world, station, source, c.buffersPerStamp, 100, 100 + n);
            EXPECT_EQ(station.calls, 100 + n);
        }
        allocationsOfQueueEntries(world, group, 100);
        const long entries = allocationsOfQueueEntries(world, group, n);
        EXPECT_EQ(hops, entries);
        EXPECT_EQ(source.getUsedBufferCount(), int(c.delay) * c.buffersPerStamp);
    }
}

// A queue that runs deeper than it ever did while warming up: after a
// warm-up with one stamp in the queue at a time, twelve stamps arrive before
// the first of them is processed. Nothing the group keeps may grow for it.
struct DeepCase
{
    const char* name;
    unsigned int delay;
    bool perBuffer;
    int buffersPerStamp;
};

TEST(PortGroupAllocations, AQueueTwelveDeepAfterAWarmUpOfOneAllocatesNothing)
{
    const DeepCase cases[] = {
        {"per buffer", 0, true, 1},
        {"per buffer, two buffers a stamp", 0, true, 2},
        {"per execution", 0, false, 1},
        {"per execution with a delay of two", 2, false, 1},
    };
    constexpr int Depth = 12;
    for (const DeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        GroupWorld world;
        cIPortSpec spec("in");
        spec.delay = c.delay;
        // Room for every buffer of the deep queue and the delayed sets.
        cOPort<double>& source = world.source(QStringLiteral("src"), 64);
        PerBufferStation* perBuffer = nullptr;
        LeanSetStation* perSet = nullptr;
        if (c.perBuffer) {
            perBuffer = &world.station<PerBufferStation>(QStringLiteral("s"), spec);
            world.connect(source, perBuffer->group.getPort<0>());
            perBuffer->calls.reserve(4 * 1000);
        } else {
            perSet = &world.station<LeanSetStation>(QStringLiteral("s"), spec);
            world.connect(source, perSet->group.getPort<0>());
        }
        world.prepare();
        // The pool makes every buffer the deep queue holds now: what is
        // counted below is the group's, not the pool's first use.
        std::vector<cBufferT<double>*> taken;
        for (int n = 0; n < (Depth + int(c.delay) + 1) * c.buffersPerStamp; ++n)
            taken.push_back(source.getFreeBuffer(true));
        for (cBufferT<double>* buffer : taken)
            source.releaseAndUnrefBuffer(buffer);
        const auto calls = [&] { return perBuffer ? long(perBuffer->calls.size()) : perSet->calls; };
        qint64 stamp = 0;
        for (; stamp < 50; ++stamp) {
            GroupWorld::send(source, stamp, c.buffersPerStamp);
            world.run();
        }
        long deep = 0;
        {
            orvtest::MallocCount count;
            for (int n = 0; n < Depth; ++n, ++stamp)
                GroupWorld::send(source, stamp, c.buffersPerStamp);
            world.run();
            deep = count.stop();
        }
        EXPECT_EQ(deep, 0);
        EXPECT_EQ(calls(), perBuffer ? (50 + Depth) * c.buffersPerStamp : 50 + Depth);
        EXPECT_EQ(source.getUsedBufferCount(), int(c.delay) * c.buffersPerStamp);
    }
}

} // namespace

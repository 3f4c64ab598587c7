// A port group's queues, specifications, per-port queries, delay parameter
// and reset.
#include "group_support.h"

#include <gtest/gtest.h>

namespace {

// Input 0 of a pair waits while input 1 is fed but has announced nothing.
struct WaitingPair
{
    // The source is connected to input 1 only, so input 0 has no sender and its stamps have to be
    // put in by hand. Both members are references to objects obtained from the world, so a pair
    // must not be used after its world is gone.
    explicit WaitingPair(GroupWorld& i_world)
        : station(i_world.station<PairStation>(QStringLiteral("pair"), cIPortSpec("a"), cIPortSpec("b"))),
          feed(i_world.source(QStringLiteral("feed")))
    {
        i_world.connect(feed, station.group.getPort<1>());
        i_world.prepare();
    }
    PairStation& station;
    cOPort<double>& feed;
};

TEST(PortGroupQueues, StampsAreKeptInOrderAndEqualOnesGoAfter)
{
    struct Case
    {
        const char* name;
        QList<QPair<qint64, qint64>> announced;
        QList<QPair<qint64, qint64>> queued;
    };
    // In the second case 10 arrives after the first 20 and moves ahead of it, while the second 20
    // goes behind the first. The project stamps 1 and 2 are there only to tell the two equal
    // stamps apart.
    const Case cases[] = {
        {"out of order", {{10, 0}, {30, 0}, {20, 0}}, {{10, 0}, {20, 0}, {30, 0}}},
        {"equal stamp after the first", {{20, 1}, {10, 0}, {20, 2}}, {{10, 0}, {20, 1}, {20, 2}}},
        {"earlier than all", {{30, 0}, {20, 0}, {10, 0}}, {{10, 0}, {20, 0}, {30, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupWorld world;
        WaitingPair pair(world);
        cPortGroupBase& group = pair.station.group;
        // Calling onStamp directly stands in for a sender on input 0. Input 1 announces nothing,
        // so no stamp can be matched and taken, and the whole queue stays in place to be looked
        // at.
        for (const auto& stamp : c.announced)
            pair.station.group.onStamp<0>(cBufferStamp(stamp.first, stamp.second), false);
        EXPECT_EQ(pair.station.group.queuedStamps<0>(), c.queued);
        cIPortBase* port = &pair.station.group.getPort<0>();
        // The count equals the number announced, since equal stamps are both kept and not merged.
        EXPECT_EQ(group.getQueuedStampCount(port), unsigned(c.queued.size()));
        EXPECT_EQ(group.getOldestStamp(port), c.queued.first().first);
        EXPECT_EQ(group.getNewestStamp(port), c.queued.last().first);
        EXPECT_EQ(world.pending(), 0);
    }
}

TEST(PortGroupQueues, SpecificationsDescriptionAndQueriesOfForeignPorts)
{
    GroupWorld world;
    cIPortSpec optional("in");
    optional.required = false;
    PerBufferStation& single = world.station<PerBufferStation>(QStringLiteral("single"), optional);
    cIPortSpec second("size");
    second.required = false;
    second.id = 4;
    PairStation& pair = world.station<PairStation>(QStringLiteral("pair"), cIPortSpec("data"), second);

    // A single input is always required.
    EXPECT_TRUE(single.group.getPortSpec(&single.group.getPort<0>()).required);
    EXPECT_FALSE(pair.group.getPortSpec(&pair.group.getPort<1>()).required);
    EXPECT_EQ(pair.group.getPortSpec(&pair.group.getPort<1>()).id, 4);
    EXPECT_EQ(pair.group.getPortsDescription(), QStringLiteral("data:size:"));
    EXPECT_EQ(pair.group.getPorts(),
              QList<cIPortBase*>({&pair.group.getPort<0>(), &pair.group.getPort<1>()}));

    // The single station's port "in" is none of the pair's inputs.
    const cIPortBase* foreign = &single.group.getPort<0>();
    const cPortGroupBase& group = pair.group;
    // 4294967295 is the largest 32-bit unsigned value and marks a port that is not an input of the
    // group. An input of the group that merely holds nothing gives 0, as checked further down.
    EXPECT_EQ(group.getQueuedBufferCount(foreign), 4294967295u);
    EXPECT_EQ(group.getQueuedStampCount(foreign), 4294967295u);
    EXPECT_EQ(group.getOldestBufferStamp(foreign), cPortGroupBase::NoStamp);
    EXPECT_EQ(group.getNewestBufferStamp(foreign), cPortGroupBase::NoStamp);
    EXPECT_EQ(group.getOldestStamp(foreign), cPortGroupBase::NoStamp);
    EXPECT_EQ(group.getNewestStamp(foreign), cPortGroupBase::NoStamp);
    EXPECT_TRUE(group.serializeQueue(foreign).isEmpty());
    // A foreign port gets a default specification: empty name, required, id -1. A null port is
    // answered in the same way, here with delay 0.
    EXPECT_TRUE(group.getPortSpec(foreign).name.isEmpty());
    EXPECT_TRUE(group.getPortSpec(foreign).required);
    EXPECT_EQ(group.getPortSpec(foreign).id, -1);
    EXPECT_EQ(group.getPortSpec(nullptr).delay, 0u);

    // Unrecorded fields of an input that holds nothing.
    EXPECT_EQ(group.getQueuedBufferCount(&pair.group.getPort<0>()), 0u);
    // NoStamp is also the answer for a foreign port, so only the counts tell an empty input from a
    // foreign one.
    EXPECT_EQ(group.getOldestStamp(&pair.group.getPort<0>()), cPortGroupBase::NoStamp);
}

TEST(PortGroupQueues, BuffersWithoutAStampWaitAndResetReturnsThem)
{
    GroupWorld world;
    PerSetStation& station = world.station<PerSetStation>(QStringLiteral("s"));
    cOPort<double>& a = world.source(QStringLiteral("a"));
    cOPort<double>& b = world.source(QStringLiteral("b"));
    cIPortBase& in = station.group.getPort<0>();
    world.connect(a, in);
    world.connect(b, in);
    world.prepare();

    // Both senders finish 5: one execution, the group's stamp becomes 5.
    GroupWorld::send(a, 5);
    GroupWorld::send(b, 5);
    EXPECT_EQ(world.run(), 1);
    EXPECT_EQ(station.group.getStamp().getStamp(), 5);

    // Only a finishes 10: three buffers, no stamp passed on.
    GroupWorld::send(a, 10, 3);
    // The input has two senders and b has not finished 10. The buffers of a are therefore queued,
    // but the stamp is held back and nothing becomes pending.
    EXPECT_EQ(station.group.getQueuedBufferCount(&in), 3u);
    EXPECT_EQ(station.group.getQueuedStampCount(&in), 0u);
    EXPECT_EQ(station.group.getOldestBufferStamp(&in), 10);
    EXPECT_EQ(station.group.getNewestBufferStamp(&in), 10);
    const auto listed = station.group.serializeQueue(&in);
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed.at(2).first, 10);
    // The three buffers of this send carry 10, 11 and 12, all under stamp 10, and the queue lists
    // each value as text.
    EXPECT_EQ(listed.at(2).second, QStringLiteral("12"));
    EXPECT_EQ(world.pending(), 0);
    EXPECT_EQ(a.getUsedBufferCount(), 3);

    // The three queued buffers go back to the pool of a, whose used count falls from 3 to 0. The
    // station is not run for them, so it still has just the one set of stamp 5 at the end.
    station.group.reset();
    EXPECT_EQ(a.getUsedBufferCount(), 0);
    EXPECT_EQ(station.group.getQueuedBufferCount(&in), 0u);
    EXPECT_EQ(station.group.getNewestBufferStamp(&in), cPortGroupBase::NoStamp);
    EXPECT_EQ(station.group.getStamp().getStamp(), cPortGroupBase::NoStamp);
    EXPECT_EQ(station.group.getStamp().getProjectStamp(), 0);
    EXPECT_EQ(station.sets.size(), 1);
}

TEST(PortGroupQueues, TheDelayParameterDecidesTheNextRelease)
{
    struct Step
    {
        qint64 stamp;
        unsigned int delayBefore; // set on the port before the stamp is sent
        // Each stamp carries one buffer, so the number of held sets equals the number of buffers
        // still used at the source.
        int heldAfter;
        int usedAfter;
    };
    GroupWorld world;
    PerSetStation& station = world.station<PerSetStation>(QStringLiteral("s"));
    cOPort<double>& source = world.source(QStringLiteral("src"));
    cIPort<double>& in = station.group.getPort<0>();
    world.connect(source, in);
    world.prepare();

    // With delay 2, the sets of 20 and 30 are kept. Stamp 40 makes three, the front one (20) is
    // processed and released, and two remain. At 50 the delay is 0: the front set, now 30, is
    // processed, then 30, 40 and 50 are all released.
    const Step steps[] = {
        {10, 0, 0, 0},
        {20, 2, 1, 1},
        {30, 2, 2, 2},
        {40, 2, 2, 2},
        // Lowered while sets are held: the next release leaves none over.
        {50, 0, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.stamp);
        cMapObj params;
        params["delay"].setValData(step.delayBefore, cObj::ObjFlagNone);
        in.setParams(params);
        // 99 is no delay used in the steps, so a read that left the variable untouched would show
        // up in the comparison.
        unsigned int read = 99;
        ASSERT_TRUE(in.getParams().getValue(read, QStringLiteral("delay")));
        EXPECT_EQ(read, step.delayBefore);
        GroupWorld::send(source, step.stamp);
        EXPECT_EQ(world.run(), 1);
        EXPECT_EQ(station.group.getHeldSetCount<0>(), step.heldAfter);
        EXPECT_EQ(source.getUsedBufferCount(), step.usedAfter);
    }
    // With delay 2 the front set stays the set of 20 until three are held;
    // each take moves the held sets to the new stamp.
    EXPECT_EQ(station.values, QList<double>({10, 20, 20, 20, 30}));
    EXPECT_EQ(station.sets, QList<QList<qint64>>({{10}, {20}, {30}, {40}, {50}}));
}

} // namespace

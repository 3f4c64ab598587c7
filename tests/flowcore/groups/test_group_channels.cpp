// Switching or removing a channel takes back from every group it feeds all
// buffers that came over it, before its converter or port goes.
#include "group_support.h"

#include "flowcore/cExport.h"
#include "flowcore/cImport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

enum class Path
{
    Converting,
    ThroughImport,
    ThroughExport
};

// A station with delay 1 (so a set stays held), fed over one channel.
struct Fed
{
    Fed(GroupWorld& i_world, Path i_path) : world(i_world)
    {
        cIPortSpec delayed("in");
        delayed.delay = 1;
        station = &world.station<PerBufferStation>(QStringLiteral("s"), delayed);
        cIPort<double>& in = station->group.getPort<0>();
        cProject& project = world.world.project;
        switch (i_path) {
        case Path::Converting: {
            cOPort<unsigned int>& out = world.source<unsigned int>(QStringLiteral("src"));
            sender = &out;
            send = [&out](qint64 i_stamp) {
                out.send(unsigned(i_stamp), cBufferStamp(i_stamp));
                out.sendFinish(cBufferStamp(i_stamp));
            };
            channel = new cChannel(&project, &out, &in);
            break;
        }
        case Path::ThroughImport: {
            cOPort<double>& out = world.source(QStringLiteral("src"));
            sender = &out;
            send = [&out](qint64 i_stamp) { GroupWorld::send(out, i_stamp); };
            cImport<double>& border =
                world.world.adopt(new cImport<double>(&in, &world.graph(), QStringLiteral("imp")));
            channel = new cChannel(&project, &out, &border);
            break;
        }
        case Path::ThroughExport: {
            PortTestGraph& inner = world.world.graph(QStringLiteral("h"));
            PortTestNode& node = world.world.node(QStringLiteral("src"), &inner);
            cOPort<double>& out = world.world.out<double>(node, QStringLiteral("out"));
            sender = &out;
            send = [&out](qint64 i_stamp) { GroupWorld::send(out, i_stamp); };
            cExport<double>& border = world.world.adopt(new cExport<double>(&out, &inner, QStringLiteral("exp")));
            channel = new cChannel(&project, &border, &in);
            out.resetReceiver();
            break;
        }
        }
        world.prepare();
        if (sender)
            sender->resetReceiver();
    }
    void removeChannel()
    {
        channel->getOutport()->removeChannel(channel);
        channel->getInport()->removeChannel(channel);
        delete channel;
        channel = nullptr;
    }

    GroupWorld& world;
    PerBufferStation* station = nullptr;
    cOPortBase* sender = nullptr;
    cChannel* channel = nullptr;
    std::function<void(qint64)> send;
};

TEST(PortGroupChannels, RemovingAChannelTakesBackWhatCameOverIt)
{
    struct Case
    {
        const char* name;
        Path path;
    };
    const Case cases[] = {
        {"converted buffers", Path::Converting},
        {"a group behind an import", Path::ThroughImport},
        {"the sources behind an export", Path::ThroughExport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupWorld world;
        Fed fed(world, c.path);
        cIPortBase* in = &fed.station->group.getPort<0>();

        fed.send(10);
        EXPECT_EQ(world.run(), 1);
        // Held for the delay; a second one waits to execute.
        fed.send(20);
        EXPECT_EQ(world.pending(), 1);
        EXPECT_EQ(fed.station->group.getHeldSetCount<0>(), 2);

        fed.removeChannel();
        // The sets stay, emptied of what came over the channel.
        EXPECT_EQ(fed.station->group.getHeldSetCount<0>(), 2);
        EXPECT_TRUE(fed.station->group.getBuffers<0>().isEmpty());
        EXPECT_EQ(fed.station->group.getQueuedBufferCount(in), 0u);
        EXPECT_EQ(fed.sender->getUsedBufferCount(), 0);
        // The pending execution finds nothing left to process.
        EXPECT_EQ(world.run(), 1);
        EXPECT_EQ(fed.station->calls.size(), 1);
        EXPECT_EQ(fed.station->group.getHeldSetCount<0>(), 1);
        EXPECT_TRUE(fed.station->group.isReady());
    }
}

TEST(PortGroupChannels, SwitchingAChannelOffReleasesItsBuffersOnce)
{
    GroupWorld world;
    PerSetStation& station = world.station<PerSetStation>(QStringLiteral("s"));
    cIPort<double>& in = station.group.getPort<0>();
    cOPort<double>& a = world.source(QStringLiteral("a"));
    cOPort<double>& b = world.source(QStringLiteral("b"));
    cChannel* fromA = world.connect(a, in);
    ASSERT_NE(world.connect(b, in), nullptr);
    world.prepare();

    // a finishes 10 and 20, b has not announced anything: all of a's wait.
    GroupWorld::send(a, 10, 2);
    GroupWorld::send(a, 20);
    EXPECT_EQ(station.group.getQueuedBufferCount(&in), 3u);
    EXPECT_EQ(a.getUsedBufferCount(), 3);
    fromA->setEnabled(false);
    EXPECT_EQ(a.getUsedBufferCount(), 0);
    EXPECT_EQ(station.group.getQueuedBufferCount(&in), 0u);
    EXPECT_EQ(station.group.getQueuedStampCount(&in), 0u);
    EXPECT_EQ(station.group.getNewestBufferStamp(&in), cPortGroupBase::NoStamp);
    // A second reset finds nothing to release again.
    station.group.reset();
    EXPECT_EQ(a.getUsedBufferCount(), 0);
    EXPECT_EQ(world.pending(), 0);
}

// A channel switched while the group processes waits for the processing:
// the buffers being read stay until the execution releases them.
TEST(PortGroupChannels, ClearingASenderWaitsForTheRunningExecution)
{
    GroupWorld world;
    PerSetStation& station = world.station<PerSetStation>(QStringLiteral("s"));
    cOPort<double>& source = world.source(QStringLiteral("src"));
    world.connect(source, station.group.getPort<0>());
    world.prepare();
    std::atomic<bool> cleared{false};
    bool clearedDuringProcessing = true;
    int usedDuringProcessing = 0;
    std::thread clearing;
    station.onProcess = [&] {
        clearing = std::thread([&] {
            station.group.clearSender(&source);
            cleared.store(true);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        clearedDuringProcessing = cleared.load();
        usedDuringProcessing = source.getUsedBufferCount();
        EXPECT_EQ(station.group.getBuffer<0>()->getValue(), 10.0);
    };
    GroupWorld::send(source, 10);
    EXPECT_EQ(world.run(), 1);
    clearing.join();
    EXPECT_FALSE(clearedDuringProcessing);
    EXPECT_EQ(usedDuringProcessing, 1);
    EXPECT_TRUE(cleared.load());
    EXPECT_EQ(source.getUsedBufferCount(), 0);
}

} // namespace

// Display code reads the queued counts from another thread while a source
// delivers: the reads take no lock and always see a size the lists had.
TEST(PortGroupChannels, QueuedCountsAreReadWhileASourceDelivers)
{
    GroupWorld world;
    PerSetStation& station = world.station<PerSetStation>(QStringLiteral("s"));
    cIPort<double>& in = station.group.getPort<0>();
    constexpr int Sends = 200;
    // A pool large enough that no send waits for a buffer.
    cOPort<double>& a = world.source(QStringLiteral("a"), Sends + 1);
    cOPort<double>& b = world.source(QStringLiteral("b"));
    ASSERT_NE(world.connect(a, in), nullptr);
    ASSERT_NE(world.connect(b, in), nullptr);
    world.prepare();

    std::atomic<bool> done{false};
    unsigned int largestBuffers = 0;
    unsigned int largestStamps = 0;
    std::thread reader([&] {
        while (!done.load()) {
            largestBuffers = std::max(largestBuffers, station.group.getQueuedBufferCount(&in));
            largestStamps = std::max(largestStamps, station.group.getQueuedStampCount(&in));
        }
    });
    // b never announces: everything a sends stays queued.
    for (int n = 0; n < Sends; ++n)
        GroupWorld::send(a, 10 * (n + 1));
    done = true;
    reader.join();

    EXPECT_EQ(station.group.getQueuedBufferCount(&in), unsigned(Sends));
    EXPECT_LE(largestBuffers, unsigned(Sends));
    EXPECT_LE(largestStamps, unsigned(Sends));
    station.group.reset();
    EXPECT_EQ(station.group.getQueuedBufferCount(&in), 0u);
    EXPECT_EQ(station.group.getQueuedStampCount(&in), 0u);
}

// The group's current stamp as display code sees it: the stamp of the last
// set taken, none after a reset.
TEST(PortGroupChannels, TheShownStampFollowsTheTakenSet)
{
    GroupWorld world;
    PerSetStation& station = world.station<PerSetStation>(QStringLiteral("s"));
    cOPort<double>& a = world.source(QStringLiteral("a"));
    ASSERT_NE(world.connect(a, station.group.getPort<0>()), nullptr);
    world.prepare();
    EXPECT_EQ(station.group.getShownStamp(), cPortGroupBase::NoStamp);

    for (const qint64 stamp : {qint64(40), qint64(75)}) {
        SCOPED_TRACE(stamp);
        GroupWorld::send(a, stamp);
        world.run();
        EXPECT_EQ(station.group.getStamp().getStamp(), stamp);
        EXPECT_EQ(station.group.getShownStamp(), stamp);
    }
    station.group.reset();
    EXPECT_EQ(station.group.getShownStamp(), cPortGroupBase::NoStamp);
}

// An input fed by two senders queues deeper than its lists' first room;
// takes of both senders' buffers leave the rest in place, and clearing one
// sender takes its buffers out from among the other's. Every buffer is
// taken or given back once.
TEST(PortGroupChannels, DeepQueuesOfTwoSendersKeepEveryBufferOnceThroughTakesAndAClear)
{
    GroupWorld world;
    PerSetStation& station = world.station<PerSetStation>(QStringLiteral("s"));
    cIPort<double>& in = station.group.getPort<0>();
    cOPort<double>& a = world.source(QStringLiteral("a"), 200);
    cOPort<double>& b = world.source(QStringLiteral("b"), 200);
    ASSERT_NE(world.connect(a, in), nullptr);
    ASSERT_NE(world.connect(b, in), nullptr);
    world.prepare();

    // a runs far ahead; b's stamps let the first twenty run.
    for (int n = 1; n <= 50; ++n)
        GroupWorld::send(a, 10 * n);
    for (int n = 1; n <= 20; ++n)
        GroupWorld::send(b, 10 * n);
    EXPECT_EQ(world.run(), 20);
    ASSERT_EQ(station.sets.size(), 20);
    for (int n = 0; n < 20; ++n)
        EXPECT_EQ(station.sets[n], QList<qint64>({10 * (n + 1), 10 * (n + 1)})) << n;
    EXPECT_EQ(station.group.getQueuedBufferCount(&in), 30u);
    EXPECT_EQ(a.getUsedBufferCount(), 30);
    EXPECT_EQ(b.getUsedBufferCount(), 0);

    // More of both, beyond the room the lists started with, then a's go.
    for (int n = 51; n <= 80; ++n)
        GroupWorld::send(a, 10 * n);
    for (int n = 21; n <= 25; ++n)
        GroupWorld::send(b, 10 * n);
    EXPECT_EQ(world.run(), 5);
    EXPECT_EQ(station.sets.size(), 25);
    EXPECT_EQ(station.sets.last(), QList<qint64>({250, 250}));
    EXPECT_EQ(a.getUsedBufferCount(), 55);
    for (int n = 26; n <= 30; ++n)
        GroupWorld::send(b, 10 * n);
    station.group.clearSender(&a);
    EXPECT_EQ(a.getUsedBufferCount(), 0);
    // The first of b's new stamps was taken for the execution it queued.
    EXPECT_EQ(b.getUsedBufferCount(), 5);
    EXPECT_EQ(station.group.getHeldSetCount<0>(), 1);
    EXPECT_EQ(station.group.getQueuedBufferCount(&in), 4u);
    station.group.reset();
    EXPECT_EQ(b.getUsedBufferCount(), 0);
    EXPECT_EQ(station.group.getQueuedBufferCount(&in), 0u);
}

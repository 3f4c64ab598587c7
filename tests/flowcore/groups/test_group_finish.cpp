// A sender's finish hands the port group its buffers and its stamp at
// once: every buffer arrives, converted where the channel converts, in the
// order sent, however many one finish carries.
#include "group_support.h"

#include <gtest/gtest.h>

namespace {

struct FinishCase
{
    const char* name;
    int buffersPerFinish;
    bool converting;
};

template <typename T>
void sendStamps(cOPort<T>& i_out, int i_stamps, int i_buffersPerFinish)
{
    for (int s = 1; s <= i_stamps; ++s) {
        const cBufferStamp stamp(10 * s, s);
        for (int n = 0; n < i_buffersPerFinish; ++n)
            i_out.send(T(1000 * s + n), stamp);
        i_out.sendFinish(stamp);
    }
}

TEST(PortGroupFinish, EveryBufferOfAFinishReachesTheGroupInOrderWithItsStamp)
{
    const FinishCase cases[] = {
        {"one buffer", 1, false},
        {"as many as fit the stack", 16, false},
        {"one more than fit the stack", 17, false},
        {"forty", 40, false},
        {"one buffer, converted", 1, true},
        {"seventeen, converted", 17, true},
    };
    constexpr int Stamps = 5;
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(c.name);
        GroupWorld world;
        PerBufferStation& station = world.station<PerBufferStation>(QStringLiteral("s"));
        cOPortBase* sender = nullptr;
        if (c.converting) {
            cOPort<unsigned int>& out = world.source<unsigned int>(QStringLiteral("src"), 256);
            ASSERT_NE(world.connect(out, station.group.getPort<0>()), nullptr);
            sender = &out;
        } else {
            cOPort<double>& out = world.source<double>(QStringLiteral("src"), 256);
            ASSERT_NE(world.connect(out, station.group.getPort<0>()), nullptr);
            sender = &out;
        }
        world.prepare();
        // All stamps queue up before the first runs.
        if (c.converting)
            sendStamps(*static_cast<cOPort<unsigned int>*>(sender), Stamps, c.buffersPerFinish);
        else
            sendStamps(*static_cast<cOPort<double>*>(sender), Stamps, c.buffersPerFinish);
        EXPECT_EQ(station.group.getQueuedStampCount(&station.group.getPort<0>()), unsigned(Stamps - 1));
        world.run();

        ASSERT_EQ(station.calls.size(), Stamps * c.buffersPerFinish);
        int call = 0;
        for (int s = 1; s <= Stamps; ++s)
            for (int n = 0; n < c.buffersPerFinish; ++n, ++call) {
                SCOPED_TRACE(call);
                EXPECT_EQ(station.calls[call].value, double(1000 * s + n));
                EXPECT_EQ(station.calls[call].bufferStamp, 10 * s);
                EXPECT_EQ(station.calls[call].groupStamp, 10 * s);
            }
        EXPECT_EQ(station.group.getQueuedBufferCount(&station.group.getPort<0>()), 0u);
        if (!c.converting)
            EXPECT_EQ(sender->getUsedBufferCount(), 0);
    }
}

} // namespace

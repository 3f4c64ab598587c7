// Once the pools are warm, a hop of a buffer from an output port to an
// input port allocates nothing. Every allocation of the process goes
// through the shared malloc counter.
#include "../test_port_support.h"

#include "mallocCount.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// Backs the test below: a count of zero there means something only if the counter notices
// allocations at all.
TEST(PortAllocations, TheCounterSeesQtContainersAndOperatorNew)
{
    orvtest::MallocCount count;
    QList<int> list;
    list.append(1);
    int* value = new int(3);
    delete value;
    // The list's storage and the int make at least two; how many the list takes is Qt's affair, so
    // there is no exact count.
    EXPECT_GE(count.stop(), 2);
}

struct HopCase
{
    const char* name;
    bool converting;
    bool direct;
    // Output ports, each on a node of its own, all connected to the one input.
    int senders;
};

TEST(PortAllocations, AWarmHopAllocatesNothingPerBuffer)
{
    const HopCase cases[] = {
        {"list callback", false, false, 1},
        {"direct callback", false, true, 1},
        {"converting channel", true, false, 1},
        {"converting direct callback", true, true, 1},
        {"two senders matched", false, false, 2},
    };
    for (const HopCase& c : cases) {
        SCOPED_TRACE(c.name);
        PortWorld world;
        PortTestNode& station = world.node(QStringLiteral("s"));
        std::vector<cOPort<double>*> outs;
        for (int i = 0; i < c.senders; ++i) {
            PortTestNode& node = world.node(QStringLiteral("src%1").arg(i));
            outs.push_back(&world.out<double>(node, QStringLiteral("out"), 8));
        }
        long buffers = 0;
        long stamps = 0;
        cIPortBase* in = nullptr;
        if (c.converting) {
            cIPort<unsigned int>& port = world.in<unsigned int>(station, QStringLiteral("in"));
            port.setBufferListCallback([&](const QList<cBufferT<unsigned int>*>& list) {
                for (cBufferT<unsigned int>* buffer : list) {
                    buffers += buffer->getValue();
                    buffer->releaseAndUnrefBufferAtPort();
                }
            });
            if (c.direct)
                port.setDirectCallback([&](cBufferT<unsigned int>* buffer) { buffers += buffer->getValue(); });
            in = &port;
        } else {
            cIPort<double>& port = world.in<double>(station, QStringLiteral("in"));
            port.setBufferListCallback([&](const QList<cBufferT<double>*>& list) {
                for (cBufferT<double>* buffer : list) {
                    buffers += long(buffer->getValue());
                    // The list callback hands each buffer back itself; without that the used count
                    // checked at the end would not return to 0.
                    buffer->releaseAndUnrefBufferAtPort();
                }
            });
            if (c.direct)
                port.setDirectCallback([&](cBufferT<double>* buffer) { buffers += long(buffer->getValue()); });
            in = &port;
        }
        in->setStampCallback([&](const cBufferStamp&, bool) { ++stamps; });
        for (cOPort<double>* out : outs)
            ASSERT_NE(world.connect(*out, *in), nullptr);
        // Comes after the callbacks and channels are in place, because it rebuilds the receiver
        // and sender lists.
        world.prepare();

        // Each sender sends two values under one stamp, one in a buffer filled by hand and one
        // through send, and then finishes the stamp.
        auto cycle = [&](qint64 stamp) {
            for (cOPort<double>* out : outs) {
                cBufferT<double>* buffer = out->getFreeBuffer(true);
                *buffer->getWritableValue() = 1.0;
                buffer->setStamp(cBufferStamp(stamp, 0));
                out->sendBuffer(buffer);
                out->send(1.0, cBufferStamp(stamp, 0));
                out->sendFinish(cBufferStamp(stamp, 0));
            }
        };
        // The first 100 cycles warm up the pools before counting begins; the measured ones go on
        // at stamp 100, so no stamp is sent twice.
        for (qint64 stamp = 0; stamp < 100; ++stamp)
            cycle(stamp);
        orvtest::MallocCount count;
        for (qint64 stamp = 100; stamp < 1100; ++stamp)
            cycle(stamp);
        EXPECT_EQ(count.stop(), 0);
        // Each buffer adds 1, so 1100 cycles of 2 buffers give 2200 for one sender and 4400 for
        // two. This also proves that the hops counted above really delivered.
        EXPECT_EQ(buffers, 1100L * 2 * c.senders);
        if (!c.direct) {
            // One call per stamp, not per sender: two senders finishing the same stamp still give
            // 1100.
            EXPECT_EQ(stamps, 1100);
        }
        for (cOPort<double>* out : outs)
            EXPECT_EQ(out->getUsedBufferCount(), 0);
    }
}

} // namespace

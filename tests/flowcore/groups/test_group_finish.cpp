// A sender's finish hands the port group its buffers and its stamp at
// once: every buffer arrives, converted where the channel converts, in the
// order sent, however many one finish carries.
#include "group_support.h"

#include <gtest/gtest.h>

#include <algorithm>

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
        if (!c.converting) {
            EXPECT_EQ(sender->getUsedBufferCount(), 0);
        }
    }
}

// A finish from an input's only sender that is recorded or audited takes
// the general way, the rest the short one: either way each buffer and the
// stamp are in the input's history while history is on, and each buffer is
// audited at the input while it audits for a quiet sender.
TEST(PortGroupFinish, AGroupInputRecordsAndAuditsEachBufferOfAFinishOnlyWhileAskedTo)
{
    struct Case
    {
        const char* name;
        bool history;
        bool audit;
    };
    const Case cases[] = {
        {"neither", false, false},
        {"history", true, false},
        {"audit", false, true},
        {"both", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupWorld world;
        PerBufferStation& station = world.station<PerBufferStation>(QStringLiteral("s"));
        cOPort<double>& out = world.source<double>(QStringLiteral("src"), 16);
        ASSERT_NE(world.connect(out, station.group.getPort<0>()), nullptr);
        world.prepare(c.history);
        cIPortBase& in = station.group.getPort<0>();
        out.enableAudit(false);
        in.enableAudit(c.audit);
        PortTraceLines lines;
        const cBufferStamp stamp(2000000000);
        out.send(4.0, stamp);
        out.send(5.0, stamp);
        out.sendFinish(stamp);
        EXPECT_EQ(world.run(), 1);

        ASSERT_EQ(station.calls.size(), 2);
        EXPECT_EQ(station.calls[0].value, 4.0);
        EXPECT_EQ(station.calls[1].value, 5.0);
        QList<GraphHistoryEntry::HistoryEntryType> received;
        for (const GraphHistoryEntry& entry : in.getHistory()) {
            if (entry.type != GraphHistoryEntry::ReceiveBuffer && entry.type != GraphHistoryEntry::ReceiveFinish)
                continue;
            received.append(entry.type);
            EXPECT_EQ(entry.bufferStamp, stamp.getStamp());
        }
        EXPECT_EQ(received, c.history ? QList<GraphHistoryEntry::HistoryEntryType>(
                                            {GraphHistoryEntry::ReceiveBuffer, GraphHistoryEntry::ReceiveBuffer,
                                             GraphHistoryEntry::ReceiveFinish})
                                      : QList<GraphHistoryEntry::HistoryEntryType>());
        const QString at = QStringLiteral("(2s): ") + in.getPortPath() + QStringLiteral(": ");
        EXPECT_EQ(lines.audit(), c.audit ? QStringList({at + QStringLiteral("4"), at + QStringLiteral("5")})
                                         : QStringList());
        EXPECT_EQ(out.getUsedBufferCount(), 0);
    }
}

// A held set's slot is filled again by a later take of more, fewer or as
// many buffers; with a delay the ring holds several sets at once, and a copy
// of a set kept by the processing function stays as it was.
TEST(PortGroupHeldSets, EachExecutionSeesExactlyTheBuffersOfItsStampWhateverTheSlotHeldBefore)
{
    struct Case
    {
        const char* name;
        unsigned int delay;
        bool keepCopies;
    };
    const Case cases[] = {
        {"no delay", 0, false},
        {"no delay, copies kept", 0, true},
        {"delay one", 1, false},
        {"delay two, copies kept", 2, true},
    };
    // More, fewer and as many as the take before and the one two before.
    const int counts[] = {3, 1, 2, 5, 1, 1, 4, 4, 2, 6, 1};
    constexpr int Stamps = int(sizeof(counts) / sizeof(counts[0]));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupWorld world;
        cIPortSpec spec("in");
        spec.delay = c.delay;
        PerSetStation& station = world.station<PerSetStation>(QStringLiteral("s"), spec);
        cOPort<double>& out = world.source<double>(QStringLiteral("src"), 64);
        ASSERT_NE(world.connect(out, station.group.getPort<0>()), nullptr);
        world.prepare();
        QList<QList<double>> seen;
        QList<QList<cBufferT<double>*>> copies;
        QList<QList<cBufferT<double>*>> pointers;
        station.onProcess = [&] {
            const QList<cBufferT<double>*> set = station.group.getBuffers<0>();
            QList<double> values;
            for (const cBufferT<double>* buffer : set)
                values.append(buffer->getValue());
            seen.append(values);
            pointers.append(QList<cBufferT<double>*>(set));
            pointers.last().detach();
            if (c.keepCopies)
                copies.append(set);
        };
        for (int s = 1; s <= Stamps; ++s) {
            const cBufferStamp stamp(10 * s, s);
            for (int n = 0; n < counts[s - 1]; ++n)
                out.send(double(100 * s + n), stamp);
            out.sendFinish(stamp);
            // One execution at a time, so that every take reuses a slot.
            EXPECT_EQ(world.run(), 1);
        }
        ASSERT_EQ(seen.size(), Stamps);
        for (int e = 1; e <= Stamps; ++e) {
            SCOPED_TRACE(e);
            // With a delay of d the set processed is the one taken d
            // executions earlier (the first set until then).
            const int s = std::max(1, e - int(c.delay));
            QList<double> expected;
            for (int n = 0; n < counts[s - 1]; ++n)
                expected.append(double(100 * s + n));
            EXPECT_EQ(seen[e - 1], expected);
            if (c.keepCopies) {
                EXPECT_EQ(copies[e - 1], pointers[e - 1]);
            }
        }
        EXPECT_EQ(station.group.getHeldSetCount<0>(), int(c.delay) + 0);
    }
}

} // namespace

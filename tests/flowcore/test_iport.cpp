// Input ports: delivery to list and direct callbacks, audit and history at
// the receiver, stamp matching over several senders and reset ports.
#include "test_port_support.h"

#include <gtest/gtest.h>

#include <vector>

// An input port is fed through send and sendFinish of real outputs, and the tests watch what its
// callbacks receive. Sent buffers wait until the finish, which hands them over as one list
// followed by the stamp, or one by one to a direct callback. With several senders a stamp is held
// back until the others have caught up, and this struct reads the waiting ones directly from the
// port. The last test covers reset ports, whose finish ends dropping in a port group.
struct cIPortBaseTestAccess
{
    // The sum runs over the entries of all senders, so a stamp that waits at two senders counts
    // twice.
    static size_t pendingStamps(const cIPortBase& i_port)
    {
        size_t count = 0;
        for (const auto& pending : i_port.m_pending)
            count += pending.stamps.size();
        return count;
    }
    static unsigned int pendingSenders(const cIPortBase& i_port) { return i_port.m_pendingSenders; }
};

namespace {

class InputPortTest : public ::testing::Test
{
protected:
    PortWorld world;
    PortTestNode& source = world.node(QStringLiteral("src"));
    PortTestNode& station = world.node(QStringLiteral("s"));
    cOPort<double>& out = world.out<double>(source, QStringLiteral("out"));
    cIPort<double>& in = world.in<double>(station, QStringLiteral("in"));
};

TEST_F(InputPortTest, OneFinishDeliversTheSentBuffersAsOneListThenTheStamp)
{
    QStringList events;
    in.setBufferListCallback([&](const QList<cBufferT<double>*>& list) {
        QString text = QStringLiteral("list");
        for (cBufferT<double>* buffer : list) {
            text += QStringLiteral(" ") + buffer->toString();
            // A list callback has to give every buffer back itself; one forgotten here would keep
            // the sender's count above 0 after the finish.
            buffer->releaseAndUnrefBufferAtPort();
        }
        events.append(text);
    });
    in.setStampCallback([&](const cBufferStamp& stamp, bool) { events.append(QStringLiteral("stamp %1").arg(stamp.getStamp())); });
    world.connect(out, in);
    world.prepare();

    out.send(1.0, cBufferStamp(10));
    out.send(2.0, cBufferStamp(10));
    out.send(3.5, cBufferStamp(10));
    // Sending alone calls nothing. All three buffers stay with the port until the finish announces
    // that the set is complete.
    EXPECT_TRUE(events.isEmpty());
    out.sendFinish(cBufferStamp(10));
    EXPECT_EQ(events, QStringList({QStringLiteral("list 1 2 3.5"), QStringLiteral("stamp 10")}));
    EXPECT_EQ(out.getUsedBufferCount(), 0);
    // A finish without buffers passes the stamp alone.
    out.sendFinish(cBufferStamp(11));
    EXPECT_EQ(events.last(), QStringLiteral("stamp 11"));
    // The three events are the list, stamp 10 and stamp 11. A finish without buffers therefore
    // does not produce an empty list.
    EXPECT_EQ(events.size(), 3);
}

TEST_F(InputPortTest, ADirectCallbackGetsEachBufferAloneAndNoStamps)
{
    int stamps = 0;
    QList<double> values;
    QList<int> heldAtCall;
    in.setStampCallback([&](const cBufferStamp&, bool) { ++stamps; });
    // Unlike the list callback, this one does not release the buffer: the port does so when the
    // call returns.
    in.setDirectCallback([&](cBufferT<double>* buffer) {
        values.append(buffer->getValue());
        heldAtCall.append(out.getUsedBufferCount());
    });
    EXPECT_TRUE(in.hasDirectCallback());
    world.connect(out, in);
    world.prepare();
    // All three buffers are still in use at the first call, so the counts run 3, 2, 1. Delivery
    // during send would have given 1 each time.
    for (double v : {1.0, 2.0, 3.0})
        out.send(v, cBufferStamp(5));
    out.sendFinish(cBufferStamp(5));
    EXPECT_EQ(values, QList<double>({1.0, 2.0, 3.0}));
    // Each buffer went back right after its call.
    EXPECT_EQ(heldAtCall, QList<int>({3, 2, 1}));
    EXPECT_EQ(out.getUsedBufferCount(), 0);
    EXPECT_EQ(stamps, 0);
}

TEST_F(InputPortTest, WithoutCallbacksTheDeliveredBuffersGoBackAtOnce)
{
    world.connect(out, in);
    world.prepare();
    // Repeating the cycle shows that the port is left ready for the next round, with nothing held
    // over from the one before.
    for (int cycle = 0; cycle < 3; ++cycle) {
        out.send(1.0, cBufferStamp(cycle));
        out.send(2.0, cBufferStamp(cycle));
        out.sendFinish(cBufferStamp(cycle));
        EXPECT_EQ(out.getUsedBufferCount(), 0);
    }
}

TEST_F(InputPortTest, TheReceiverAuditsOnlyWhenTheSenderDoesNot)
{
    const struct
    {
        const char* name;
        bool senderAudits;
        bool receiverAudits;
        bool direct;
        QString at;
    } cases[] = {
        {"sender audits, receiver stays quiet", true, true, false, QStringLiteral("src.out")},
        {"receiver audits for a quiet sender", false, true, false, QStringLiteral("s.in")},
        {"receiver with a direct callback", false, true, true, QStringLiteral("s.in")},
        {"nobody audits", false, false, false, QString()},
    };
    world.connect(out, in);
    world.prepare();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The port is shared by all rows while the collector lives for one, so each row has to
        // attach a new one.
        PortCollector<double> collector;
        collector.attach(in);
        // Null removes the direct callback that an earlier row may have left; otherwise the last
        // row would still run with it.
        in.setDirectCallback(c.direct ? cIPort<double>::DirectCallback([](cBufferT<double>*) {}) : nullptr);
        out.enableAudit(c.senderAudits);
        in.enableAudit(c.receiverAudits);
        PortTraceLines lines;
        // The trace shows the stamp in seconds, so 2000000000 appears as 2s in the expected lines.
        out.send(4.0, cBufferStamp(2000000000));
        out.send(5.0, cBufferStamp(2000000000));
        out.sendFinish(cBufferStamp(2000000000));
        QStringList expected;
        if (!c.at.isEmpty())
            expected << QStringLiteral("(2s): ") + c.at + QStringLiteral(": 4")
                     << QStringLiteral("(2s): ") + c.at + QStringLiteral(": 5");
        // The lists are compared as a whole, so a second report of the same buffer fails too. With
        // both sides auditing, only the two lines of src.out may appear.
        EXPECT_EQ(lines.audit(), expected);
    }
}

TEST_F(InputPortTest, HistoryRecordsEveryBufferAndThePassedStamp)
{
    PortCollector<double> collector;
    collector.attach(in);
    world.connect(out, in);
    world.prepare();
    // History is switched on at the receiver and off at the sender, so what is read below was
    // recorded by the input.
    in.enableAndClearHistory(true);
    out.enableAndClearHistory(false);
    for (double v : {1.0, 2.0, 3.0})
        out.send(v, cBufferStamp(7));
    out.sendFinish(cBufferStamp(7));
    QList<GraphHistoryEntry::HistoryEntryType> types;
    for (const GraphHistoryEntry& entry : in.getHistory()) {
        types.append(entry.type);
        EXPECT_EQ(entry.bufferStamp, 7);
        // An input has no buffer count of its own to record and enters -1 instead.
        EXPECT_EQ(entry.usedBuffers, -1);
        EXPECT_EQ(entry.port, QStringLiteral("s.in"));
    }
    EXPECT_EQ(types, QList<GraphHistoryEntry::HistoryEntryType>({GraphHistoryEntry::ReceiveBuffer,
                                                                 GraphHistoryEntry::ReceiveBuffer,
                                                                 GraphHistoryEntry::ReceiveBuffer,
                                                                 GraphHistoryEntry::ReceiveFinish}));
}

// Stamp matching ----------------------------------------------------------------

struct SenderSpec
{
    bool async;
    bool enabled;
};

struct Announce
{
    int sender;
    qint64 stamp;
};

TEST(InputPortMatching, AStampPassesOnceEveryActiveSenderAnnouncedOneAsLate)
{
    // The stamp to pass is the latest one that some sender has reached, and it waits until all are
    // at least that far. With A at 10 and B at 20 nothing passes and two stamps wait. When A
    // announces 25, the 20 passes, the 10 and 20 are dropped, and the 25 stays as the one pending.
    // An asynchronous sender takes no part: its 30 passes at once as -1, and the synchronous
    // sender beside it needs no partner.
    const struct
    {
        const char* name;
        std::vector<SenderSpec> senders;
        std::vector<Announce> announces;
        QList<qint64> passed;
        size_t pendingAfter;
    } cases[] = {
        {"one sender passes in arrival order", {{false, true}}, {{0, 10}, {0, 5}, {0, 20}}, {10, 5, 20}, 0},
        {"A 10 and 20 with B 20 give 20 once", {{false, true}, {false, true}}, {{0, 10}, {0, 20}, {1, 20}}, {20}, 0},
        {"A 10 with B 20 waits", {{false, true}, {false, true}}, {{0, 10}, {1, 20}}, {}, 2},
        {"A catching up passes B's stamp", {{false, true}, {false, true}}, {{0, 10}, {1, 20}, {0, 25}}, {20}, 1},
        {"no time passes at once", {{false, true}, {false, true}}, {{0, -1}}, {-1}, 0},
        {"synchronous and asynchronous senders match on arrival", {{false, true}, {true, true}},
         {{1, 30}, {0, 10}, {0, 11}}, {-1, 10, 11}, 0},
        {"a disabled asynchronous sender counts nowhere", {{false, true}, {false, true}, {true, false}},
         {{0, 10}}, {}, 1},
        {"the two synchronous senders still match", {{false, true}, {false, true}, {true, false}},
         {{0, 10}, {1, 10}}, {10}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps stamps that were left waiting in one row from matching in
        // the next.
        PortWorld world;
        PortTestNode& station = world.node(QStringLiteral("s"));
        cIPort<double>& in = world.in<double>(station, QStringLiteral("in"));
        PortCollector<double> collector;
        collector.attach(in);
        std::vector<cOPort<double>*> senders;
        for (size_t i = 0; i < c.senders.size(); ++i) {
            PortTestNode& node = world.node(QStringLiteral("n%1").arg(i));
            cOPort<double>& port = world.out<double>(node, QStringLiteral("out"));
            cMapObj params;
            params["async"].setValData(c.senders[i].async, cObj::ObjFlagNone);
            port.setParams(params);
            ASSERT_NE(world.connect(port, in), nullptr);
            // The sender is switched off through its station, after connecting but before prepare,
            // so the channel exists without counting as an active one.
            node.setEnabled(c.senders[i].enabled);
            senders.push_back(&port);
        }
        world.prepare();
        for (const Announce& a : c.announces)
            senders[size_t(a.sender)]->sendFinish(cBufferStamp(a.stamp, a.stamp + 1000));
        EXPECT_EQ(collector.stampValues(), c.passed);
        EXPECT_EQ(cIPortBaseTestAccess::pendingStamps(in), c.pendingAfter);
    }
}

TEST(InputPortMatching, TheMasterCarriesTheProjectStampOfTheSenderThatSetIt)
{
    PortWorld world;
    PortTestNode& station = world.node(QStringLiteral("s"));
    cIPort<double>& in = world.in<double>(station, QStringLiteral("in"));
    PortCollector<double> collector;
    collector.attach(in);
    PortTestNode& a = world.node(QStringLiteral("a"));
    PortTestNode& b = world.node(QStringLiteral("b"));
    cOPort<double>& outA = world.out<double>(a, QStringLiteral("out"));
    cOPort<double>& outB = world.out<double>(b, QStringLiteral("out"));
    world.connect(outA, in);
    world.connect(outB, in);
    world.prepare();
    EXPECT_EQ(in.getEnabledChannelCount(), 2u);
    outA.sendFinish(cBufferStamp(10, 1));
    outA.sendFinish(cBufferStamp(20, 2));
    // This announcement completes the match. Both senders have now given stamp 20, with project
    // stamps 2 and 3, and the one passed on is the 3 that came from B. The earlier 10 of A is
    // discarded with it.
    outB.sendFinish(cBufferStamp(20, 3));
    ASSERT_EQ(collector.stamps.size(), 1);
    EXPECT_EQ(collector.stamps.first().getProjectStamp(), 3);
    EXPECT_EQ(cIPortBaseTestAccess::pendingSenders(in), 0u);
    // A restart forgets what was announced and not matched.
    outA.sendFinish(cBufferStamp(30, 4));
    in.clearPendingStamps();
    EXPECT_EQ(cIPortBaseTestAccess::pendingStamps(in), 0u);
    // Without the clearing, the 30 of A would still be waiting and this would complete a second
    // match. The count staying at 1 shows that B now waits alone.
    outB.sendFinish(cBufferStamp(30, 5));
    EXPECT_EQ(collector.stamps.size(), 1);
}

// Reset ports -------------------------------------------------------------------

TEST(InputPortReset, TheResetPortsFinishEndsDroppingInTheGroup)
{
    PortWorld world;
    // Both stations are children of the project and are inserted into it, so that a reset port
    // given as text, such as r.out, can be found by name.
    PortTestNode* reset = new PortTestNode(&world.project, QStringLiteral("r"));
    PortTestNode* other = new PortTestNode(&world.project, QStringLiteral("o"));
    PortGraphAccess::insert(world.project, reset);
    PortGraphAccess::insert(world.project, other);
    cOPort<double>& resetOut = world.out<double>(*reset, QStringLiteral("out"));
    cOPort<double>& otherOut = world.out<double>(*other, QStringLiteral("out"));
    PortTestNode& station = world.node(QStringLiteral("s"));
    PortTestGroup group;
    cIPort<double>& in = world.adopt(new cIPort<double>());
    in.init(&station, &group, QStringLiteral("in"));
    // init tells the port which group it belongs to; the group's own list of ports is filled by
    // hand here.
    group.ports.append(&in);
    EXPECT_EQ(in.getPortGroup(), &group);

    cMapObj params;
    params["resetPort"].setValData(QStringLiteral("r.out"), cObj::ObjFlagNone);
    in.setParams(params);
    in.initResetPorts();
    in.initResetPorts(); // a second call makes no second connection
    EXPECT_TRUE(in.getParams().getSubObject(QStringLiteral("resetPort"))->getFlags().testFlag(cObj::ObjFlagActive));

    EXPECT_TRUE(group.enableDropping());
    EXPECT_TRUE(group.isDropping());
    // Neither output has a channel to the input. The finish of o.out changes nothing because only
    // r.out is named as the reset port.
    otherOut.sendFinish(cBufferStamp(1));
    EXPECT_TRUE(group.isDropping());
    resetOut.sendFinish(cBufferStamp(1));
    EXPECT_FALSE(group.isDropping());

    // Choosing another reset port drops the connection to the first.
    params["resetPort"].setValData(QStringLiteral("o.out"), cObj::ObjFlagNone);
    in.setParams(params);
    in.initResetPorts();
    // The first half ended the dropping, so it has to be switched on again before the new reset
    // port can be tried.
    group.enableDropping();
    // The former reset port finishes first on purpose: if its connection had survived the change,
    // dropping would already end here.
    resetOut.sendFinish(cBufferStamp(2));
    EXPECT_TRUE(group.isDropping());
    otherOut.sendFinish(cBufferStamp(2));
    EXPECT_FALSE(group.isDropping());
}

} // namespace

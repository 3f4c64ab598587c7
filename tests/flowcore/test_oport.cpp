// Output ports: references of sent buffers, the pool, the order checks and
// the stamp rewriting of asynchronous and data-source ports.
#include "test_port_support.h"

#include <gtest/gtest.h>

#include <QObject>

#include <atomic>
#include <thread>
#include <vector>

namespace portstest {

// Ports recognise data sources by the class name, whatever the namespace.
class cDataSourceStation : public cDfpNode
{
    Q_OBJECT
public:
    // Switches itself on, since a port requests data only while its station is enabled.
    cDataSourceStation(cGraph* i_parent, const QString& i_name) : cDfpNode(i_parent, i_name) { setEnabled(true); }
    ~cDataSourceStation() override {}
};

} // namespace portstest

namespace {

// A buffer that counts how often it went back to its pool.
class CountingBuffer : public cBufferT<double>
{
public:
    // The counter belongs to the port and is only referred to, so the returns of all its buffers
    // add up in one number.
    CountingBuffer(cOPortBase* i_parent, std::atomic<int>& i_returns) : cBufferT<double>(i_parent), m_returns(i_returns)
    {
    }
    // Called when the last reference is dropped, not at each release: with two receivers it counts
    // once. The base version is not called, so counting is all that happens here.
    void releaseValue() override { ++m_returns; }

private:
    std::atomic<int>& m_returns;
};

class CountingPort : public cOPort<double>
{
public:
    CountingPort(cDfpNode* i_node, const QString& i_name, unsigned int i_pool) : cOPort<double>(i_node, i_name, i_pool) {}
    // The port obtains its buffers through this factory, which is how the counting type gets into
    // the pool. The port passes itself as the parent of the buffer.
    cBuffer* createBuffer() override { return new CountingBuffer(this, returns); }
    // Atomic, so buffers may be given back from different threads without losing a count.
    std::atomic<int> returns{0};
};

// A buffer that counts its deletion, and a port that makes them.
class DeletionCountingBuffer : public cBufferT<double>
{
public:
    DeletionCountingBuffer(cOPortBase* i_parent, int& io_deleted) : cBufferT<double>(i_parent), m_deleted(io_deleted) {}
    // Counting in the destructor catches a buffer that is never deleted as well as one deleted
    // with its port.
    ~DeletionCountingBuffer() override { ++m_deleted; }

private:
    int& m_deleted;
};

class DeletionCountingPort : public cOPort<double>
{
public:
    DeletionCountingPort(cDfpNode* i_node, const QString& i_name, unsigned int i_pool, int& io_deleted)
        : cOPort<double>(i_node, i_name, i_pool), m_deleted(io_deleted)
    {
    }
    cBuffer* createBuffer() override { return new DeletionCountingBuffer(this, m_deleted); }

private:
    // Refers to a variable of the test and is no member by value, because the count is read after
    // the port is gone.
    int& m_deleted;
};

// Returns once another thread is really waiting for a free buffer. Without it a test could release
// or interrupt before the producer has asked, and pass without any wait. It spins for ever if
// nobody blocks, so the pool must be exhausted first.
void waitUntilBlocked(const cOPortBase& i_port)
{
    while (!i_port.isFreeBufferCounterAcquiring())
        std::this_thread::yield();
}

// Members are built in declaration order: the world first.
class OutputPortWorld : public ::testing::Test
{
protected:
    PortWorld world;
    PortTestNode& station = world.node(QStringLiteral("s"));
    PortTestNode& sink = world.node(QStringLiteral("sink"));
    PortTestNode& sink2 = world.node(QStringLiteral("sink2"));
};

TEST_F(OutputPortWorld, WithoutReceiversABufferIsBackInsideSendBuffer)
{
    CountingPort& port = world.adopt(new CountingPort(&station, QStringLiteral("out"), 0));
    world.prepare();
    // A buffer is handed out with one reference, that of the producer. With no receiver
    // sendBuffer() gives it up at once: the counter goes from 1 to 0, the buffer returns once and
    // nothing is queued for a finish.
    cBufferT<double>* buffer = port.getFreeBuffer(true);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->refCounter(), 1);
    port.sendBuffer(buffer, cBufferStamp(5));
    EXPECT_EQ(port.getUsedBufferCount(), 0);
    // The buffer can still be read because returning it puts it into the pool and does not delete
    // it; the last line gets the same one again.
    EXPECT_EQ(buffer->refCounter(), 0);
    EXPECT_EQ(port.returns.load(), 1);
    EXPECT_EQ(port.getOutBuffersCount(), 0);
    EXPECT_EQ(port.getFreeBuffer(false), buffer);
}

TEST_F(OutputPortWorld, TwoReceiversHoldTheBufferUntilBothReleaseIt)
{
    CountingPort& port = world.adopt(new CountingPort(&station, QStringLiteral("out"), 0));
    cIPort<double>& a = world.in<double>(sink, QStringLiteral("in"));
    cIPort<double>& b = world.in<double>(sink2, QStringLiteral("in"));
    PortCollector<double> first, second;
    // With true the collector keeps the delivered buffers in held until releaseHeld(), which gives
    // the test control over the moment of release.
    first.attach(a, true);
    second.attach(b, true);
    ASSERT_NE(world.connect(port, a), nullptr);
    ASSERT_NE(world.connect(port, b), nullptr);
    world.prepare();

    port.send(1.0, cBufferStamp(10));
    // Sending only queues the buffer at the port; the receivers get it with sendFinish(), which
    // empties the queue.
    EXPECT_EQ(port.getOutBuffersCount(), 1);
    port.sendFinish(cBufferStamp(10));
    ASSERT_EQ(first.held.size(), 1);
    ASSERT_EQ(second.held.size(), 1);
    cBufferT<double>* buffer = first.held.first();
    // Both receivers share one buffer without a copy, hence two references, one for each.
    EXPECT_EQ(second.held.first(), buffer);
    EXPECT_EQ(buffer->refCounter(), 2);
    EXPECT_EQ(port.getOutBuffersCount(), 0);

    first.releaseHeld();
    // The first release takes the counter from 2 to 1 and the buffer stays in use; only the second
    // one brings it back to the pool.
    EXPECT_EQ(buffer->refCounter(), 1);
    EXPECT_EQ(port.returns.load(), 0);
    EXPECT_EQ(port.getUsedBufferCount(), 1);
    second.releaseHeld();
    EXPECT_EQ(port.returns.load(), 1);
    EXPECT_EQ(port.getUsedBufferCount(), 0);
}

TEST_F(OutputPortWorld, ReleasingUnfinishedBuffersDropsTheReferenceOfEveryReceiver)
{
    CountingPort& port = world.adopt(new CountingPort(&station, QStringLiteral("out"), 0));
    cIPort<double>& a = world.in<double>(sink, QStringLiteral("in"));
    cIPort<double>& b = world.in<double>(sink2, QStringLiteral("in"));
    PortCollector<double> first, second;
    first.attach(a);
    second.attach(b);
    world.connect(port, a);
    world.connect(port, b);
    world.prepare();

    port.send(1.0, cBufferStamp(10));
    port.send(2.0, cBufferStamp(11));
    // Two buffers for two receivers each make four references. releaseOutBuffers() must drop them
    // all, yet each buffer goes back only once, which gives two returns.
    EXPECT_EQ(port.getUsedBufferCount(), 2);
    port.releaseOutBuffers();
    EXPECT_EQ(port.getOutBuffersCount(), 0);
    EXPECT_EQ(port.getUsedBufferCount(), 0);
    EXPECT_EQ(port.returns.load(), 2);
    // With no buffer left in use there is no oldest one, which is reported as NoStamp.
    EXPECT_EQ(port.getOldestBufferStamp(), cOPortBase::NoStamp);
    // Nothing reaches the receivers at the next finish.
    port.sendFinish(cBufferStamp(11));
    EXPECT_TRUE(first.items.isEmpty());
    EXPECT_TRUE(second.items.isEmpty());
}

TEST_F(OutputPortWorld, PoolAtItsLimitBlocksAWaitingProducerUntilARelease)
{
    cOPort<double>& port = world.out<double>(station, QStringLiteral("out"), 2);
    cBufferT<double>* first = port.getFreeBuffer(true);
    cBufferT<double>* second = port.getFreeBuffer(true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // With false the request answers null at the limit instead of waiting, and leaves no trace of
    // a waiting producer.
    EXPECT_EQ(port.getFreeBuffer(false), nullptr);
    EXPECT_FALSE(port.isFreeBufferCounterAcquiring());

    cBufferT<double>* third = nullptr;
    // The variable third is written in the thread and read only after join(), which orders the two
    // accesses.
    std::thread producer([&] { third = port.getFreeBuffer(true); });
    waitUntilBlocked(port);
    // A blocked request does not count as a used buffer: two are out, the third is only wanted.
    EXPECT_EQ(port.getUsedBufferCount(), 2);
    // Gives the blocked producer its buffer, so it must be the very one released here.
    second->releaseAndUnrefBufferAtPort();
    producer.join();
    EXPECT_EQ(third, second);
    EXPECT_FALSE(port.isFreeBufferCounterAcquiring());
    // Since third is the same buffer as second, releasing first and third returns everything.
    first->releaseAndUnrefBufferAtPort();
    third->releaseAndUnrefBufferAtPort();
    EXPECT_EQ(port.getUsedBufferCount(), 0);
}

TEST_F(OutputPortWorld, TheEarliestReturnedBufferComesBackFirst)
{
    cOPort<double>& port = world.out<double>(station, QStringLiteral("out"), 3);
    cBufferT<double>* a = port.getFreeBuffer(true);
    cBufferT<double>* b = port.getFreeBuffer(true);
    cBufferT<double>* c = port.getFreeBuffer(true);
    // Returned in the order b, c, a, which differs from the order of creation. A pool that gave
    // back the latest first would answer a, c, b.
    b->releaseAndUnrefBufferAtPort();
    c->releaseAndUnrefBufferAtPort();
    a->releaseAndUnrefBufferAtPort();
    EXPECT_EQ(port.getFreeBuffer(false), b);
    EXPECT_EQ(port.getFreeBuffer(false), c);
    EXPECT_EQ(port.getFreeBuffer(false), a);
    EXPECT_EQ(port.getFreeBuffer(false), nullptr);
}

TEST_F(OutputPortWorld, APortDeletesEveryBufferItMadeOnceWhetherHandedOutOrFree)
{
    int deleted = 0;
    // Not handed to the world, because the test deletes the port itself. The pool may hold 5 but
    // only 4 buffers are requested, so the final count of 4 also shows that they are made on
    // demand.
    auto* port = new DeletionCountingPort(&station, QStringLiteral("counted"), 5, deleted);
    std::vector<cBufferT<double>*> taken;
    for (int n = 0; n < 4; ++n)
        taken.push_back(port->getFreeBuffer(true));
    // The free buffers queue up as 1, 3, 0. The next request takes number 1, so 3 and 0 stay free,
    // while 1 and the never returned 2 are in use.
    taken[1]->releaseAndUnrefBufferAtPort();
    taken[3]->releaseAndUnrefBufferAtPort();
    taken[0]->releaseAndUnrefBufferAtPort();
    // Handed out again: the earliest returned, while two stay free.
    EXPECT_EQ(port->getFreeBuffer(false), taken[1]);
    EXPECT_EQ(port->getUsedBufferCount(), 2);
    // Deletes the handed-out buffers too, so the pointers in taken must not be used from here on.
    delete port;
    EXPECT_EQ(deleted, 4);
}

TEST_F(OutputPortWorld, PoolLimitIsFixedAtTheFirstRequest)
{
    struct Case
    {
        const char* name;
        unsigned int constructed;
        bool setParameter;
        unsigned int parameter;
        int limit;
    };
    // The limit is counted in a signed int, so 0 and values above 2147483647 both end at that
    // number. In the last three rows the parameter replaces the 2 given to the constructor.
    const Case cases[] = {
        {"constructor 0 is unlimited", 0, false, 0, 2147483647},
        {"constructor 7", 7, false, 0, 7},
        {"parameter 0 is unlimited too", 2, true, 0, 2147483647},
        {"parameter beyond the signed range is capped", 2, true, 4294967295u, 2147483647},
        {"parameter 5 before the first request", 2, true, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name serves as the port name as well: all these ports sit on one station and
        // need different names there.
        cOPort<double>& port = world.out<double>(station, QString::fromLatin1(c.name), c.constructed);
        if (c.setParameter) {
            cMapObj params;
            params["poolSize"].setValData<unsigned int>(c.parameter, cObj::ObjFlagNone);
            // Has to come before the first getFreeBuffer(), which settles the limit.
            port.setParams(params);
        }
        QList<cBufferT<double>*> taken;
        // An unlimited pool cannot be emptied, so at most 10 buffers are taken; limits of 7 and 5
        // are used up completely and then checked for a refusal.
        const int wanted = c.limit > 10 ? 10 : c.limit;
        // Asks without waiting, so a pool that is too small shows up as a null entry and does not
        // hang the test.
        for (int i = 0; i < wanted; ++i)
            taken.append(port.getFreeBuffer(false));
        EXPECT_FALSE(taken.contains(nullptr));
        EXPECT_EQ(port.getMaxBufferCount(), c.limit);
        if (c.limit <= 10) {
            EXPECT_EQ(port.getFreeBuffer(false), nullptr);
        }
        // Later changes do not resize the pool.
        cMapObj bigger;
        bigger["poolSize"].setValData<unsigned int>(1000u, cObj::ObjFlagNone);
        port.setParams(bigger);
        EXPECT_EQ(port.getMaxBufferCount(), c.limit);
        // The expectation above does not end the test, so a null entry can still reach this loop
        // and has to be skipped.
        for (cBufferT<double>* buffer : taken)
            if (buffer)
                buffer->releaseAndUnrefBufferAtPort();
    }
}

TEST_F(OutputPortWorld, InterruptedWaitsAnswerNullUntilTheReceiversAreReset)
{
    cOPort<double>& port = world.out<double>(station, QStringLiteral("out"), 1);
    cBufferT<double>* only = port.getFreeBuffer(true);
    ASSERT_NE(only, nullptr);
    // Starts with a valid pointer, so the null found later must have come from the interrupted
    // call.
    cBufferT<double>* answer = only;
    std::thread producer([&] { answer = port.getFreeBuffer(true); });
    waitUntilBlocked(port);
    port.interruptWaits();
    producer.join();
    EXPECT_EQ(answer, nullptr);
    EXPECT_FALSE(port.isFreeBufferCounterAcquiring());

    // The buffer is back in the pool, yet the next request still gets null: an interruption stays
    // in force until resetReceiver() and does not merely wake the current waiter.
    only->releaseAndUnrefBufferAtPort();
    EXPECT_EQ(port.getFreeBuffer(false), nullptr);
    port.resetReceiver();
    EXPECT_EQ(port.getFreeBuffer(false), only);
    only->releaseAndUnrefBufferAtPort();
}

TEST_F(OutputPortWorld, AProducerWhosePoolSitsInItsOwnSentListGetsNullAndALine)
{
    cOPort<double>& port = world.out<double>(station, QStringLiteral("out"), 2);
    cIPort<double>& in = world.in<double>(sink, QStringLiteral("in"));
    PortCollector<double> collector;
    collector.attach(in);
    world.connect(port, in);
    world.prepare();
    PortTraceLines lines;

    // Neither send is followed by a finish, so both buffers of the pool lie in the queue of this
    // port. Only sendFinish() from this same producer could move them on, and waiting for one
    // would never end.
    port.send(1.0, cBufferStamp(1));
    port.send(2.0, cBufferStamp(1));
    // Asks with true and still returns, because the port recognises this situation and writes a
    // line instead of blocking.
    EXPECT_EQ(port.getFreeBuffer(true), nullptr);
    port.send(3.0, cBufferStamp(1)); // answers at once, sends nothing
    // One line for the direct request and one for the third send.
    ASSERT_EQ(lines.errors().size(), 2);
    EXPECT_TRUE(lines.errors().first().startsWith(QStringLiteral("s.out: ")));
    EXPECT_TRUE(lines.errors().first().contains(QStringLiteral(" 2 ")));
    EXPECT_EQ(port.getOutBuffersCount(), 2);

    // The finish delivers the two queued values; the third was never queued. This collector does
    // not hold buffers, so the pool has a free one again.
    port.sendFinish(cBufferStamp(1));
    ASSERT_EQ(collector.items.size(), 2);
    EXPECT_NE(port.getFreeBuffer(false), nullptr);
}

// Order checks ---------------------------------------------------------------

struct Step
{
    char kind; // 's' send, 'f' finish
    // The value -1 stands for a stamp without time.
    qint64 stamp;
};

TEST(OutputPortOrder, EachOutOfOrderStampWritesItsLineAndSendingGoesOn)
{
    // Each row is a sequence of sends and finishes with the lines it must produce. The checks only
    // report: after sends at 5 and 3 there is one line for 3<5, but both buffers arrive. A finish
    // may equal the last buffer, whereas a buffer must be later than the last finish, so 7 after a
    // finish at 7 is reported.
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        // Written without the port path, which the loop puts in front. One step can give two
        // lines, as a finish of -1 after a buffer at 4 does: it is smaller and it lacks the time.
        QStringList lines;
        int delivered;
    } cases[] = {
        {"smaller than the last buffer", {{'s', 5}, {'s', 3}, {'f', 5}},
         {": Current buffer timestamp is smaller than last sent buffer timestamp:3<5"}, 2},
        {"finish equal to the last buffer", {{'s', 5}, {'s', 7}, {'f', 7}}, {}, 2},
        {"buffer equal to the last finish", {{'s', 5}, {'s', 7}, {'f', 7}, {'s', 7}},
         {": Current buffer timestamp is smaller or equal than last sent finish timestamp:7<=7"}, 2},
        {"finish without time after a buffer", {{'s', 4}, {'f', -1}},
         {": Current finish timestamp is smaller than last sent buffer timestamp:-1<4",
          ": Current finish timestamp is -1 but last sent buffer timestamp is: 4"}, 1},
        {"buffer without time after a buffer", {{'s', 4}, {'s', -1}, {'f', 4}},
         {": Current buffer timestamp is -1 but last sent buffer timestamp is: 4"}, 2},
        {"buffer with time after one without", {{'s', -1}, {'s', 3}, {'f', 3}},
         {": Last buffer timestamp was -1 but current buffer timestamp is: 3"}, 2},
        {"finish smaller than the last finish", {{'f', 9}, {'f', 8}},
         {": Current finish timestamp is smaller than last sent finish timestamp:8<9"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each row, because the port remembers the last stamps and would judge
        // the next sequence by them.
        PortWorld world;
        PortTestNode& station = world.node(QStringLiteral("s"));
        PortTestNode& sink = world.node(QStringLiteral("sink"));
        cOPort<double>& port = world.out<double>(station, QStringLiteral("out"));
        cIPort<double>& in = world.in<double>(sink, QStringLiteral("in"));
        PortCollector<double> collector;
        collector.attach(in);
        world.connect(port, in);
        world.prepare();
        // Starts after the connections are made, so only the lines of the sends and finishes are
        // compared.
        PortTraceLines lines;
        for (const Step& step : c.steps) {
            if (step.kind == 's')
                port.send(double(step.stamp), cBufferStamp(step.stamp));
            else
                port.sendFinish(cBufferStamp(step.stamp));
        }
        QStringList expected;
        for (const QString& line : c.lines)
            expected.append(QStringLiteral("s.out") + line);
        // The whole list is compared, so a row without lines also proves that nothing was written.
        // These messages arrive at debug level, not as errors.
        EXPECT_EQ(lines.debug(), expected);
        EXPECT_EQ(collector.items.size(), c.delivered);
    }
}

// Stamp rewriting --------------------------------------------------------------

TEST_F(OutputPortWorld, AnAsynchronousPortSendsBuffersAndFinishWithoutTime)
{
    cOPort<double>& port = world.out<double>(station, QStringLiteral("out"));
    cIPort<double>& in = world.in<double>(sink, QStringLiteral("in"));
    cMapObj params;
    params["async"].setValData(true, cObj::ObjFlagNone);
    port.setParams(params);
    EXPECT_TRUE(port.isAsync());
    PortCollector<double> collector;
    collector.attach(in);
    world.connect(port, in);
    world.prepare();

    // Both parts of the stamp are given, 100 and 5, so the checks can show that both are replaced
    // by -1, for the buffer as well as for the finish.
    port.send(1.0, cBufferStamp(100, 5));
    port.sendFinish(cBufferStamp(100, 5));
    ASSERT_EQ(collector.items.size(), 1);
    EXPECT_EQ(collector.items.first().stamp.getStamp(), -1);
    EXPECT_EQ(collector.items.first().stamp.getProjectStamp(), -1);
    ASSERT_EQ(collector.stamps.size(), 1);
    EXPECT_EQ(collector.stamps.first().getStamp(), -1);
    EXPECT_EQ(collector.stamps.first().getProjectStamp(), -1);
    EXPECT_EQ(collector.asyncFlags, QList<bool>({true}));
}

TEST_F(OutputPortWorld, ADataSourceMovesItsStampsBySendTimeOffsetAndStampsProjectTime)
{
    // A local object, destroyed before the world of the fixture. The port made on it therefore has
    // to be taken down at the end of this test.
    portstest::cDataSourceStation source(&world.project, QStringLiteral("src"));
    cOPort<double>& port = world.out<double>(source, QStringLiteral("out"));
    cOPort<double>& plain = world.out<double>(station, QStringLiteral("out"));
    // The parameter is declared only for ports on a data source; the port with the same name on
    // the plain station lacks it.
    EXPECT_TRUE(port.getParams().getSubObject(QStringLiteral("sendTimeOffset"))->isValid());
    EXPECT_FALSE(plain.getParams().getSubObject(QStringLiteral("sendTimeOffset"))->isValid());

    cIPort<double>& in = world.in<double>(sink, QStringLiteral("in"));
    cMapObj params;
    // An offset of 20 moves the stamp back by 20000000: 1000000000 becomes 980000000.
    params["sendTimeOffset"].setValData<qint64>(20, cObj::ObjFlagNone);
    port.setParams(params);
    PortCollector<double> collector;
    collector.attach(in);
    world.connect(port, in);
    world.prepare();
    // A run of the project gives it project time.
    world.project.startProject(0);
    ASSERT_TRUE(world.project.isPlaying());

    // The exact project time of the send cannot be known, so it is enclosed by one reading before
    // and one after. The offset applies to project time too, so it is subtracted from both bounds.
    const qint64 before = world.project.getStamp();
    port.send(1.0, cBufferStamp(1000000000));
    port.sendFinish(cBufferStamp(1000000000));
    const qint64 after = world.project.getStamp();
    // A stamp without time stays at -1 in both parts: no offset is subtracted and no project time
    // is filled in, although the project is running.
    port.send(2.0, cBufferStamp());
    port.sendFinish(cBufferStamp());
    world.project.stopProject(EStopReasons(StopReasonUser));

    ASSERT_EQ(collector.items.size(), 2);
    ASSERT_EQ(collector.stamps.size(), 2);
    for (const cBufferStamp& stamp : {collector.items[0].stamp, collector.stamps[0]}) {
        EXPECT_EQ(stamp.getStamp(), 980000000);
        EXPECT_GE(stamp.getProjectStamp(), before - 20000000);
        EXPECT_LE(stamp.getProjectStamp(), after - 20000000);
    }
    for (const cBufferStamp& stamp : {collector.items[1].stamp, collector.stamps[1]}) {
        EXPECT_EQ(stamp.getStamp(), -1);
        EXPECT_EQ(stamp.getProjectStamp(), -1);
    }
    // The order matters: the world must give up the port first so that it does not delete it
    // again, then the channels go, and the port is deleted while its station still exists.
    world.forget(&port);
    port.removeChannels();
    delete &port;
}

TEST_F(OutputPortWorld, HistoryRecordsSendsAndFinishesWithUsedBuffers)
{
    cOPort<double>& port = world.out<double>(station, QStringLiteral("out"));
    cIPort<double>& in = world.in<double>(sink, QStringLiteral("in"));
    PortCollector<double> collector;
    // Holding keeps the first buffer in use beyond the finish, until the release near the end.
    collector.attach(in, true);
    world.connect(port, in);
    world.prepare();
    port.enableAndClearHistory(true);
    port.send(1.0, cBufferStamp(10));
    port.sendFinish(cBufferStamp(10));
    const cPortBase::HistoryMap history = port.getHistory();
    // One entry for the send and one for the finish. The map is sorted by key, so first() is the
    // send only if the keys grow with time, which is checked below.
    ASSERT_EQ(history.size(), 2);
    const GraphHistoryEntry sent = history.first();
    const GraphHistoryEntry finished = history.last();
    EXPECT_EQ(sent.type, GraphHistoryEntry::SendBuffer);
    EXPECT_EQ(sent.bufferStamp, 10);
    // The buffer being sent is already counted as used in its own entry.
    EXPECT_EQ(sent.usedBuffers, 1);
    EXPECT_EQ(sent.port, QStringLiteral("s.out"));
    EXPECT_EQ(finished.type, GraphHistoryEntry::SendFinish);
    EXPECT_LT(history.firstKey(), history.lastKey());
    // Passing false clears the two entries as well as stopping the record, so the history is empty
    // even after another send.
    port.enableAndClearHistory(false);
    port.send(2.0, cBufferStamp(11));
    EXPECT_TRUE(port.getHistory().isEmpty());
    // The first buffer is given back here and the second after its finish, so none is still held
    // when the collector goes.
    collector.releaseHeld();
    port.sendFinish(cBufferStamp(11));
    collector.releaseHeld();
}

TEST_F(OutputPortWorld, TheSendHookGetsACopyAndThePortPathAfterEachSend)
{
    cOPort<cMapObj>& port = world.out<cMapObj>(station, QStringLiteral("map"), 1);
    cIPort<cMapObj>& in = world.in<cMapObj>(sink, QStringLiteral("map"));
    PortCollector<cMapObj> collector;
    collector.attach(in, true);
    world.connect(port, in);
    world.prepare();
    QStringList calls;
    // The hook takes the value by copy, so it may keep or change it without touching the buffer
    // that the receivers get.
    port.setSendHook([&](cMapObj value, QString path) {
        int x = 0;
        value.getValue<int>(x, QStringLiteral("x"));
        calls.append(path + QStringLiteral(" x=") + QString::number(x));
    });
    cMapObj value;
    value["x"].setValData(7, cObj::ObjFlagNone);
    port.send(value, cBufferStamp(1));
    // Checked before sendFinish(), which shows that the hook runs within send() and does not wait
    // for the delivery.
    EXPECT_EQ(calls, QStringList({QStringLiteral("s.map x=7")}));
    EXPECT_EQ(port.serializeBuffers().size(), 1);
    EXPECT_EQ(port.serializeBuffers().first().first, 1);
    port.sendFinish(cBufferStamp(1));
    ASSERT_EQ(collector.held.size(), 1);
    int x = 0;
    EXPECT_TRUE(collector.held.first()->getValue().getValue<int>(x, QStringLiteral("x")));
    EXPECT_EQ(x, 7);
    // The only buffer is held: a send that gets none calls no hook.
    std::thread blocked([&] { port.send(value, cBufferStamp(2)); });
    // After the finish the buffer is held by the receiver and no longer queued at the port, so
    // this send waits for it and is not refused at once as with a pool stuck in its own queue.
    waitUntilBlocked(port);
    // Ends the wait without a buffer; the send then returns without calling the hook, and the
    // thread can be joined.
    port.interruptWaits();
    blocked.join();
    EXPECT_EQ(calls.size(), 1);
    collector.releaseHeld();
}

TEST_F(OutputPortWorld, APortMadeWithoutArgumentsBindsLateWithAPoolOf50000AndSendsMovedValues)
{
    cOPort<QString>& port = world.adopt(new cOPort<QString>());
    // Before init() no limit is set and the port answers the largest signed value; binding brings
    // the pool size of 50000 and declares the poolSize parameter.
    EXPECT_EQ(port.getMaxBufferCount(), 2147483647);
    // Binds the port to its station and registers it there under the name, as the constructor with
    // arguments does.
    port.init(&station, QStringLiteral("text"));
    EXPECT_EQ(port.getNode(), &station);
    EXPECT_EQ(station.getOutport(QStringLiteral("text")), &port);
    EXPECT_EQ(port.getMaxBufferCount(), 50000);
    EXPECT_TRUE(port.getParams().getSubObject(QStringLiteral("poolSize"))->isValid());
    port.init(&sink, QStringLiteral("again")); // bound once only
    EXPECT_EQ(port.getNode(), &station);

    cIPort<QString>& in = world.in<QString>(sink, QStringLiteral("text"));
    PortCollector<QString> collector;
    collector.attach(in, true);
    world.connect(port, in);
    world.prepare();
    QString text = QStringLiteral("moved along");
    // The text is moved into the buffer, so the local variable must not be read for its content
    // afterwards.
    port.send(std::move(text), cBufferStamp(1));
    port.sendFinish(cBufferStamp(1));
    ASSERT_EQ(collector.held.size(), 1);
    cBufferT<QString>* buffer = collector.held.first();
    EXPECT_EQ(buffer->getValue(), QStringLiteral("moved along"));
    collector.releaseHeld();
    // Back in the pool, the old text stays until the next producer writes.
    EXPECT_EQ(buffer->getValue(), QStringLiteral("moved along"));
    // Only one buffer has been made so far, so the request gets the same one, which makes the old
    // text a matter for the next producer.
    EXPECT_EQ(port.getFreeBuffer(false), buffer);
    buffer->releaseAndUnrefBufferAtPort();
}

TEST_F(OutputPortWorld, APortRequestsDataWhenItsStationIsOnAndSomebodyListens)
{
    cOPort<double>& port = world.out<double>(station, QStringLiteral("out"));
    cIPort<double>& in = world.in<double>(sink, QStringLiteral("in"));
    world.prepare();
    // The station is on, but there is neither a channel nor an audit, so nobody would use the
    // data.
    EXPECT_FALSE(port.requestsData());
    // An audit alone counts as a listener. It is switched off again before connecting, so the
    // later true answer comes from the channel.
    port.enableAudit(true);
    EXPECT_TRUE(port.requestsData());
    port.enableAudit(false);
    world.connect(port, in);
    world.prepare();
    EXPECT_TRUE(port.requestsData());
    EXPECT_TRUE(in.receivesData());
    // The channel is still there, yet a disabled station is enough to stop the request.
    station.setEnabled(false);
    EXPECT_FALSE(port.requestsData());
    // The input judges by its own station in the same way.
    sink.setEnabled(false);
    EXPECT_FALSE(in.receivesData());
}

} // namespace

#include "test_oport.moc"

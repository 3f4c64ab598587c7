// "source/udp" on 127.0.0.1: where it binds, what it sends per datagram,
// its finish stamps and time-outs, and how it fails.
#include "receiverSupport.h"

#include "cUdpReceiver.h"

#include "basecore/TimeoutEvent.h"
#include "basecore/cEventManager.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace receivertest;

namespace {

// Station and test share one port number: addUdp() writes it into the settings, and sendTo() uses
// it as the destination. A datagram sent before the socket is bound is lost, so each test waits
// after the start, through startReceiving() or for a fixed time.
class UdpReceiver : public ReceiverFixture
{
protected:
    cUdpReceiver* addUdp(const QString& i_params)
    {
        return addReceiver<cUdpReceiver>("source/udp", QStringLiteral("{port = %1; %2}").arg(port).arg(i_params));
    }
    // Starts the project and waits until the socket is bound: a time-out
    // has passed, or the source has ended.
    void startReceiving()
    {
        // Watching for the end as well lets a source that could not bind leave the wait at once.
        // The later checks then tell what went wrong.
        FinishedReasons finished(receiver);
        project->startProject(0);
        ASSERT_TRUE(waitUntil([&] { return finishes->count() >= 1 || finished.count() >= 1; }));
    }
    void sendTo(const QHostAddress& i_address, const QByteArray& i_bytes)
    {
        // writeDatagram() returns -1 on failure and 0 for an empty datagram, so comparing sizes is
        // right for empty ones too.
        ASSERT_EQ(sender.writeDatagram(i_bytes, i_address, port), i_bytes.size()) << sender.errorString().toStdString();
    }
    void sendToLoopback(const QByteArray& i_bytes) { sendTo(QHostAddress(QHostAddress::LocalHost), i_bytes); }
    // An IPv4 address of this machine other than the loopback; null when none.
    static QHostAddress otherAddress()
    {
        // The first match is taken. Callers have to test the result with isNull(), since a machine
        // may have the loopback alone.
        for (const QHostAddress& address : QNetworkInterface::allAddresses())
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                return address;
        return QHostAddress();
    }

    quint16 port = freeUdpPort();
    QUdpSocket sender;
};

} // namespace

TEST_F(UdpReceiver, BindsTheAddressTextOrTheChosenSpecialAddress)
{
    struct Row
    {
        const char* name;
        const char* params;
    };
    // An address that is no address of this machine would fail to bind if it were used.
    const Row rows[] = {
        {"empty special address", "address = \"127.0.0.1\"; specialAddress = \"\";"},
        {"Null special address", "address = \"127.0.0.1\"; specialAddress = \"Null\";"},
        {"LocalHost ignores the text", "address = \"192.0.2.1\"; specialAddress = \"LocalHost\";"},
        {"AnyIPv4 ignores the text", "address = \"192.0.2.1\"; specialAddress = \"AnyIPv4\";"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        removeReceiver();
        addUdp(QStringLiteral("timeout = 20; %1").arg(QLatin1String(row.params)));
        startReceiving();
        sendToLoopback("hello");
        ASSERT_TRUE(waitUntil([this] { return sink->count() >= 1; }));
        stop();
        EXPECT_EQ(sink->joined(), "hello");
        EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
        // The fixture's trace is searched, so the notice about a missing address must not have
        // come up in an earlier row either.
        EXPECT_EQ(trace.countContaining(cTracer::cout, QStringLiteral("no address is set")), 0);
    }
}

TEST_F(UdpReceiver, WithNoAddressSetItReceivesOnTheLoopbackOnlyAndSaysSo)
{
    addUdp(QStringLiteral("timeout = 20;"));
    startReceiving();
    EXPECT_EQ(trace.countContaining(cTracer::cout, QStringLiteral("rx: no address is set, receiving on 127.0.0.1 only.")),
              1);
    const QHostAddress other = otherAddress();
    // Sent ahead of "local": if it were received, it would stand before it in the joined bytes and
    // fail the comparison.
    if (!other.isNull())
        sendTo(other, "from outside");
    sendToLoopback("local");
    ASSERT_TRUE(waitUntil([this] { return sink->count() >= 1; }));
    // Leaves time for a datagram that should not arrive.
    orvtest::spinEvents(100);
    stop();
    EXPECT_EQ(sink->joined(), "local");
    // The skip comes last, so the loopback part is checked on every machine. What is skipped is
    // the claim about other addresses.
    if (other.isNull())
        GTEST_SKIP() << "this machine has no address besides the loopback";
}

TEST_F(UdpReceiver, AnyReceivesOnTheMachinesOtherAddressToo)
{
    const QHostAddress other = otherAddress();
    // Skipped before anything is set up, since without a second address there is nothing to send
    // to.
    if (other.isNull())
        GTEST_SKIP() << "this machine has no address besides the loopback";
    addUdp(QStringLiteral("timeout = 20; specialAddress = \"AnyIPv4\";"));
    startReceiving();
    sendTo(other, "from outside");
    ASSERT_TRUE(waitUntil([this] { return sink->count() >= 1; }));
    stop();
    EXPECT_EQ(sink->joined(), "from outside");
}

TEST_F(UdpReceiver, AnAddressItCannotBindEndsTheSourceWithAnErrorAndNothingSent)
{
    QUdpSocket occupant;
    // Bound without sharing, so no other socket can take the port. It stays bound for all rows,
    // while the rows with a bad text are expected to fail with their own message.
    ASSERT_TRUE(occupant.bind(QHostAddress(QHostAddress::LocalHost), port, QAbstractSocket::DontShareAddress));
    QUdpSocket second;
    // This bind is meant to fail: it supplies the platform's own wording for a port in use, which
    // the first row then looks for.
    ASSERT_FALSE(second.bind(QHostAddress(QHostAddress::LocalHost), port, QAbstractSocket::ShareAddress));
    const QString inUse = second.errorString();
    struct Row
    {
        const char* name;
        const char* params;
        QString error;
    };
    const Row rows[] = {
        {"a port in use", "address = \"127.0.0.1\";", inUse},
        {"a special address that is no key", "specialAddress = \"Everywhere\";",
         QStringLiteral("rx: \"Everywhere\" is no special address.")},
        {"an address text that is no address", "address = \"localhost:80\";",
         QStringLiteral("rx: \"localhost:80\" is no address.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        removeReceiver();
        orvtest::TraceCapture lines(orvtest::TraceCapture::DropHeldBack);
        addUdp(QLatin1String(row.params));
        startAndWaitForEnd();
        // A source that cannot bind ends as one without further data, and the project stops by
        // itself.
        EXPECT_TRUE(lastReason.testFlag(StopReasonEndOfData));
        ASSERT_EQ(lines.errors().size(), 1) << lines.errors().join('\n').toStdString();
        EXPECT_TRUE(lines.errors().first().contains(row.error)) << lines.errors().first().toStdString();
        EXPECT_EQ(sink->count(), 0u);
        EXPECT_EQ(finishes->count(), 0u);
        ASSERT_TRUE(waitUntil([this] { return !project->isPlaying(); }));
    }
}

TEST_F(UdpReceiver, EachDatagramIsOneBufferOfItsBytesUpToTheLargestAndEmptyOnesAreDropped)
{
    // The largest payload of a datagram over IPv4: 65535 bytes less 20 for the IP header and 8 for
    // the UDP header.
    QByteArray largest(65507, Qt::Uninitialized);
    for (char& c : largest)
        c = char(QRandomGenerator::global()->generate());
    addUdp(QStringLiteral("address = \"127.0.0.1\"; timeout = 20;"));
    startReceiving();
    // The length 3 is needed because the text begins with a zero byte, at which the constructor
    // would otherwise stop. Four datagrams go out and three buffers are expected, as the empty one
    // is dropped.
    const std::vector<QByteArray> sent = {"first", QByteArray(), largest, QByteArray("\0\r\n", 3)};
    for (const QByteArray& bytes : sent) {
        sendToLoopback(bytes);
        // One at a time: the default receive buffer holds one large datagram.
        const size_t before = finishes->count();
        // Finishes are counted instead of buffers, because the empty datagram gives no buffer to
        // wait for.
        ASSERT_TRUE(waitUntil([&] { return finishes->count() >= before + 2; }));
    }
    stop();
    const std::vector<ByteSink::Seen> seen = sink->seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].bytes, "first");
    EXPECT_TRUE(seen[1].bytes == largest) << seen[1].bytes.size();
    EXPECT_EQ(seen[2].bytes, QByteArray("\0\r\n", 3));
}

TEST_F(UdpReceiver, ABurstOfDatagramsArrivesWholeAndInOrder)
{
    // The burst holds 300 * 600 = 180000 bytes of payload and is sent without pauses, so the
    // receive buffer is set large enough to hold it whole.
    addUdp(QStringLiteral("address = \"127.0.0.1\"; timeout = 20; receiveBufferSize = 1048576;"));
    startReceiving();
    const int count = 300;
    // Each datagram carries its own number at the end of 600 characters: number 7 is 599 dots and
    // a "7". The comparison below thus shows both a gap and a swap.
    for (int k = 0; k < count; ++k)
        sendToLoopback(QByteArray::number(k).rightJustified(600, '.'));
    ASSERT_TRUE(waitUntil([&] { return sink->count() >= size_t(count); }));
    stop();
    const std::vector<ByteSink::Seen> seen = sink->seen();
    ASSERT_EQ(seen.size(), size_t(count));
    for (int k = 0; k < count; ++k)
        ASSERT_EQ(seen[size_t(k)].bytes, QByteArray::number(k).rightJustified(600, '.')) << k;
    // Neighbours may share a stamp, but no stamp may be earlier than the one before it.
    for (size_t k = 1; k < seen.size(); ++k)
        EXPECT_GE(seen[k].stamp, seen[k - 1].stamp);
}

TEST_F(UdpReceiver, FinishStampsFollowDatagramsAtMostEveryClusterTime)
{
    // No time-out between the datagrams: only they finish.
    addUdp(QStringLiteral("address = \"127.0.0.1\"; timeout = 1000; clusterTime = 100;"));
    // startReceiving() is not used, as it would wait for a time-out, and a time-out's finish would
    // shift the time from which the cluster time counts.
    project->startProject(0);
    // Time for the socket to be bound, well below the time-out of 1000 ms.
    orvtest::spinEvents(200);
    sendToLoopback("first");
    orvtest::spinEvents(150);
    // Counted from the start, the sends fall at roughly 200 ms for "first", 350, 360 and 370 ms
    // for the burst and 530 ms for "later". With 100 ms between finishes, datagrams 0, 1 and 4
    // finish.
    for (int k = 0; k < 3; ++k) {
        sendToLoopback("burst");
        orvtest::spinEvents(10);
    }
    orvtest::spinEvents(150);
    sendToLoopback("later");
    // Buffers reach the sink with the next finish, so the last one is there
    // once it has finished.
    ASSERT_TRUE(waitUntil([&] { return sink->count() >= 5; }));
    stop();
    const std::vector<ByteSink::Seen> seen = sink->seen();
    ASSERT_EQ(seen.size(), 5u);
    std::vector<qint64> stamps;
    // Finishes after the last buffer come from time-outs that follow the traffic, so they are left
    // out.
    for (qint64 stamp : finishes->stamps())
        if (stamp <= seen.back().stamp)
            stamps.push_back(stamp);
    // The first datagram finishes; the burst's first finishes 100 ms or
    // more later, the rest of it not; the later one does.
    ASSERT_LT(seen[3].stamp - seen[1].stamp, 100000000) << "the burst was not sent within 100 ms";
    ASSERT_GE(seen[1].stamp - seen[0].stamp, 100000000);
    ASSERT_GE(seen[4].stamp - seen[1].stamp, 100000000);
    // The comparison is exact: a finish for the second or third burst datagram would add a stamp,
    // and a missing one would leave a gap.
    EXPECT_EQ(stamps, (std::vector<qint64>{seen[0].stamp, seen[1].stamp, seen[4].stamp}));
}

TEST_F(UdpReceiver, AClusterTimeOfZeroFinishesEveryDatagram)
{
    addUdp(QStringLiteral("address = \"127.0.0.1\"; timeout = 1000; clusterTime = 0;"));
    project->startProject(0);
    orvtest::spinEvents(200);
    // Sent back to back. Any cluster time well above zero would let several of them share one
    // finish.
    for (int k = 0; k < 5; ++k)
        sendToLoopback("quick");
    ASSERT_TRUE(waitUntil([this] { return sink->count() >= 5; }));
    stop();
    const std::vector<ByteSink::Seen> seen = sink->seen();
    ASSERT_EQ(seen.size(), 5u);
    std::vector<qint64> stamps;
    for (qint64 stamp : finishes->stamps())
        if (stamp <= seen.back().stamp)
            stamps.push_back(stamp);
    // Five finishes up to the last buffer, each with the stamp of its own datagram.
    ASSERT_EQ(stamps.size(), 5u);
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(stamps[k], seen[k].stamp) << k;
}

TEST_F(UdpReceiver, AnEmptyWaitFinishesAndPostsATimeoutEventThatTheNextDatagramCountsFrom)
{
    std::vector<orvellane::events::TimeoutEvent> events;
    // Registered before the start so that the first event is caught. The event is copied, which
    // allows it to be examined after the handler has returned.
    const quint64 handler = cEventManager::registerEventHandler(cEvent::TimeoutEventType, [&](cEvent* i_event) {
        events.push_back(*static_cast<orvellane::events::TimeoutEvent*>(i_event));
    });
    // A cluster time of 100000 ms is 100 seconds, so no datagram finishes within the test unless
    // it counts as the first.
    addUdp(QStringLiteral("address = \"127.0.0.1\"; timeout = 50; clusterTime = 100000;"));
    project->startProject(0);
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 2; }));
    // The cluster time is far longer than a time-out, yet the time-out's
    // finish counts: the datagram is not the first, and finishes only when
    // the cluster time has passed since the last time-out.
    sendToLoopback("after");
    // The datagram itself does not finish, so it reaches the sink with the finish of the next
    // time-out, some 50 ms later.
    ASSERT_TRUE(waitUntil([this] { return sink->count() >= 1; }));
    const qint64 stamp = sink->seen().front().stamp;
    stop();
    // The handler writes to the local vector by reference, so it has to be removed before that
    // vector goes out of scope.
    cEventManager::unregisterEventHandler(handler);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].sourceName(), QStringLiteral("rx"));
    // The event carries the configured 50 ms as the expected time and 0 as the actual one.
    EXPECT_EQ(events[0].expected(), 50u);
    EXPECT_EQ(events[0].actual(), 0u);
    const std::vector<qint64> stamps = finishes->stamps();
    // A finish with the datagram's own stamp would mean that it was treated as the first, as if
    // the time-outs before it had not counted.
    EXPECT_EQ(std::find(stamps.begin(), stamps.end(), stamp), stamps.end());
    EXPECT_GE(stamps.size(), 2u);
}

TEST_F(UdpReceiver, StampsComeFromTheAbsoluteClockWhenAsked)
{
    for (bool absolute : {false, true}) {
        SCOPED_TRACE(absolute);
        removeReceiver();
        addUdp(QStringLiteral("address = \"127.0.0.1\"; timeout = 20; useAbsoluteTime = %1;")
                   .arg(QLatin1String(absolute ? "true" : "false")));
        startReceiving();
        // Both limits are read from the clock under test, one before the send and one after the
        // arrival, so a stamp from the other clock would be expected to fall outside them.
        const qint64 before = absolute ? cProject::getAbsoluteStamp() : project->getStamp();
        sendToLoopback("when");
        ASSERT_TRUE(waitUntil([this] { return sink->count() >= 1; }));
        const qint64 after = absolute ? cProject::getAbsoluteStamp() : project->getStamp();
        stop();
        const qint64 stamp = sink->seen().front().stamp;
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, after);
    }
}

TEST_F(UdpReceiver, AReceiveBufferSizeTheSystemCannotGiveIsReportedAndReceptionGoesOn)
{
    // The value fits into an int but lies far beyond what a system usually grants. The station
    // reports the size it did get and keeps the socket.
    addUdp(QStringLiteral("address = \"127.0.0.1\"; timeout = 20; receiveBufferSize = 2000000000;"));
    startReceiving();
    sendToLoopback("still");
    ASSERT_TRUE(waitUntil([this] { return sink->count() >= 1; }));
    stop();
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("The receiveBufferSize could not be set. Current value is: ")),
              1);
    EXPECT_EQ(sink->joined(), "still");
}

TEST_F(UdpReceiver, AStopWithoutTrafficEndsReceptionWithinTheTimeout)
{
    addUdp(QStringLiteral("address = \"127.0.0.1\"; timeout = 1000;"));
    FinishedReasons finished(receiver);
    project->startProject(0);
    // The stop then comes early in a wait of 1000 ms, so the time measured below includes the rest
    // of that wait.
    orvtest::spinEvents(200);
    QElapsedTimer stopping;
    stopping.start();
    project->stopProject(EStopReasons(StopReasonUser));
    ASSERT_TRUE(waitUntil([&] { return finished.count() >= 1; }));
    // Generous against a loaded machine; without the stop it would never end.
    EXPECT_LT(stopping.elapsed(), 1000 + 1000);
    EXPECT_EQ(sink->count(), 0u);
}

TEST_F(UdpReceiver, CannotPauseAndIsNotPaced)
{
    // A station on its own, without a project or settings, is enough, as both answers come from
    // the class itself.
    cUdpReceiver station;
    EXPECT_FALSE(station.supportsPause());
    // Not being paced shows in the "dataRate" parameter, which has to be invalid for this station.
    EXPECT_FALSE(station.getParams().getSubObject(QStringLiteral("dataRate"))->isValid());
}

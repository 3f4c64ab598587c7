// "source/tcp" against a server of the test's own on 127.0.0.1.
#include "receiverSupport.h"

#include "cTcpReceiver.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace receivertest;

namespace {

// The test plays the server: the constructor listens, addTcp() points the station at that port,
// accept() fetches the connection once the project runs, and write() sends over it. The server has
// to listen before addTcp(), which puts its port into the settings.
class TcpReceiver : public ReceiverFixture
{
protected:
    // Port 0 lets the system pick a free one, which addTcp() then asks for.
    TcpReceiver() { EXPECT_TRUE(server.listen(QHostAddress(QHostAddress::LocalHost), 0)); }

    cTcpReceiver* addTcp(const QString& i_params = QStringLiteral("address = \"127.0.0.1\";"))
    {
        return addReceiver<cTcpReceiver>("source/tcp",
                                         QStringLiteral("{port = %1; %2}").arg(server.serverPort()).arg(i_params));
    }
    // The receiver's connection, once it is made.
    std::unique_ptr<QTcpSocket> accept()
    {
        // The event loop may have taken the connection already, which hasPendingConnections()
        // shows; otherwise the server waits for it itself, 10 ms at a time.
        if (!waitUntil([this] { return server.hasPendingConnections() || server.waitForNewConnection(10); }))
            return nullptr;
        // The socket is a child of the server, but the caller may delete it earlier. The tests
        // hold it in a local variable, so it goes before the fixture's server does.
        return std::unique_ptr<QTcpSocket>(server.nextPendingConnection());
    }
    // Returns once the socket has handed all bytes to the system, which does not yet mean that the
    // receiver has read them. Five seconds without progress count as a failure.
    static bool write(QTcpSocket& io_peer, const QByteArray& i_bytes)
    {
        if (io_peer.write(i_bytes) != i_bytes.size())
            return false;
        while (io_peer.bytesToWrite() > 0)
            if (!io_peer.waitForBytesWritten(5000))
                return false;
        return true;
    }

    QTcpServer server;
};

// Random content makes a lost, repeated or swapped piece show up in a comparison of the whole.
QByteArray randomBytes(int i_size)
{
    QByteArray bytes(i_size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(QRandomGenerator::global()->generate());
    return bytes;
}

} // namespace

TEST_F(TcpReceiver, BytesArriveInOrderCompleteAndStampedWithProjectTime)
{
    addTcp();
    project->startProject(0);
    std::unique_ptr<QTcpSocket> peer = accept();
    ASSERT_NE(peer, nullptr);
    QByteArray sent;
    for (int k = 0; k < 8; ++k) {
        // The chunks grow from 1 byte over 300001 to 2100001, 8400008 bytes in all, so small and
        // large transfers are both covered.
        const QByteArray chunk = randomBytes(1 + k * 300000);
        ASSERT_TRUE(write(*peer, chunk));
        sent += chunk;
    }
    // The wait accepts more bytes than were sent, so that a surplus reaches the comparison below
    // and fails there.
    ASSERT_TRUE(waitUntil([&] { return sink->joined().size() >= sent.size(); }));
    // Read after the last byte has arrived and before the stop, so no stamp may lie beyond it.
    const qint64 now = project->getStamp();
    stop();
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of random bytes.
    EXPECT_TRUE(sink->joined() == sent) << sink->joined().size() << " of " << sent.size();
    const std::vector<ByteSink::Seen> seen = sink->seen();
    qint64 previous = 0;
    for (const ByteSink::Seen& s : seen) {
        EXPECT_GE(s.stamp, previous);
        EXPECT_LE(s.stamp, now);
        previous = s.stamp;
    }
    // Every chunk is followed by a finish.
    EXPECT_GE(finishes->count(), seen.size());
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(TcpReceiver, WhileFrozenNothingIsReadAndAfterwardsAllArrivesInBoundedChunks)
{
    auto* station = addTcp();
    project->startProject(0);
    std::unique_ptr<QTcpSocket> peer = accept();
    ASSERT_NE(peer, nullptr);
    // A fast transfer first lets the kernel grow the connection's receive
    // buffer beyond the cap, so that only the cap bounds what one read takes.
    const QByteArray warmUp = randomBytes(int(16 * cTcpReceiver::ReadBufferSize));
    ASSERT_TRUE(write(*peer, warmUp));
    ASSERT_TRUE(waitUntil([&] { return sink->joined().size() >= warmUp.size(); }));
    station->freeze(true);
    // Lets a read that was under way at the freeze deliver its bytes before the buffers are
    // counted.
    orvtest::spinEvents(150);
    const size_t before = sink->seen().size();
    // More than the socket may hold: the rest waits in the kernel and in
    // the peer until the receiver reads again.
    const QByteArray sent = randomBytes(int(6 * cTcpReceiver::ReadBufferSize));
    // The socket keeps what the system does not take yet, so the full size is returned even though
    // the receiver is not reading.
    ASSERT_EQ(peer->write(sent), sent.size());
    // Pushes up to 20 times 10 ms, so the kernel's buffers fill while the station is frozen. The
    // results are ignored, because a full connection makes the wait run out.
    for (int i = 0; i < 20; ++i)
        peer->waitForBytesWritten(10);
    orvtest::spinEvents(200);
    EXPECT_EQ(sink->seen().size(), before);
    station->freeze(false);
    ASSERT_TRUE(waitUntil([&] {
        // The peer may still hold part of the data itself; this moves it on as the receiver makes
        // room.
        peer->waitForBytesWritten(1);
        return sink->joined().size() >= warmUp.size() + sent.size();
    }));
    stop();
    EXPECT_TRUE(sink->joined() == warmUp + sent);
    // The cap holds for each single buffer, those of the warm-up included.
    for (const ByteSink::Seen& s : sink->seen())
        EXPECT_LE(s.bytes.size(), cTcpReceiver::ReadBufferSize);
}

TEST_F(TcpReceiver, ASpecialAddressIsConnectedToAndTheAddressTextIgnored)
{
    // Names under ".invalid" are reserved and do not resolve, so a connection shows that the text
    // was not used.
    addTcp(QStringLiteral("address = \"no-such-host.invalid\"; specialAddress = \"LocalHost\";"));
    project->startProject(0);
    std::unique_ptr<QTcpSocket> peer = accept();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(write(*peer, "hello"));
    ASSERT_TRUE(waitUntil([this] { return sink->joined() == "hello"; }));
    stop();
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(TcpReceiver, AServerThatIsNotThereGivesOneErrorNoBufferAndTheEnd)
{
    // The port is noted before close(), after which the server no longer reports it. With nobody
    // listening there, a connection attempt is refused.
    const quint16 port = server.serverPort();
    server.close();
    struct Row
    {
        const char* name;
        QString params;
        QString error;
    };
    const Row rows[] = {
        {"nobody listens", QStringLiteral("address = \"127.0.0.1\";"), QStringLiteral("Connection refused")},
        {"a special address that is no key", QStringLiteral("specialAddress = \"Everywhere\";"),
         QStringLiteral("rx: \"Everywhere\" is no special address.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        removeReceiver();
        orvtest::TraceCapture lines(orvtest::TraceCapture::DropHeldBack);
        addReceiver<cTcpReceiver>("source/tcp", QStringLiteral("{port = %1; %2}").arg(port).arg(row.params));
        startAndWaitForEnd();
        // A source that never got its connection still ends with the end-of-data reason, as one
        // that ran dry does.
        EXPECT_TRUE(lastReason.testFlag(StopReasonEndOfData));
        ASSERT_EQ(lines.errors().size(), 1) << lines.errors().join('\n').toStdString();
        EXPECT_TRUE(lines.errors().first().contains(row.error)) << lines.errors().first().toStdString();
        EXPECT_EQ(sink->count(), 0u);
        EXPECT_EQ(finishes->count(), 0u);
        ASSERT_TRUE(waitUntil([this] { return !project->isPlaying(); }));
    }
}

TEST_F(TcpReceiver, AServerThatClosesEndsTheSourceOnceWithoutReconnecting)
{
    addTcp();
    // Made before the start, so that an early end is not missed.
    FinishedReasons finished(receiver);
    project->startProject(0);
    std::unique_ptr<QTcpSocket> peer = accept();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(write(*peer, "last words"));
    // The socket sends what is still waiting before it closes, so "last words" goes out ahead of
    // the close.
    peer->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return finished.count() >= 1; }));
    EXPECT_TRUE(finished.first().testFlag(StopReasonEndOfData));
    // What came before the close is delivered.
    ASSERT_TRUE(waitUntil([this] { return sink->joined() == "last words"; }));
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("The remote host closed the connection")), 1)
        << errors().join('\n').toStdString();
    EXPECT_EQ(errors().size(), 1);
    // Listens for another 300 ms: a station that tried again would show up as a new connection.
    EXPECT_FALSE(server.waitForNewConnection(300));
    ASSERT_TRUE(waitUntil([this] { return !project->isPlaying(); }));
}

TEST_F(TcpReceiver, AStopWithoutTrafficEndsReception)
{
    addTcp();
    FinishedReasons finished(receiver);
    project->startProject(0);
    std::unique_ptr<QTcpSocket> peer = accept();
    ASSERT_NE(peer, nullptr);
    // The connection stays idle first, so the stop has to end a reception in which no byte has
    // arrived.
    orvtest::spinEvents(150);
    project->stopProject(EStopReasons(StopReasonUser));
    ASSERT_TRUE(waitUntil([&] { return finished.count() >= 1; }, 2000));
    EXPECT_EQ(sink->count(), 0u);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

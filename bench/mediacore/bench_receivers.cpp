// "source/udp" and "source/tcp" in a started project, their bytes arriving
// at a counting sink, each against a plain Qt socket loop on a thread of
// its own, on the same traffic:
// - UDP: 1400-byte datagrams blasted on 127.0.0.1 for 2 s; datagrams
//   received per second (ratio ours / peer) and the loss of each;
// - TCP: 64 MiB from a local server; the time until the last byte is in
//   (ratio peer / ours);
// - allocator calls per UDP datagram once warm, on every thread, beside the
//   plain loop's (each allocates its datagram's array and frees the last).
#include <cstdlib>

#include "mallocCount.h"
#include "benchMain.h"

#include "cUdpReceiver.h"

#include "basecore/cMapObj.h"
#include "flowcore/cDataSourceStation.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Both the sender's array and the benchmark's label of a datagram rest on this one size, so the
// two receivers get identical traffic.
const int kDatagramSize = 1400;
const auto kBlastTime = std::chrono::seconds(2);
// Given to the station and to the plain socket alike, so that a difference in loss does not come
// from unequal requests for buffer space.
const int kReceiveBuffer = 4 * 1024 * 1024;
const qint64 kTcpBytes = 64LL * 1024 * 1024;

// The counters are atomic because the benchmark reads them while the flow may be delivering on
// another thread. Relaxed order is enough, as they are plain tallies and no other data is read on
// their strength.
class CountingSink : public cStation
{
public:
    std::atomic<qint64> buffers{0};
    std::atomic<qint64> bytes{0};

private:
    void process(cBufferT<QByteArray>* i_buffer)
    {
        buffers.fetch_add(1, std::memory_order_relaxed);
        bytes.fetch_add(i_buffer->getValue().size(), std::memory_order_relaxed);
    }

public:
    // Ties process() to the port "data", which ReceiverFlow addresses as "sink.data" when it
    // creates the channel.
    cPortGroup<QByteArray> group{this, &CountingSink::process, "data"};
};

void processEventsFor(std::chrono::milliseconds i_time)
{
    // Each pass handles what is pending and returns at once if there is nothing, so this keeps the
    // calling thread busy until the deadline instead of sleeping.
    const Clock::time_point end = Clock::now() + i_time;
    while (Clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A project with one receiver and the counting sink behind it, made the
// current project while it lives.
class ReceiverFlow
{
public:
    ReceiverFlow(const char* i_type, const QString& i_params) : m_project(new cProject(QStringLiteral("bench")))
    {
        // The static makes the registration happen once per process, although each benchmark
        // builds its own ReceiverFlow. It must come before addStation asks for the type by name.
        static const bool registered = cStation::registercStation(QStringLiteral("mediacoreBench/countingSink"),
                                                                  [] { return new CountingSink(); });
        (void)registered;
        // A use of the library, so that it is loaded and its stations registered.
        benchmark::DoNotOptimize(cUdpReceiver::staticMetaObject.className());
        m_previous = cProjectManager::instance().setProject(m_project);
        cMapObj params;
        params.readString(i_params);
        m_source = dynamic_cast<cDataSourceStation*>(
            m_project->addStation(QLatin1String(i_type), QStringLiteral("rx"), &params));
        const cMapObj none;
        sink = dynamic_cast<CountingSink*>(
            m_project->addStation(QStringLiteral("mediacoreBench/countingSink"), QStringLiteral("sink"), &none));
        // Both stations must exist by now, since the channel is named after them: "rx" and "sink"
        // are the names given to addStation above.
        m_project->createChannel(QStringLiteral("rx.data"), QStringLiteral("sink.data"));
    }
    ~ReceiverFlow()
    {
        // The order matters: playback has to end before the project goes, and the manager must be
        // given its former project back before this one is deleted.
        stop();
        cProjectManager::instance().setProject(m_previous);
        delete m_project;
    }
    // With i_settle, waits until the source has surely bound its socket.
    void start(bool i_settle)
    {
        m_project->startProject(0);
        if (i_settle)
            processEventsFor(std::chrono::milliseconds(200));
    }
    void stop()
    {
        // Makes a second call harmless, so the destructor can call stop() whether or not the flow
        // was started or has already ended.
        if (!m_project->isPlaying())
            return;
        m_project->stopProject(EStopReasons(StopReasonUser));
        // Stopping may need the event loop of this thread, so events are handled until the project
        // reports that it no longer plays.
        while (m_project->isPlaying())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    CountingSink* sink = nullptr;

private:
    cProject* m_project;
    cProject* m_previous = nullptr;
    cDataSourceStation* m_source = nullptr;
};

// A free UDP port on 127.0.0.1.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    // Port 0 lets the system choose a free one. The probe closes on return, which releases the
    // number for the receiver that binds it next.
    probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.localPort();
}

// Sends 1400-byte datagrams to 127.0.0.1:i_port through a plain socket, as
// fast as it goes or every i_gap, for i_time; the number sent.
qint64 blast(quint16 i_port, std::chrono::nanoseconds i_time, std::chrono::nanoseconds i_gap = {})
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(i_port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    char datagram[kDatagramSize] = {};
    qint64 sent = 0;
    const Clock::time_point end = Clock::now() + i_time;
    Clock::time_point next = Clock::now();
    while (Clock::now() < end) {
        // Only datagrams the system accepted are counted, so the loss worked out from this number
        // is what went missing after the send.
        if (::sendto(fd, datagram, sizeof(datagram), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) > 0)
            ++sent;
        if (i_gap.count() > 0) {
            // The next moment is reckoned from the previous one and not from the present, so
            // delays do not add up. With a gap of 200 us, waking 150 us late shortens the next
            // wait to about 50 us.
            next += i_gap;
            std::this_thread::sleep_until(next);
        }
    }
    ::close(fd);
    return sent;
}

// The plain loop: a bound socket read datagram by datagram on its own thread.
class PlainUdpReceiver
{
public:
    // Runs the whole life of the socket inside the thread, since a QUdpSocket has to be used on
    // the thread that created it. The constructor returns only after m_ready is set, so a sender
    // started afterwards finds the port bound.
    explicit PlainUdpReceiver(quint16 i_port)
        : m_thread([this, i_port] {
              QUdpSocket socket;
              socket.bind(QHostAddress(QHostAddress::LocalHost), i_port, QAbstractSocket::ShareAddress);
              socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBuffer);
              m_ready.store(true);
              while (!m_stop.load()) {
                  // The 100 ms limit lets the loop look at m_stop even when no traffic comes; the
                  // join in the destructor waits about that long at worst on an idle socket.
                  if (!socket.waitForReadyRead(100))
                      continue;
                  const qint64 size = socket.pendingDatagramSize();
                  if (size <= 0)
                      continue;
                  // A fresh array for each datagram gives the allocation and the free that the
                  // allocation benchmark counts for this side. Leaving it uninitialised saves a
                  // fill that readDatagram would overwrite.
                  QByteArray bytes(int(size), Qt::Uninitialized);
                  if (socket.readDatagram(bytes.data(), size) > 0)
                      received.fetch_add(1, std::memory_order_relaxed);
              }
          })
    {
        while (!m_ready.load())
            std::this_thread::yield();
    }
    ~PlainUdpReceiver()
    {
        // The flag must be set before the join, as it is what ends the thread's loop.
        m_stop.store(true);
        m_thread.join();
    }

    std::atomic<qint64> received{0};

private:
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_stop{false};
    // Declared last so that the counter and both flags are initialised before the thread starts to
    // use them.
    std::thread m_thread;
};

QString udpParams(quint16 i_port)
{
    return QStringLiteral("{port = %1; address = \"127.0.0.1\"; receiveBufferSize = %2;}").arg(i_port).arg(kReceiveBuffer);
}

void BM_UdpReceiveRate(benchmark::State& state)
{
    // These are assigned and not summed in the loop, so they hold the last iteration's values; the
    // benchmark is registered with a single iteration.
    double ours = 0, peer = 0, oursLoss = 0, peerLoss = 0;
    const double seconds = std::chrono::duration<double>(kBlastTime).count();
    for (auto _ : state) {
        {
            // The inner block destroys the flow before the plain receiver starts, so the two sides
            // never compete for the processor or a port.
            const quint16 port = freeUdpPort();
            ReceiverFlow flow("source/udp", udpParams(port));
            flow.start(true);
            const qint64 sent = blast(port, kBlastTime);
            // The last cluster's buffers reach the sink with its finish.
            processEventsFor(std::chrono::milliseconds(300));
            const qint64 received = flow.sink->buffers.load();
            ours = double(received) / seconds;
            // With 1,000,000 sent and 900,000 received the loss is 0.1, and the rate above is
            // 450,000 per second. The rate divides by the 2 s of sending, without the 300 ms
            // allowed for the rest to arrive.
            oursLoss = 1.0 - double(received) / double(sent);
        }
        {
            const quint16 port = freeUdpPort();
            PlainUdpReceiver plain(port);
            const qint64 sent = blast(port, kBlastTime);
            // A plain sleep is enough here, because this receiver reads on its own thread and
            // needs no events from this one.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            peer = double(plain.received.load()) / seconds;
            peerLoss = 1.0 - double(plain.received.load()) / double(sent);
        }
    }
    state.SetLabel("vs a plain QUdpSocket loop on its own thread");
    state.counters["datagrams_per_s"] = ours;
    state.counters["peer_datagrams_per_s"] = peer;
    state.counters["loss"] = oursLoss;
    state.counters["peer_loss"] = peerLoss;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0.0;
}
BENCHMARK(BM_UdpReceiveRate)->Iterations(1)->Unit(benchmark::kMillisecond);

// Writes 64 MiB to the first connection of a server on its own thread, then
// closes it.
class TcpSender
{
public:
    TcpSender()
        : m_thread([this] {
              QTcpServer server;
              server.listen(QHostAddress(QHostAddress::LocalHost), 0);
              // The port is published after listen(), and the constructor waits for it to be
              // non-zero, so a caller can connect as soon as the object exists.
              port.store(server.serverPort());
              if (!server.waitForNewConnection(10000))
                  return;
              QTcpSocket* peer = server.nextPendingConnection();
              // The time is stored as a bare tick count so that it fits an atomic integer;
              // acceptedAt() turns it back into a time point.
              accepted.store(Clock::now().time_since_epoch().count());
              const QByteArray chunk(1024 * 1024, 'x');
              for (qint64 written = 0; written < kTcpBytes; written += chunk.size()) {
                  peer->write(chunk);
                  // Keeps at most 4 MiB queued in the socket instead of all 64. The thread runs no
                  // event loop, so the waiting call is also what pushes the bytes out.
                  while (peer->bytesToWrite() > 4 * chunk.size())
                      peer->waitForBytesWritten(1000);
              }
              // Sends what is still queued after the last chunk. The loop also ends when a wait of
              // one second fails, so a receiver that has gone away does not hold the thread for
              // ever.
              while (peer->bytesToWrite() > 0 && peer->waitForBytesWritten(1000)) {
              }
              peer->disconnectFromHost();
              // The connection may already have closed within the call above, and waiting is only
              // valid while it has not.
              if (peer->state() != QAbstractSocket::UnconnectedState)
                  peer->waitForDisconnected(5000);
              delete peer;
          })
    {
        while (port.load() == 0)
            std::this_thread::yield();
    }
    ~TcpSender() { m_thread.join(); }
    // Meaningful only once a connection has been accepted; before that the tick count is zero.
    // Both callers ask after the bytes have come in.
    Clock::time_point acceptedAt() const { return Clock::time_point(Clock::duration(accepted.load())); }

    std::atomic<quint16> port{0};
    std::atomic<Clock::rep> accepted{0};

private:
    std::thread m_thread;
};

void BM_TcpThroughput(benchmark::State& state)
{
    double oursS = 0, peerS = 0;
    for (auto _ : state) {
        {
            // Declared before the flow and so destroyed after it: the receiving side is taken down
            // first, then the sender's thread is joined.
            TcpSender sender;
            ReceiverFlow flow("source/tcp",
                              QStringLiteral("{port = %1; address = \"127.0.0.1\";}").arg(sender.port.load()));
            // No settling time, because the clock runs from the accepted connection and a fixed
            // 200 ms wait would be counted as transfer time.
            flow.start(false);
            // Without spinning: the peer's waiting thread takes no core either.
            while (flow.sink->bytes.load() < kTcpBytes) {
                QCoreApplication::processEvents();
                // The sleep means the end is noticed up to about 200 us late, which is small
                // beside the time for 64 MiB.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            oursS = std::chrono::duration<double>(Clock::now() - sender.acceptedAt()).count();
        }
        {
            TcpSender sender;
            std::atomic<qint64> received{0};
            Clock::time_point done;
            std::thread plain([&] {
                QTcpSocket socket;
                socket.setReadBufferSize(4 * 1024 * 1024);
                socket.connectToHost(QHostAddress(QHostAddress::LocalHost), sender.port.load(), QIODevice::ReadOnly);
                socket.waitForConnected(5000);
                // Ends when every byte is in or the connection is gone, so an early close does not
                // leave the loop waiting.
                while (received.load() < kTcpBytes && socket.state() == QAbstractSocket::ConnectedState) {
                    if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(100))
                        received.fetch_add(socket.readAll().size());
                }
                // Takes bytes that were still buffered when the state changed and ended the loop;
                // after a complete transfer it adds nothing.
                received.fetch_add(socket.readAll().size());
                done = Clock::now();
            });
            // The join orders the thread's write of the finishing time before the read of it
            // below.
            plain.join();
            peerS = std::chrono::duration<double>(done - sender.acceptedAt()).count();
        }
    }
    state.SetLabel("vs a plain QTcpSocket read loop on its own thread");
    // The 64.0 is kTcpBytes in MiB and has to change along with it. In 0.05 s that gives 1280
    // MiB/s.
    state.counters["MiB_per_s"] = 64.0 / oursS;
    state.counters["peer_MiB_per_s"] = 64.0 / peerS;
    // These are times, so the peer's goes on top and a value above 1 means the station was
    // quicker: 0.04 s against 0.05 s gives 0.8.
    state.counters["ratio"] = oursS > 0 ? peerS / oursS : 0.0;
}
BENCHMARK(BM_TcpThroughput)->Iterations(1)->Unit(benchmark::kMillisecond);

// Datagrams at a pace the receiver keeps up with: no loss, no time-outs.
const auto kPacedGap = std::chrono::microseconds(200);
// At one datagram every 200 us this is about 2,500 datagrams before counting, and the second below
// about 5,000 counted ones.
const auto kWarmTime = std::chrono::milliseconds(500);
const auto kCountedTime = std::chrono::milliseconds(1000);

void BM_UdpAllocationsPerDatagram(benchmark::State& state)
{
    double ours = 0, peer = 0;
    for (auto _ : state) {
        {
            const quint16 port = freeUdpPort();
            ReceiverFlow flow("source/udp", udpParams(port));
            flow.start(true);
            blast(port, kWarmTime, kPacedGap);
            // Set up after the warm-up, so buffers and queues that grow on first use are not
            // charged to the counted datagrams.
            orvtest::AllThreadsCount count({});
            const qint64 before = flow.sink->buffers.load();
            count.start();
            // The sender shares the process and is counted too, but its loop sends one array from
            // the stack and so adds no allocator calls of its own.
            blast(port, kCountedTime, kPacedGap);
            count.stop();
            const qint64 received = flow.sink->buffers.load() - before;
            // Calls per datagram received, not sent: 10,000 calls over 5,000 datagrams give 2.
            // With nothing received the result is 0 instead of a division by zero.
            ours = received > 0 ? double(count.counted()) / double(received) : 0.0;
        }
        {
            const quint16 port = freeUdpPort();
            PlainUdpReceiver plain(port);
            blast(port, kWarmTime, kPacedGap);
            orvtest::AllThreadsCount count({});
            const qint64 before = plain.received.load();
            count.start();
            blast(port, kCountedTime, kPacedGap);
            count.stop();
            const qint64 received = plain.received.load() - before;
            peer = received > 0 ? double(count.counted()) / double(received) : 0.0;
        }
    }
    state.SetLabel("allocator calls (allocations and frees), every thread");
    state.counters["calls_per_datagram"] = ours;
    state.counters["peer_calls_per_datagram"] = peer;
}
BENCHMARK(BM_UdpAllocationsPerDatagram)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

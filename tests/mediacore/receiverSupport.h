#pragma once
// What the receiver tests share: a sink that keeps every byte array with its
// stamp, a log of the finish stamps a port sends, and a project fixture
// with one receiver connected to the sink.

#include "playerSupport.h"

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cOPortBase.h"

#include <QHostAddress>
#include <QObject>
#include <QList>
#include <QUdpSocket>

#include <mutex>
#include <vector>

namespace receivertest {

using playertest::ProjectFixture;
using orvtest::waitUntil;

class ByteSink : public cStation
{
public:
    struct Seen
    {
        qint64 stamp;
        QByteArray bytes;
    };
    std::vector<Seen> seen() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    size_t count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen.size();
    }
    QByteArray joined() const
    {
        QByteArray all;
        for (const Seen& s : seen())
            all += s.bytes;
        return all;
    }

private:
    void process(cBufferT<QByteArray>* i_buffer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back({i_buffer->getStamp().getStamp(), i_buffer->getValue()});
    }
    mutable std::mutex m_mutex;
    std::vector<Seen> m_seen;

public:
    cPortGroup<QByteArray> group{this, &ByteSink::process, "data"};
};

// The finish stamps of one output port, in the order sent.
class FinishLog
{
public:
    explicit FinishLog(cOPortBase* i_port) : m_port(i_port)
    {
        QObject::connect(
            i_port, &cOPortBase::aboutToFinish, &m_context,
            [this] {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_stamps.push_back(m_port->getLastSentFinishStamp());
            },
            Qt::DirectConnection);
    }
    std::vector<qint64> stamps() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stamps;
    }
    size_t count() const { return stamps().size(); }

private:
    cOPortBase* m_port;
    QObject m_context;
    mutable std::mutex m_mutex;
    std::vector<qint64> m_stamps;
};

inline void registerByteSink()
{
    static const bool done =
        cStation::registercStation(QStringLiteral("mediacoreTest/byteSink"), [] { return new ByteSink(); });
    (void)done;
}

// A UDP port on 127.0.0.1 that was free a moment ago.
inline quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.localPort();
}

// The stop reasons of a source's finished signals, gathered on the test's
// thread: the source's own thread emits them, where a QSignalSpy would
// append while the test reads.
class FinishedReasons : public QObject
{
public:
    explicit FinishedReasons(cDataSourceStation* i_source)
    {
        connect(
            i_source, &cDataSourceStation::finished, this,
            [this](EStopReasons i_reason) { m_reasons.append(i_reason); }, Qt::QueuedConnection);
    }
    int count() const { return m_reasons.size(); }
    EStopReasons first() const { return m_reasons.value(0); }

private:
    QList<EStopReasons> m_reasons;
};

// One receiver of type i_type named "rx", its "data" connected to a sink.
class ReceiverFixture : public ProjectFixture
{
protected:
    ReceiverFixture() { registerByteSink(); }

    template <typename Station>
    Station* addReceiver(const char* i_type, const QString& i_params, bool i_connected = true)
    {
        auto* station = dynamic_cast<Station*>(add(QLatin1String(i_type), QStringLiteral("rx"), i_params));
        EXPECT_NE(station, nullptr);
        if (!station)
            return nullptr;
        receiver = station;
        finishes.reset(new FinishLog(station->getOutport(QStringLiteral("data"))));
        if (i_connected) {
            sink = dynamic_cast<ByteSink*>(add(QStringLiteral("mediacoreTest/byteSink"), QStringLiteral("sink")));
            EXPECT_NE(project->createChannel(QStringLiteral("rx.data"), QStringLiteral("sink.data")), nullptr);
        }
        return station;
    }
    // Removes the receiver and its sink, for the next row of a table.
    void removeReceiver()
    {
        finishes.reset();
        for (const char* name : {"rx", "sink"})
            if (cDfpNode* node = project->findNode(QLatin1String(name)))
                project->removeChild(node);
        receiver = nullptr;
        sink = nullptr;
    }
    // Starts the project and waits until the receiver's thread has ended.
    void startAndWaitForEnd(int i_cycles = 0, int i_limitMs = 20000)
    {
        FinishedReasons finished(receiver);
        project->startProject(i_cycles);
        ASSERT_TRUE(waitUntil([&] { return finished.count() >= 1; }, i_limitMs));
        lastReason = finished.first();
    }
    void stop()
    {
        project->stopProject(EStopReasons(StopReasonUser));
        ASSERT_TRUE(waitUntil([this] { return !project->isPlaying(); }));
    }
    QStringList errors() const { return trace.errors(); }

    cDataSourceStation* receiver = nullptr;
    ByteSink* sink = nullptr;
    std::unique_ptr<FinishLog> finishes;
    EStopReasons lastReason;
};

} // namespace receivertest

// The signals an output port emits per sent buffer reach exactly the slots
// connected when the buffer is sent, on the port itself and on the export
// that carries it out of its graph, however the connections come and go.
#include "test_port_support.h"

#include "flowcore/cExport.h"

#include <gtest/gtest.h>

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

// A port inside a graph, its export, and an input port outside fed by both.
struct SignalWorld
{
    SignalWorld()
    {
        PortTestGraph& inner = world.graph(QStringLiteral("h"));
        PortTestNode& node = world.node(QStringLiteral("src"), &inner);
        out = &world.out<double>(node, QStringLiteral("out"));
        border = &world.adopt(new cExport<double>(out, &inner, QStringLiteral("exp")));
        cIPort<double>& in = world.in<double>(world.node(QStringLiteral("sink")), QStringLiteral("in"));
        collector.attach(in);
        world.connect(*border, in);
        world.prepare();
        out->resetReceiver();
    }
    void send()
    {
        stamp += 10;
        out->send(double(stamp), cBufferStamp(stamp));
        out->sendFinish(cBufferStamp(stamp));
    }

    PortWorld world;
    cOPort<double>* out = nullptr;
    cOPortBase* border = nullptr;
    PortCollector<double> collector;
    qint64 stamp = 0;
};

struct Counts
{
    int sent = 0;
    int texts = 0;
    int borderSent = 0;
};

// A receiver connected in the string form.
class Listener : public QObject
{
    Q_OBJECT
public:
    explicit Listener(int& io_count) : m_count(io_count) {}
public slots:
    void hear() { ++m_count; }

private:
    int& m_count;
};

TEST(OutputPortSignals, EachSendReachesTheSlotsConnectedAtThatMoment)
{
    SignalWorld w;
    Counts counts;
    auto context = std::make_unique<QObject>();
    Listener listener(counts.sent);
    QMetaObject::Connection plain;
    struct Step
    {
        const char* name;
        std::function<void()> change;
        Counts expected; // after one more send
    };
    const Step steps[] = {
        {"nothing connected", [] {}, {0, 0, 0}},
        {"a slot on the port",
         [&] { plain = QObject::connect(w.out, qOverload<>(&cOPortBase::dataSent), [&] { ++counts.sent; }); },
         {1, 0, 0}},
        {"a text slot, audit off",
         [&] {
             QObject::connect(w.out, qOverload<const QString&>(&cOPortBase::dataSent), context.get(),
                              [&](const QString&) { ++counts.texts; });
         },
         {2, 0, 0}},
        {"audit on", [&] { w.out->enableAudit(true); }, {3, 1, 0}},
        {"the port's plain slot disconnected", [&] { QObject::disconnect(plain); }, {3, 2, 0}},
        {"a slot on the export",
         [&] {
             QObject::connect(w.border, qOverload<>(&cOPortBase::dataSent), context.get(),
                              [&] { ++counts.borderSent; });
         },
         {3, 3, 1}},
        {"a slot in the string form", [&] { QObject::connect(w.out, SIGNAL(dataSent()), &listener, SLOT(hear())); },
         {4, 4, 2}},
        {"every signal of the port to that slot's object disconnected at once",
         [&] { QObject::disconnect(w.out, nullptr, &listener, nullptr); }, {4, 5, 3}},
        {"the other receiver destroyed", [&] { context.reset(); }, {4, 5, 3}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        w.send();
        EXPECT_EQ(counts.sent, step.expected.sent);
        EXPECT_EQ(counts.texts, step.expected.texts);
        EXPECT_EQ(counts.borderSent, step.expected.borderSent);
    }
    EXPECT_EQ(w.collector.items.size(), int(std::size(steps)));
}

// A view connects and disconnects from the user's thread while a producer
// sends from its own: every buffer sent after the connect returned is heard,
// none sent after the disconnect returned.
TEST(OutputPortSignals, AConnectOrDisconnectWhileSendingIsHonouredFromTheNextBuffer)
{
    SignalWorld w;
    std::atomic<long> done{0};
    std::atomic<long> heard{0};
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        while (!stop.load()) {
            w.send();
            done.fetch_add(1);
        }
    });
    const auto waitFor = [&](long i_sends) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (done.load() < i_sends && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    };
    waitFor(100);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        heard.store(0);
        const QMetaObject::Connection connection =
            QObject::connect(w.out, qOverload<>(&cOPortBase::dataSent), [&] { heard.fetch_add(1); });
        // A send under way while the connect returned may or may not be heard.
        const long connected = done.load() + 1;
        waitFor(connected + 50);
        // Every one of these was sent before the disconnect began.
        const long sentBefore = done.load();
        QObject::disconnect(connection);
        const long heardThen = heard.load();
        const long disconnected = done.load();
        EXPECT_GE(heardThen, sentBefore - connected);
        waitFor(disconnected + 50);
        // At most the send under way while the disconnect returned.
        EXPECT_LE(heard.load(), heardThen + 1);
    }
    stop.store(true);
    producer.join();
}

} // namespace

#include "test_oport_signals.moc"

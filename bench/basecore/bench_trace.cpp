// Cost of one trace line (three pieces and the end): on a disabled channel,
// on an enabled one, and on one enabled channel shared by eight threads.
// Each runs against a peer in the same program: a plain std::mutex guarding
// a QString that the same text is appended to. After the runs the ratio of
// each benchmark to its peer is printed.
//
// A receiver is connected, so lines are delivered rather than queued, and
// the debug echo goes to a handler that drops it, so the terminal does not
// set the pace.
#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include "benchMain.h"

#include <benchmark/benchmark.h>

#include <QObject>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

std::atomic<qint64> s_received(0);

void traceLine(cTracer& tracer, int i)
{
    tracer << "value " << i << QStringLiteral(" done");
    tracer.endMessage(__FILE__, __LINE__);
}

// The peer: the same pieces appended under a plain mutex to one text, which
// is emptied now and then so that it stays in the cache.
class cPeerLog
{
public:
    void line(int i)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text += QLatin1String("value ");
        m_text += QString::number(i);
        m_text += QStringLiteral(" done");
        m_text += QLatin1Char('\n');
        if (m_text.size() > 64 * 1024)
            m_text.resize(0);
    }

private:
    std::mutex m_mutex;
    QString m_text;
};

cTracer& disabledChannel()
{
    static cTracer tracer(QColor(Qt::black), QStringLiteral("Bench/Disabled"), false);
    return tracer;
}

cTracer& enabledChannel()
{
    static cTracer tracer(QColor(Qt::black), QStringLiteral("Bench/Enabled"), true);
    return tracer;
}

cTracer& sharedChannel()
{
    static cTracer tracer(QColor(Qt::black), QStringLiteral("Bench/Shared"), true);
    return tracer;
}

void BM_Trace_Disabled(benchmark::State& state)
{
    cTracer& tracer = disabledChannel();
    int i = 0;
    for (auto _ : state)
        traceLine(tracer, ++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Trace_Disabled);

void BM_Peer_Disabled(benchmark::State& state)
{
    // What a disabled channel is measured against: the least a line costs
    // that is written at all.
    static cPeerLog log;
    int i = 0;
    for (auto _ : state)
        log.line(++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Peer_Disabled);

void BM_Trace_Enabled(benchmark::State& state)
{
    cTracer& tracer = enabledChannel();
    int i = 0;
    for (auto _ : state)
        traceLine(tracer, ++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Trace_Enabled);

void BM_Peer_Enabled(benchmark::State& state)
{
    static cPeerLog log;
    int i = 0;
    for (auto _ : state)
        log.line(++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Peer_Enabled);

void BM_Trace_Contended(benchmark::State& state)
{
    cTracer& tracer = sharedChannel();
    int i = 0;
    for (auto _ : state)
        traceLine(tracer, ++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Trace_Contended)->Threads(8)->UseRealTime();

void BM_Peer_Contended(benchmark::State& state)
{
    static cPeerLog log;
    int i = 0;
    for (auto _ : state)
        log.line(++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Peer_Contended)->Threads(8)->UseRealTime();

// The time stamp of a line against Qt's own local time, which looks the time
// zone up on every call.
void BM_LineTime(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(cTracerManager::Info::now());
}
BENCHMARK(BM_LineTime);

void BM_QtCurrentDateTime(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QDateTime::currentDateTime());
}
BENCHMARK(BM_QtCurrentDateTime);

// Console output plus, at the end, each benchmark's time per line relative
// to its peer.
void printRatios(const orvbench::RunTimes& times)
{
    std::printf("\nTime relative to the peer (below 1: ours is faster)\n");
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_Trace_Disabled", "BM_Peer_Disabled"},
        {"BM_Trace_Enabled", "BM_Peer_Enabled"},
        {"BM_Trace_Contended/real_time/threads:8", "BM_Peer_Contended/real_time/threads:8"},
        {"BM_LineTime", "BM_QtCurrentDateTime"},
    };
    for (const auto& [ours, peer] : pairs) {
        const auto a = times.find(ours);
        const auto b = times.find(peer);
        if (a != times.end() && b != times.end() && b->second > 0)
            std::printf("  %-40s vs %-40s %7.3f\n", ours, peer, a->second / b->second);
    }
}

// The receiver and the dropping handler live for the runs; the count of
// lines delivered is printed after them.
QtMessageHandler s_previousHandler = nullptr;
QObject* s_context = nullptr;

const bool s_reporter = orvbench::useRatioReporter(printRatios);
const bool s_around = orvbench::aroundRuns(
    [] {
        s_previousHandler = qInstallMessageHandler(dropMessages);
        s_context = new QObject;
        QObject::connect(&cTracerManager::instance(), &cTracerManager::newText, s_context,
                         [](const cTracerManager::Info&) { s_received.fetch_add(1, std::memory_order_relaxed); },
                         Qt::DirectConnection);
    },
    [] {
        delete s_context;
        s_context = nullptr;
        qInstallMessageHandler(s_previousHandler);
        std::printf("lines delivered: %lld\n", static_cast<long long>(s_received.load()));
    });

} // namespace

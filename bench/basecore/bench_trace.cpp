// Cost of one trace line (three pieces and the end) on a disabled and on an
// enabled channel. The enabled case has a receiver connected, so lines are
// delivered rather than queued, and the debug echo goes to a handler that
// drops it, so the terminal does not set the pace.
#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include <benchmark/benchmark.h>

#include <QObject>

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void traceLine(cTracer& tracer, int i)
{
    tracer << "value " << i << QStringLiteral(" done");
    tracer.endMessage(__FILE__, __LINE__);
}

void BM_TraceDisabled(benchmark::State& state)
{
    cTracer tracer(QColor(Qt::black), QStringLiteral("Bench/Disabled"), false);
    int i = 0;
    for (auto _ : state)
        traceLine(tracer, ++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TraceDisabled);

void BM_TraceEnabled(benchmark::State& state)
{
    const QtMessageHandler previous = qInstallMessageHandler(dropMessages);
    cTracer tracer(QColor(Qt::black), QStringLiteral("Bench/Enabled"), true);
    qint64 received = 0;
    QObject context;
    QObject::connect(&cTracerManager::instance(), &cTracerManager::newText, &context,
                     [&received](const cTracerManager::Info&) { ++received; }, Qt::DirectConnection);
    int i = 0;
    for (auto _ : state)
        traceLine(tracer, ++i);
    benchmark::DoNotOptimize(received);
    state.SetItemsProcessed(state.iterations());
    qInstallMessageHandler(previous);
}
BENCHMARK(BM_TraceEnabled);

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

} // namespace

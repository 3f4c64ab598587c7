// Attribute-text parsing: throughput on a large generated configuration
// and the latency of reading a small block.

#include "basecore/cMapObj.h"
#include "basecore/cObjType.h"

#include <QCoreApplication>
#include <QString>

#include <benchmark/benchmark.h>

namespace {

// About `bytes` of configuration text and the number of nodes it holds.
QString makeConfiguration(int bytes, qint64& nodes)
{
    QString text;
    text.reserve(bytes + 4096);
    text += "{\n";
    nodes = 1;
    int section = 0;
    while (text.size() < bytes) {
        text += QStringLiteral("  section%1 =\n  {\n").arg(section);
        text += QStringLiteral("    // generated block %1\n").arg(section);
        text += QStringLiteral("    name = \"station %1\";\n").arg(section);
        text += QStringLiteral("    enabled = true;\n    rate = %1.5f;\n    gain = %2e-3;\n").arg(section).arg(section);
        text += QStringLiteral("    count = %1; mask = 0x%2; id = %3u;\n").arg(-section).arg(section, 0, 16).arg(section);
        text += QStringLiteral("    list = [1, 2, 3, 4, 5, 6, 7, 8];\n");
        text += QStringLiteral("    sub/path/value = sint32(%1);\n  };\n").arg(section);
        nodes += 1 + 7 + 1 + 8 + 3;
        ++section;
    }
    text += "}\n";
    return text;
}

void BM_ParseLargeConfiguration(benchmark::State& state)
{
    qint64 nodes = 0;
    const QString text = makeConfiguration(10 * 1024 * 1024, nodes);
    for (auto _ : state) {
        cMapObj root;
        const bool ok = root.readString(text);
        benchmark::DoNotOptimize(ok);
        if (!ok)
            state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["nodes/s"] = benchmark::Counter(double(nodes * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseLargeConfiguration)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadSmallBlock(benchmark::State& state)
{
    const QString text = QStringLiteral("{ x = 1; y = 2.5; name = \"abcdef\"; on = true; n=7; }");
    for (auto _ : state) {
        cMapObj root;
        benchmark::DoNotOptimize(root.readString(text));
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadSmallBlock)->Unit(benchmark::kMicrosecond);

} // namespace

// Building a graph: stations added by type name, unnamed (every insert
// walks the children for each candidate name "box", "box#1", ...) and named
// with a channel by name from each station to the next; against inserting
// the same names into a QHash<QString, int> in the same run. The counters
// give the peer's time per build and the ratio peer time / our time.
#include "flowcore/cGraph.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cStation.h"

#include "benchMain.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>

namespace {

const QString kType = QStringLiteral("bench/graph/box");

// A station with one input and one output.
class BenchStation : public cStation
{
public:

    cIPort<double> in{this, QStringLiteral("in")};
    cOPort<double> out{this, QStringLiteral("out"), 0};
};

const bool s_registered =
    cStation::registercStation(kType, [] { return static_cast<cStation*>(new BenchStation); });

// The names the graph gives the unnamed stations, in order.
QStringList unnamedNames(int i_count)
{
    QStringList names{QStringLiteral("box")};
    for (int i = 1; i < i_count; ++i)
        names.append(QStringLiteral("box#%1").arg(i));
    return names;
}

QStringList stationNames(int i_count)
{
    QStringList names;
    for (int i = 0; i < i_count; ++i)
        names.append(QStringLiteral("s%1").arg(i));
    return names;
}

void clear(cGraph& io_graph)
{
    while (io_graph.getNumChildren() > 0)
        io_graph.removeChild(*io_graph.childBegin());
}

// Times each build alone (the teardown is left out), then the peer on the
// same names as many times.
template <typename Build>
void runAgainstHash(benchmark::State& state, const QStringList& i_names, Build i_build)
{
    using Clock = std::chrono::steady_clock;
    cGraph root(nullptr, QStringLiteral("root"));
    root.setEnabled(true);
    double ourSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        i_build(root);
        ourSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        if (root.getNumChildren() != unsigned(i_names.size()))
            state.SkipWithError("the graph did not get every station");
        clear(root);
        state.ResumeTiming();
    }
    const double iterations = double(state.iterations());

    // The peer is far quicker: it runs often enough for a steady figure.
    const benchmark::IterationCount peerRuns = std::max<benchmark::IterationCount>(state.iterations(), 200);
    const Clock::time_point peerStart = Clock::now();
    for (benchmark::IterationCount i = 0; i < peerRuns; ++i) {
        QHash<QString, int> hash;
        for (int n = 0; n < i_names.size(); ++n)
            hash.insert(i_names[n], n);
        benchmark::DoNotOptimize(hash.size());
    }
    const double peerSeconds = std::chrono::duration<double>(Clock::now() - peerStart).count() / double(peerRuns);
    ourSeconds /= iterations;

    state.SetLabel("vs QHash<QString, int> insert");
    state.counters["stations"] = double(i_names.size());
    state.counters["peer_us"] = peerSeconds * 1e6;
    state.counters["ratio"] = ourSeconds > 0 ? peerSeconds / ourSeconds : 0;
}

void BM_Graph_AddUnnamed(benchmark::State& state)
{
    const int count = int(state.range(0));
    runAgainstHash(state, unnamedNames(count), [count](cGraph& root) {
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(root.addStation(kType));
    });
}
BENCHMARK(BM_Graph_AddUnnamed)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Graph_AddNamedWithChannels(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QStringList names = stationNames(count);
    QStringList outs;
    QStringList ins;
    for (int i = 0; i + 1 < count; ++i) {
        outs.append(names[i] + QStringLiteral(".out"));
        ins.append(names[i + 1] + QStringLiteral(".in"));
    }
    runAgainstHash(state, names, [&](cGraph& root) {
        for (const QString& name : names)
            benchmark::DoNotOptimize(root.addStation(kType, name));
        for (int i = 0; i < outs.size(); ++i)
            benchmark::DoNotOptimize(root.createChannel(outs[i], ins[i]));
        if (root.getNumChannel() != unsigned(outs.size()))
            state.SkipWithError("a channel was refused");
    });
}
BENCHMARK(BM_Graph_AddNamedWithChannels)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

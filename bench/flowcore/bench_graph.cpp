// Building a graph: stations added by type name, unnamed (names "box",
// "box#1", ...) and named with a channel by name from each station to the
// next; against inserting the same names into a QHash<QString, int> in the
// same run. The counters give the peer's time per build and the ratio peer
// time / our time. A build inside a project, with the port lists rebuilt
// afterwards, of 1,000 and of 4,000 stations gives the time per station of
// each and their ratio (1.0: linear). Taking a chain of 8,000 stations
// apart, by deleting its graph or channel by channel, against the same
// teardown of 2,000 gives the ratio of the times per channel.
#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include "basecore/cDataValObj.h"
#include "basecore/cReg.h"

#include "benchMain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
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

// A chain of stations with a channel from each to the next, in a graph of
// its own.
cGraph* chainGraph(int i_count)
{
    auto* graph = new cGraph(nullptr, QStringLiteral("root"));
    graph->setEnabled(true);
    BenchStation* previous = nullptr;
    for (int i = 0; i < i_count; ++i) {
        auto* box = static_cast<BenchStation*>(graph->addStation(kType));
        if (previous)
            graph->createChannel(&previous->out, &box->in);
        previous = box;
    }
    return graph;
}

// Seconds per channel of taking a chain of i_count stations apart: by
// deleting the graph, or by removing its channels one after another in the
// order they were made while the stations stay. The quickest of i_runs
// teardowns counts, so that a loaded machine disturbs the figure less.
double teardownPerChannel(int i_count, bool i_channelsOnly, int i_runs, benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    double best = 0;
    for (int run = 0; run < i_runs; ++run) {
        cGraph* graph = chainGraph(i_count);
        if (graph->getNumChannel() != unsigned(i_count - 1)) {
            state.SkipWithError("a channel was refused");
            delete graph;
            return 0;
        }
        const QList<cChannel*> channels(graph->channelBegin(), graph->channelEnd());
        const Clock::time_point start = Clock::now();
        if (i_channelsOnly) {
            for (cChannel* channel : channels)
                channel->removeFromGraphAndDelete();
        } else {
            delete graph;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (i_channelsOnly) {
            if (graph->getNumChannel() != 0)
                state.SkipWithError("a channel stayed in the graph");
            delete graph;
        }
        best = run == 0 ? seconds : std::min(best, seconds);
    }
    return best / double(i_count - 1);
}

// The teardown of 8,000 stations against the same teardown of 2,000, per
// channel (1.0: linear).
void BM_Graph_TeardownPerChannel(benchmark::State& state)
{
    const bool channelsOnly = state.range(0) != 0;
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        small = teardownPerChannel(2000, channelsOnly, 5, state);
        large = teardownPerChannel(8000, channelsOnly, 5, state);
    }
    if (small <= 0 || large <= 0)
        return;
    state.SetLabel(channelsOnly ? "channels removed one by one, 8,000 stations against 2,000"
                                : "graph deleted, 8,000 stations against 2,000");
    state.counters["us_per_channel_2000"] = small * 1e6;
    state.counters["us_per_channel_8000"] = large * 1e6;
    state.counters["ratio"] = large / small;
}
BENCHMARK(BM_Graph_TeardownPerChannel)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Replacing a changed project asks nothing.
const bool s_around = orvbench::aroundRuns(
    [] { cReg::instance().setData(new cDataValObj<bool>(false, 0), QStringLiteral("globals/dataflow/askToSave")); },
    [] { cProjectManager::instance().removeProject(); });

// Builds a chain of stations with a channel between neighbours in a fresh
// project, then lets the event loop run once, which rebuilds the ports'
// lists; answers the seconds per station.
double secondsPerStation(int i_count)
{
    using Clock = std::chrono::steady_clock;
    cProject* project = cProjectManager::instance().newProject(QStringLiteral("bench"));
    if (!project)
        return 0;
    const Clock::time_point start = Clock::now();
    cStation* previous = nullptr;
    for (int i = 0; i < i_count; ++i) {
        auto* box = static_cast<BenchStation*>(project->addStation(kType));
        if (previous)
            project->createChannel(&static_cast<BenchStation*>(previous)->out, &box->in);
        previous = box;
    }
    QCoreApplication::processEvents();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (project->getNumChildren() != unsigned(i_count) || project->getNumChannel() != unsigned(i_count - 1))
        return 0;
    cProjectManager::instance().removeProject();
    return seconds / double(i_count);
}

// Most of a build is the allocator's: a first build grows the heap, which
// the builds after it reuse, and each size counts its quickest of a few
// builds, so that neither the first growth nor a loaded machine decides the
// ratio.
void BM_Project_BuildPerStation(benchmark::State& state)
{
    const int builds = 3;
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        if (secondsPerStation(4000) <= 0) {
            state.SkipWithError("a build did not get every station and channel");
            return;
        }
        double bestSmall = 0;
        double bestLarge = 0;
        for (int i = 0; i < builds; ++i) {
            const double s = secondsPerStation(1000);
            const double l = secondsPerStation(4000);
            if (s <= 0 || l <= 0) {
                state.SkipWithError("a build did not get every station and channel");
                return;
            }
            bestSmall = i == 0 ? s : std::min(bestSmall, s);
            bestLarge = i == 0 ? l : std::min(bestLarge, l);
        }
        small += bestSmall;
        large += bestLarge;
    }
    const double iterations = double(state.iterations());
    state.SetLabel("4,000 stations against 1,000, per station, quickest of 3 each");
    state.counters["us_per_station_1000"] = small / iterations * 1e6;
    state.counters["us_per_station_4000"] = large / iterations * 1e6;
    state.counters["ratio"] = large / small;
}
BENCHMARK(BM_Project_BuildPerStation)->Unit(benchmark::kMillisecond);

} // namespace

// Reading a graph file of 1,000 stations and 999 channels as a project,
// against Qt's JSON reader on the same graph written as JSON, in the same
// run; and a read followed by a save against a JSON parse followed by its
// serialisation. The ratio is the peer's time over ours (above 1: we are
// faster); the target for the read alone is well under 0.2 s.
#include "flowcore/cGraph.h"
#include "flowcore/cGraphFile.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "basecore/cDataValObj.h"
#include "basecore/cReg.h"

#include "benchMain.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

const int kStations = 1000;

struct Files
{
    QTemporaryDir dir;
    QString graph;
    QString saved;
    QByteArray json;
};

Files& files()
{
    static Files s_files;
    return s_files;
}

void prepare()
{
    // Replacing the project read last asks nothing.
    cReg::instance().setData(new cDataValObj<bool>(false, 0), QStringLiteral("globals/dataflow/askToSave"));
    Files& f = files();
    QByteArray text = "Graph (flow\n";
    QByteArray json = "{\"name\": \"flow\", \"stations\": [\n";
    for (int i = 0; i < kStations; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "  Station (mathematics/sqrt s" + n + ")\n";
        json += QByteArray(i ? ",\n" : "") + "  {\"type\": \"mathematics/sqrt\", \"name\": \"s" + n + "\"}";
    }
    text += "\n";
    json += "\n], \"channels\": [\n";
    for (int i = 0; i + 1 < kStations; ++i) {
        const QByteArray from = QByteArray::number(i);
        const QByteArray to = QByteArray::number(i + 1);
        text += "  Channel (s" + from + ".o1 -> s" + to + ".i1)\n";
        json += QByteArray(i ? ",\n" : "") + "  {\"from\": \"s" + from + ".o1\", \"to\": \"s" + to + ".i1\"}";
    }
    text += ")\n";
    json += "\n]}\n";
    f.graph = f.dir.path() + QStringLiteral("/flow.cgraph");
    f.saved = f.dir.path() + QStringLiteral("/saved.cgraph");
    f.json = json;
    QFile out(f.graph);
    if (out.open(QIODevice::WriteOnly))
        out.write(text);
}

const bool s_around = orvbench::aroundRuns(prepare, [] { cProjectManager::instance().removeProject(); });

cGraph* readOnce()
{
    cGraph* graph = readGraphFile(nullptr, files().graph, nullptr);
    if (graph)
        static_cast<cProject*>(graph)->resetChanged();
    return graph;
}

// Each read replaces the project the read before made; that removal is the
// project manager's and is left out of the time.
template <typename Ours, typename Peer>
void runReadWithPeer(benchmark::State& state, const char* peerName, Ours ours, Peer peer)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration ourTime{};
    for (auto _ : state) {
        state.PauseTiming();
        cProjectManager::instance().removeProject();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        ours();
        ourTime += Clock::now() - start;
    }
    const double iterations = double(state.iterations());
    const double ourSeconds = std::chrono::duration<double>(ourTime).count() / iterations;
    const Clock::time_point peerStart = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        peer();
    const double peerSeconds = std::chrono::duration<double>(Clock::now() - peerStart).count() / iterations;
    state.SetLabel(std::string("vs ") + peerName);
    state.counters["ours_ms"] = ourSeconds * 1e3;
    state.counters["peer_ms"] = peerSeconds * 1e3;
    state.counters["ratio"] = peerSeconds / ourSeconds;
}

void BM_ReadGraphFile(benchmark::State& state)
{
    cGraph* check = readOnce();
    if (!check || check->getNumChildren() != unsigned(kStations) || check->getNumChannel() != unsigned(kStations - 1)) {
        state.SkipWithError("the generated file did not read whole");
        return;
    }
    runReadWithPeer(
        state, "QJsonDocument::fromJson", [] { benchmark::DoNotOptimize(readOnce()); },
        [] { benchmark::DoNotOptimize(QJsonDocument::fromJson(files().json)); });
}
BENCHMARK(BM_ReadGraphFile)->Unit(benchmark::kMillisecond);

void BM_ReadAndSaveGraphFile(benchmark::State& state)
{
    runReadWithPeer(
        state, "QJsonDocument::fromJson + toJson to a file",
        [] {
            cGraph* graph = readOnce();
            if (graph)
                benchmark::DoNotOptimize(graph->writeGraph(files().saved, true, false, true));
        },
        [] {
            const QJsonDocument document = QJsonDocument::fromJson(files().json);
            QFile out(files().dir.path() + QStringLiteral("/saved.json"));
            if (out.open(QIODevice::WriteOnly))
                benchmark::DoNotOptimize(out.write(document.toJson()));
        });
}
BENCHMARK(BM_ReadAndSaveGraphFile)->Unit(benchmark::kMillisecond);

} // namespace

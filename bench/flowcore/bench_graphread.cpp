// Reading a graph file of 1,000 stations and 999 channels as a project,
// against Qt's JSON reader on the same graph written as JSON, in the same
// run; and a read followed by a save against a JSON parse followed by its
// serialisation. The ratio is the peer's time over ours (above 1: we are
// faster); the target for the read alone is well under 0.2 s. A graph of
// 1,000 stations and 1,998 channels (a constant feeding both inputs of a
// chain of adders) built in code, written, and opened 20 times in one
// process: the build, the write, the median open, and how much the heap
// holds after the last open against after the second (0: opens keep nothing).
#include "flowcore/cGraph.h"
#include "flowcore/cGraphFile.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "basecore/cDataValObj.h"
#include "basecore/cReg.h"

#include "benchMain.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kStations = 1000;

struct Files
{
    QTemporaryDir dir;
    QString graph;
    QString saved;
    QByteArray json;
    cGraph* lastRead = nullptr; // a read makes a project of its own, the reader's to free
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

void discardLastRead()
{
    discardProject(static_cast<cProject*>(files().lastRead));
    files().lastRead = nullptr;
}

const bool s_around = orvbench::aroundRuns(prepare, [] {
    discardLastRead();
    cProjectManager::instance().removeProject();
});

cGraph* readOnce()
{
    cGraph* graph = readGraphFile(nullptr, files().graph, nullptr);
    if (graph)
        static_cast<cProject*>(graph)->resetChanged();
    files().lastRead = graph;
    return graph;
}

// Each read makes a project that is not the current one; the one the read
// before made is freed first, out of the time.
template <typename Ours, typename Peer>
void runReadWithPeer(benchmark::State& state, const char* peerName, Ours ours, Peer peer)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration ourTime{};
    for (auto _ : state) {
        state.PauseTiming();
        discardLastRead();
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

qint64 heldBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

void BM_BuildAndOpenWideGraph(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kOpens = 20;
    const QString file = files().dir.path() + QStringLiteral("/wide.cgraph");
    double buildMs = 0, writeMs = 0, openMs = 0;
    qint64 growth = 0;
    for (auto _ : state) {
        cProjectManager::instance().removeProject();
        Clock::time_point start = Clock::now();
        cProject* project = cProjectManager::instance().newProject(QStringLiteral("wide"));
        project->addStation(QStringLiteral("source/numbers/const"), QStringLiteral("c"));
        for (int i = 1; i < kStations; ++i) {
            const QString name = QStringLiteral("a%1").arg(i);
            project->addStation(QStringLiteral("mathematics/add"), name);
            project->createChannel(i == 1 ? QStringLiteral("c.o1") : QStringLiteral("a%1.o1").arg(i - 1), name + QStringLiteral(".i1"));
            project->createChannel(QStringLiteral("c.o1"), name + QStringLiteral(".i2"));
        }
        buildMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (project->getNumChildren() != unsigned(kStations) || project->getNumChannel() != unsigned(2 * (kStations - 1))) {
            state.SkipWithError("the build did not get every station and channel");
            return;
        }
        start = Clock::now();
        const bool written = project->writeGraph(file, true, false, false);
        writeMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!written) {
            state.SkipWithError("the graph was not written");
            return;
        }
        std::vector<double> opens;
        qint64 second = 0;
        for (int n = 0; n < kOpens; ++n) {
            start = Clock::now();
            cGraph* graph = readGraphFile(nullptr, file, nullptr);
            opens.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (!graph || graph->getNumChannel() != unsigned(2 * (kStations - 1))) {
                state.SkipWithError("the written graph did not open whole");
                return;
            }
            discardProject(static_cast<cProject*>(graph));
            // What a removal leaves to the event loop is freed before the count.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (n == 1)
                second = heldBytes();
        }
        growth = heldBytes() - second;
        std::sort(opens.begin(), opens.end());
        openMs = opens[opens.size() / 2];
    }
    state.counters["build_ms"] = buildMs;
    state.counters["write_ms"] = writeMs;
    state.counters["open_ms"] = openMs;
    state.counters["held_growth_kb_20_opens"] = double(growth) / 1024.0;
}
BENCHMARK(BM_BuildAndOpenWideGraph)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

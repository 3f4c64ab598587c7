// The context menus on a data flow of 1,000 stations: one opening of the
// port menu, whose "Connect To" walks the whole project and tests every
// port of the opposite direction, against a bare walk over the same ports
// that only compares value types and names them; and the first filling of
// "Replace With", which creates every visible station type once, against
// creating and dropping the same types without a menu.

#include "benchWidgets.h"

#include "popups/cPortPopup.h"
#include "popups/cStationPopup.h"

#include "catalogue/getVisibleStationTypes.h"

#include "basecore/cMapObj.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <cstdio>
#include <memory>
#include <string>

namespace {

const bool s_application = orvbench::useWidgets(true);

// 20 sub-graphs of 49 stations and 20 in the project, a chain of channels
// through each graph.
struct Flow
{
    Flow()
    {
        cProjectManager::instance().removeProject();
        project = cProjectManager::instance().newProject(QStringLiteral("bench"));
        for (int g = 0; g < 20; ++g) {
            cMapObj params;
            cGraph* graph = project->createGraph(&params, QStringLiteral("g%1").arg(g));
            cStation* last = nullptr;
            for (int s = 0; s < 49; ++s) {
                cStation* station = graph->addStation(s % 2 ? QStringLiteral("mathematics/add")
                                                            : QStringLiteral("mathematics/mult"));
                if (last)
                    graph->createChannel(last->getOutport(QStringLiteral("o1")), station->getInport(QStringLiteral("i1")));
                last = station;
                if (g == 10 && s == 24)
                    opened = station->getOutport(QStringLiteral("o1"));
            }
        }
        for (int s = 0; s < 20; ++s)
            project->addStation(QStringLiteral("mathematics/add"));
    }
    cProject* project = nullptr;
    cOPortBase* opened = nullptr;
};

Flow& sharedFlow()
{
    static Flow* flow = nullptr;
    if (!flow)
        flow = new Flow;
    return *flow;
}

// A station type of the benchmark's own families: one input, one output.
class FamilyStation : public cStation
{
public:
    FamilyStation() : cStation(QString()) {}
    cIPort<double> in{this, QStringLiteral("in")};
    cOPort<double> out{this, QStringLiteral("out"), 4};
};

// The libraries of this program register only a few types; families of
// ten fill the registry up to 150, as many as a catalogue with the image
// stations holds.
void registerFamilies()
{
    const int wanted = 150 - cStation::getRegistry().size();
    for (int i = 0; i < wanted; ++i)
        cStation::registercStation(QStringLiteral("benchFamily%1/type%2").arg(i / 10).arg(i % 10),
                                   [] { return static_cast<cStation*>(new FamilyStation); });
    orvellane::resetVisibleStationTypes();
}

const bool s_cleanUp = orvbench::aroundRuns(registerFamilies, [] { cProjectManager::instance().removeProject(); });

void bareWalk(const cGraph* i_graph, const cOPortBase* i_port, QStringList& o_paths)
{
    for (auto child = i_graph->childBegin(); child != i_graph->childEnd(); ++child) {
        const cDfpNode* node = *child;
        if (node != i_port->getNode())
            for (auto it = node->inportsBegin(); it != node->inportsEnd(); ++it)
                if ((*it)->getTypeID() == i_port->getTypeID())
                    o_paths.append((*it)->getPortPath());
        if (node->isGraph())
            bareWalk(static_cast<const cGraph*>(node), i_port, o_paths);
    }
}

void BM_PortMenuOpening(benchmark::State& state)
{
    Flow& flow = sharedFlow();
    for (auto _ : state) {
        cPortPopup menu(flow.opened);
        benchmark::DoNotOptimize(menu.connectMenu());
    }
    state.counters["candidates"] = cPortPopup::connectCandidates(flow.opened).size();
}
BENCHMARK(BM_PortMenuOpening)->Unit(benchmark::kMillisecond);

void BM_BareWalk(benchmark::State& state)
{
    Flow& flow = sharedFlow();
    int found = 0;
    for (auto _ : state) {
        QStringList paths;
        bareWalk(flow.project, flow.opened, paths);
        found = paths.size();
        benchmark::DoNotOptimize(paths);
    }
    state.counters["ports"] = found;
}
BENCHMARK(BM_BareWalk)->Unit(benchmark::kMillisecond);

// The port menu without its walk: the candidates counted by the peer are
// the same ports, so the difference is the menu's own tests and entries.
void BM_ConnectCandidates(benchmark::State& state)
{
    Flow& flow = sharedFlow();
    for (auto _ : state)
        benchmark::DoNotOptimize(cPortPopup::connectCandidates(flow.opened));
}
BENCHMARK(BM_ConnectCandidates)->Unit(benchmark::kMillisecond);

// Once per process: the table of port types is filled on the first showing.
void BM_ReplaceWithFirstFilling(benchmark::State& state)
{
    Flow& flow = sharedFlow();
    cStation* station = static_cast<cStation*>(flow.opened->getNode());
    int types = 0;
    for (auto _ : state) {
        types = getVisibleStationTypes().size();
        cStationPopup menu(station);
        menu.initStations();
        benchmark::DoNotOptimize(menu.replaceMenu());
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["types"] = types;
}
BENCHMARK(BM_ReplaceWithFirstFilling)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CreateEveryType(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& name : getVisibleStationTypes()) {
            cStation* station = nullptr;
            try {
                station = cStation::create(name);
            } catch (...) {
                station = nullptr;
            }
            if (!station)
                continue;
            station->destroy();
            delete static_cast<QObject*>(station);
        }
    }
}
BENCHMARK(BM_CreateEveryType)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every later opening finds the table filled.
void BM_ReplaceWithLaterFilling(benchmark::State& state)
{
    Flow& flow = sharedFlow();
    cStation* station = static_cast<cStation*>(flow.opened->getNode());
    for (auto _ : state) {
        cStationPopup menu(station);
        menu.initStations();
        benchmark::DoNotOptimize(menu.replaceMenu());
    }
}
BENCHMARK(BM_ReplaceWithLaterFilling)->Unit(benchmark::kMillisecond);

void printRatio(const orvbench::RunTimes& i_times, const char* i_what, const std::string& i_ours,
                const std::string& i_peer)
{
    const auto ours = i_times.find(i_ours);
    const auto peer = i_times.find(i_peer);
    if (ours != i_times.end() && peer != i_times.end() && peer->second > 0)
        std::printf("  %s: %.3f ms vs %.3f ms, ratio %.2f\n", i_what, ours->second, peer->second,
                    ours->second / peer->second);
}

void printTime(const orvbench::RunTimes& i_times, const char* i_what, const std::string& i_name)
{
    const auto run = i_times.find(i_name);
    if (run != i_times.end())
        std::printf("  %s: %.3f ms (budget 100 ms)\n", i_what, run->second);
}

const bool s_ratios = orvbench::useRatioReporter([](const orvbench::RunTimes& times) {
    std::printf("\nThe menus relative to their peers (above 1: the menu costs that many times the peer)\n");
    printRatio(times, "port menu opening vs a bare walk over the same ports", "BM_PortMenuOpening", "BM_BareWalk");
    printRatio(times, "Connect To candidates vs a bare walk", "BM_ConnectCandidates", "BM_BareWalk");
    printRatio(times, "first Replace With vs creating every type", "BM_ReplaceWithFirstFilling/iterations:1",
               "BM_CreateEveryType/iterations:1");
    printTime(times, "port menu opening", "BM_PortMenuOpening");
    printTime(times, "first Replace With", "BM_ReplaceWithFirstFilling/iterations:1");
    printTime(times, "later Replace With", "BM_ReplaceWithLaterFilling");
});

} // namespace

// The navigator model over a data flow of 1,000 stations: building it
// through flowcore, each filter step with the view's row hiding, expansion
// and layout, one refresh sweep and the node lookup; the peer is a
// QStandardItemModel of the same rows under a recursive QSortFilterProxyModel.

#include "benchWidgets.h"

#include "navigator/cDataFlowModel.h"
#include "navigator/cDataFlowModelItem.h"
#include "navigator/cDataFlowNavigator.h"

#include "basecore/cMapObj.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include <QApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimerEvent>
#include <QTreeView>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

const bool s_application = orvbench::useWidgets(true);

// The benchmarks' argument is an index into this list. A new entry also needs a wider DenseRange
// in both filter benchmarks and a higher bound in the loop that prints the ratios.
const char* const kFilters[] = {"", "add", "@mathematics/*", ".o1", "->"};

// 20 sub-graphs of 49 stations and 20 in the project: a chain of channels
// through each graph, an import and an export per sub-graph.
void buildFlow(cProject* i_project)
{
    // Carries the chain through the project's own 20 stations in the second loop. The sub-graphs
    // are not joined to it, so the flow has 20 x 48 + 19 = 979 channels between 20 x 49 + 20 =
    // 1,000 stations.
    cStation* previous = nullptr;
    for (int g = 0; g < 20; ++g) {
        cMapObj params;
        cGraph* graph = i_project->createGraph(&params, QStringLiteral("g%1").arg(g));
        cStation* first = nullptr;
        cStation* last = nullptr;
        for (int s = 0; s < 49; ++s) {
            // Even numbers become mult and odd ones add, so a sub-graph has 25 mult and 24 add
            // stations, with a mult at both ends.
            cStation* station = graph->addStation(s % 2 ? QStringLiteral("mathematics/add") : QStringLiteral("mathematics/mult"));
            if (last)
                graph->createChannel(last->getOutport("o1"), station->getInport("i1"));
            else
                first = station;
            last = station;
        }
        // The import takes i2 because the chain runs through the i1 inputs. The loop above has run
        // 49 times, so first and last are set.
        graph->createImport(first->getInport("i2"), QStringLiteral("in"));
        graph->createExport(last->getOutport("o1"), QStringLiteral("out"));
    }
    for (int s = 0; s < 20; ++s) {
        // The source stands at the head, where previous is still null, so it is never asked for an
        // input.
        cStation* station = i_project->addStation(s == 0 ? QStringLiteral("source/numbers/const") : QStringLiteral("mathematics/add"));
        if (previous)
            i_project->createChannel(previous->getOutport("o1"), station->getInport("i1"));
        previous = station;
    }
}

// flowcore's own building dominates a data flow of this size (every added
// station resets the ports of the whole tree), so the benchmarks after the
// build share one flow with the navigator attached.
struct Flow {
    // The navigator is made before the project, so it is already there while the flow is created
    // and filled.
    Flow()
    {
        cProjectManager::instance().removeProject();
        navigator = std::make_unique<cDataFlowNavigator>();
        navigator->resize(600, 800);
        project = cProjectManager::instance().newProject(QStringLiteral("bench"));
        buildFlow(project);
    }
    // The reverse of the constructor: the project goes while the navigator still exists to follow
    // the removal.
    ~Flow()
    {
        cProjectManager::instance().removeProject();
        navigator.reset();
    }
    std::unique_ptr<cDataFlowNavigator> navigator;
    // Not owned: the project is created and removed through cProjectManager, so this pointer must
    // not be used after a removeProject.
    cProject* project = nullptr;
};

// Built on the first call and never deleted. Callers ask for it before their timed loop, which
// keeps the build out of their times. BM_FlowBuild removes the current project, so it has to stay
// registered ahead of the benchmarks that call this.
Flow& sharedFlow()
{
    static Flow* flow = nullptr;
    if (!flow)
        flow = new Flow;
    return *flow;
}

// Nothing is done before the runs. Afterwards only the project is removed; the Flow object stays,
// so no benchmark may use it after this point.
const bool s_cleanUp = orvbench::aroundRuns([] {}, [] {
    // The flow goes while the application still exists.
    cProjectManager::instance().removeProject();
});

// The whole build through flowcore, with the model attached (1) and without (0).
void BM_FlowBuild(benchmark::State& state)
{
    for (auto _ : state) {
        cProjectManager::instance().removeProject();
        std::unique_ptr<cDataFlowNavigator> navigator;
        // Created inside the timed part, so the run with argument 1 includes the navigator's
        // construction as well as its work during the build.
        if (state.range(0))
            navigator = std::make_unique<cDataFlowNavigator>();
        cProject* project = cProjectManager::instance().newProject(QStringLiteral("build"));
        buildFlow(project);
        // Tearing down is left out of the time. The project goes before the navigator, the same
        // order as in ~Flow.
        state.PauseTiming();
        cProjectManager::instance().removeProject();
        navigator.reset();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) ? "with the navigator" : "flowcore alone");
}
BENCHMARK(BM_FlowBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The model's rows of the finished flow, made anew by a fresh navigator.
void BM_NavigatorRows(benchmark::State& state)
{
    Flow& flow = sharedFlow();
    for (auto _ : state) {
        // Destroying the old navigator is not timed, only making the new one and its rows.
        state.PauseTiming();
        flow.navigator.reset();
        state.ResumeTiming();
        flow.navigator = std::make_unique<cDataFlowNavigator>();
        // The project existed before this navigator, so the model is handed it by a direct call.
        // The instance is asked for again after each reset instead of being kept from before.
        cDataFlowModel::instance()->newProject(flow.project, false);
        flow.navigator->resize(600, 800);
        // Forces the layout now instead of at the next event, so that it is part of the time, as
        // it is for the peer.
        flow.navigator->doItemsLayout();
    }
    state.counters["rows"] = cDataFlowModel::instance()->allItems().size();
}
BENCHMARK(BM_NavigatorRows)->Unit(benchmark::kMillisecond);

// The same rows as plain items.
void copyRows(cDataFlowModelItem* i_item, QStandardItem* i_to)
{
    // Rows with a node get its path name as text and the others their display text. Children are
    // appended in the model's order, so row r here is child r there, which BM_StandardTimerSweep
    // relies on.
    for (cDataFlowModelItem* child : i_item->children()) {
        QString key = child->data(0, Qt::DisplayRole).toString();
        if (child->getNode())
            key = child->getNode()->getPathName();
        QList<QStandardItem*> row{new QStandardItem(key), new QStandardItem(), new QStandardItem()};
        // The node's address is what BM_StandardIndexOfNode searches for; rows without a node
        // store a null pointer.
        row.first()->setData(QVariant::fromValue<void*>(child->getNode()), Qt::UserRole);
        i_to->appendRow(row);
        copyRows(child, row.first());
    }
}

struct StandardPeer {
    StandardPeer()
    {
        // The first of allItems() serves as the root: its children become the top-level rows and
        // it gets no row itself. The shared flow must exist before a StandardPeer is made.
        copyRows(cDataFlowModel::instance()->allItems().first(), standard.invisibleRootItem());
        // Keeps the parents of a matching row visible; without it a match below a rejected parent
        // would be hidden.
        proxy.setRecursiveFilteringEnabled(true);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        proxy.setSourceModel(&standard);
        view.resize(600, 800);
        view.setModel(&proxy);
    }
    // Members are destroyed in reverse order, so the view goes first, then the proxy, and the
    // source model outlives both.
    QStandardItemModel standard;
    QSortFilterProxyModel proxy;
    QTreeView view;
};

void BM_StandardRows(benchmark::State& state)
{
    // Called for its effect alone: the rows to copy exist only once the flow has been built.
    sharedFlow();
    for (auto _ : state) {
        // The peer lives for one pass, so its time covers copying the rows, setting up proxy and
        // view, the layout and the teardown.
        StandardPeer peer;
        peer.view.doItemsLayout();
    }
}
BENCHMARK(BM_StandardRows)->Unit(benchmark::kMillisecond);

void BM_NavigatorFilter(benchmark::State& state)
{
    Flow& flow = sharedFlow();
    cDataFlowModel* model = cDataFlowModel::instance();
    const QString text = QString::fromLatin1(kFilters[state.range(0)]);
    for (auto _ : state) {
        model->applyFilter(text);
        flow.navigator->expandAll();
        flow.navigator->doItemsLayout();
        state.PauseTiming();
        // Puts another filter in force, untimed, so that the next pass has to filter again instead
        // of applying the text already set.
        model->applyFilter(QStringLiteral("#none#"));
        state.ResumeTiming();
    }
    state.SetLabel(kFilters[state.range(0)]);
}
BENCHMARK(BM_NavigatorFilter)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A recursive wildcard filter over the same rows.
void BM_StandardModelFilter(benchmark::State& state)
{
    sharedFlow();
    StandardPeer peer;
    const QString text = QString::fromLatin1(kFilters[state.range(0)]);
    for (auto _ : state) {
        // The same steps as in BM_NavigatorFilter, filter, expand and lay out, with the same
        // untimed change in between, so the two times can be compared.
        peer.proxy.setFilterWildcard(text);
        peer.view.expandAll();
        peer.view.doItemsLayout();
        state.PauseTiming();
        peer.proxy.setFilterWildcard(QStringLiteral("#none#"));
        state.ResumeTiming();
    }
    state.SetLabel(kFilters[state.range(0)]);
}
BENCHMARK(BM_StandardModelFilter)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_NavigatorTimerSweep(benchmark::State& state)
{
    sharedFlow();
    cDataFlowModel* model = cDataFlowModel::instance();
    // sendEvent runs the handler before it returns, so a sweep is timed without waiting for a real
    // timer. The id 0 belongs to no running timer.
    QTimerEvent tick(0);
    for (auto _ : state)
        QCoreApplication::sendEvent(model, &tick);
}
BENCHMARK(BM_NavigatorTimerSweep)->Unit(benchmark::kMicrosecond);

// The peer announces the same cells, station and input rows' column 1.
void BM_StandardTimerSweep(benchmark::State& state)
{
    sharedFlow();
    StandardPeer peer;
    QVector<QPersistentModelIndex> cells;
    // A std::function, because the lambda has to call itself by name to go down the tree.
    std::function<void(cDataFlowModelItem*, const QModelIndex&)> collect = [&](cDataFlowModelItem* i_item,
                                                                                const QModelIndex& i_at) {
        for (int r = 0; r < i_item->childCount(); ++r) {
            cDataFlowModelItem* child = i_item->child(r);
            const QModelIndex index = peer.standard.index(r, 0, i_at);
            // Only these two kinds of row are collected; the walk still goes down through the
            // others.
            if (child->getType() == cDataFlowModelItem::eStation || child->getType() == cDataFlowModelItem::eInport)
                cells << index.siblingAtColumn(1);
            collect(child, index);
        }
    };
    collect(cDataFlowModel::instance()->allItems().first(), QModelIndex());
    // One signal per cell, each with a range of a single index. The proxy and view are connected,
    // so their handling is part of the time.
    for (auto _ : state)
        for (const QPersistentModelIndex& cell : qAsConst(cells))
            emit peer.standard.dataChanged(cell, cell);
    state.counters["cells"] = cells.size();
}
BENCHMARK(BM_StandardTimerSweep)->Unit(benchmark::kMicrosecond);

void BM_NavigatorIndexOfNode(benchmark::State& state)
{
    Flow& flow = sharedFlow();
    cDataFlowModel* model = cDataFlowModel::instance();
    // Fetched once, outside the timing. The list must not be empty, as the loop takes the
    // remainder by its size; counting round it spreads the lookups over early and late rows.
    QList<cDfpNode*> nodes = flow.project->getChildren(true);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(model->indexOfNode(nodes[i++ % nodes.size()]));
}
BENCHMARK(BM_NavigatorIndexOfNode)->Unit(benchmark::kMicrosecond);

// The peer's own lookup of a row by a stored value: a recursive match.
void BM_StandardIndexOfNode(benchmark::State& state)
{
    Flow& flow = sharedFlow();
    StandardPeer peer;
    QList<cDfpNode*> nodes = flow.project->getChildren(true);
    int i = 0;
    // The search starts at the first top-level row and stops at the first hit, so its cost grows
    // with the number of rows ahead of the node.
    for (auto _ : state)
        benchmark::DoNotOptimize(peer.standard.match(peer.standard.index(0, 0), Qt::UserRole,
                                                     QVariant::fromValue<void*>(nodes[i++ % nodes.size()]), 1,
                                                     Qt::MatchExactly | Qt::MatchRecursive));
}
BENCHMARK(BM_StandardIndexOfNode)->Unit(benchmark::kMicrosecond);

// Prints nothing when either run is missing, as after a name filter, or when the peer's time is 0.
// i_unit is only a label and has to agree with the unit the benchmark was registered with. Times
// of 3 and 6 give ratio 0.50.
void printRatio(const orvbench::RunTimes& i_times, const char* i_what, const std::string& i_ours,
                const std::string& i_peer, const char* i_unit)
{
    const auto ours = i_times.find(i_ours);
    const auto peer = i_times.find(i_peer);
    if (ours != i_times.end() && peer != i_times.end() && peer->second > 0)
        std::printf("  %s: %.3f %s vs %.3f %s, ratio %.2f\n", i_what, ours->second, i_unit, peer->second, i_unit,
                    ours->second / peer->second);
}

const bool s_ratios = orvbench::useRatioReporter([](const orvbench::RunTimes& times) {
    std::printf("\nThe navigator relative to its peer, a QStandardItemModel of the same rows under a recursive "
                "QSortFilterProxyModel in a QTreeView (below 1: ours is faster)\n");
    // The names must match the registered runs exactly, including the argument and the
    // "/iterations:1" that a fixed count adds. Here the second run is the same build without the
    // navigator, so a ratio of 1.25 means a quarter more time.
    printRatio(times, "build with the navigator vs flowcore alone", "BM_FlowBuild/1/iterations:1",
               "BM_FlowBuild/0/iterations:1", "ms");
    printRatio(times, "rows of the finished flow", "BM_NavigatorRows", "BM_StandardRows", "ms");
    // The index picks both the text and the runs: f = 1 prints the step "add" from
    // "BM_NavigatorFilter/1" and "BM_StandardModelFilter/1".
    for (int f = 0; f < 5; ++f)
        printRatio(times, (std::string("filter step \"") + kFilters[f] + "\" (target 16 ms)").c_str(),
                   "BM_NavigatorFilter/" + std::to_string(f), "BM_StandardModelFilter/" + std::to_string(f), "ms");
    printRatio(times, "timer sweep", "BM_NavigatorTimerSweep", "BM_StandardTimerSweep", "us");
    printRatio(times, "indexOfNode", "BM_NavigatorIndexOfNode", "BM_StandardIndexOfNode", "us");
});

} // namespace

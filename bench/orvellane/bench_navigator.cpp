// The navigator model over a data flow of 1,000 stations: building it
// through flowcore, each filter step with the view's row hiding, expansion
// and layout, one refresh sweep and the node lookup; the peer is a
// QStandardItemModel of the same rows under a recursive QSortFilterProxyModel.

#include "benchMain.h"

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
#include <memory>

namespace {

const bool s_application = orvbench::useApplication([](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType i_type, const QMessageLogContext&, const QString& i_text) {
        if (i_type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", i_text.toLocal8Bit().constData());
    });
    return std::make_unique<QApplication>(argc, argv);
});

const char* const kFilters[] = {"", "add", "@mathematics/*", ".o1", "->"};

// 20 sub-graphs of 49 stations and 20 in the project: a chain of channels
// through each graph, an import and an export per sub-graph.
void buildFlow(cProject* i_project)
{
    cStation* previous = nullptr;
    for (int g = 0; g < 20; ++g) {
        cMapObj params;
        cGraph* graph = i_project->createGraph(&params, QStringLiteral("g%1").arg(g));
        cStation* first = nullptr;
        cStation* last = nullptr;
        for (int s = 0; s < 49; ++s) {
            cStation* station = graph->addStation(s % 2 ? QStringLiteral("mathematics/add") : QStringLiteral("mathematics/mult"));
            if (last)
                graph->createChannel(last->getOutport("o1"), station->getInport("i1"));
            else
                first = station;
            last = station;
        }
        graph->createImport(first->getInport("i2"), QStringLiteral("in"));
        graph->createExport(last->getOutport("o1"), QStringLiteral("out"));
    }
    for (int s = 0; s < 20; ++s) {
        cStation* station = i_project->addStation(s == 0 ? QStringLiteral("source/numbers/const") : QStringLiteral("mathematics/add"));
        if (previous)
            i_project->createChannel(previous->getOutport("o1"), station->getInport("i1"));
        previous = station;
    }
}

struct Flow {
    Flow()
    {
        cProjectManager::instance()->removeProject();
        navigator = std::make_unique<cDataFlowNavigator>();
        navigator->resize(600, 800);
        project = cProjectManager::instance()->newProject(QStringLiteral("bench"));
        buildFlow(project);
    }
    ~Flow()
    {
        cProjectManager::instance()->removeProject();
        navigator.reset();
    }
    std::unique_ptr<cDataFlowNavigator> navigator;
    cProject* project = nullptr;
};

void BM_NavigatorBuild(benchmark::State& state)
{
    for (auto _ : state) {
        Flow flow;
        benchmark::DoNotOptimize(flow.project);
    }
}
BENCHMARK(BM_NavigatorBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NavigatorFilter(benchmark::State& state)
{
    Flow flow;
    cDataFlowModel* model = cDataFlowModel::instance();
    const QString text = QString::fromLatin1(kFilters[state.range(0)]);
    for (auto _ : state) {
        model->applyFilter(text);
        flow.navigator->expandAll();
        flow.navigator->doItemsLayout();
        state.PauseTiming();
        model->applyFilter(QStringLiteral("#none#"));
        state.ResumeTiming();
    }
    state.SetLabel(kFilters[state.range(0)]);
}
BENCHMARK(BM_NavigatorFilter)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The same rows as plain items under a recursive wildcard filter.
void BM_StandardModelFilter(benchmark::State& state)
{
    Flow flow;
    QStandardItemModel standard;
    std::function<void(cDataFlowModelItem*, QStandardItem*)> copy = [&](cDataFlowModelItem* i_item, QStandardItem* i_to) {
        for (cDataFlowModelItem* child : i_item->children()) {
            QString key = child->data(0, Qt::DisplayRole).toString();
            if (child->getNode())
                key = child->getNode()->getPathName();
            auto* row = new QStandardItem(key);
            i_to->appendRow(row);
            copy(child, row);
        }
    };
    copy(cDataFlowModel::instance()->allItems().first(), standard.invisibleRootItem());
    QSortFilterProxyModel proxy;
    proxy.setRecursiveFilteringEnabled(true);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.setSourceModel(&standard);
    QTreeView view;
    view.resize(600, 800);
    view.setModel(&proxy);
    const QString text = QString::fromLatin1(kFilters[state.range(0)]);
    for (auto _ : state) {
        proxy.setFilterWildcard(text);
        view.expandAll();
        view.doItemsLayout();
        state.PauseTiming();
        proxy.setFilterWildcard(QStringLiteral("#none#"));
        state.ResumeTiming();
    }
    state.SetLabel(kFilters[state.range(0)]);
}
BENCHMARK(BM_StandardModelFilter)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_NavigatorTimerSweep(benchmark::State& state)
{
    Flow flow;
    cDataFlowModel* model = cDataFlowModel::instance();
    QTimerEvent tick(0);
    for (auto _ : state)
        QCoreApplication::sendEvent(model, &tick);
}
BENCHMARK(BM_NavigatorTimerSweep)->Unit(benchmark::kMicrosecond);

void BM_NavigatorIndexOfNode(benchmark::State& state)
{
    Flow flow;
    cDataFlowModel* model = cDataFlowModel::instance();
    QList<cDfpNode*> nodes = flow.project->getChildren(true);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(model->indexOfNode(nodes[i++ % nodes.size()]));
}
BENCHMARK(BM_NavigatorIndexOfNode)->Unit(benchmark::kMicrosecond);

const bool s_ratios = orvbench::useRatioReporter([](const orvbench::RunTimes& times) {
    std::printf("\nFilter step relative to the QStandardItemModel peer (below 1: ours is faster; target 16 ms)\n");
    for (int f = 0; f < 5; ++f) {
        const auto ours = times.find("BM_NavigatorFilter/" + std::to_string(f));
        const auto peer = times.find("BM_StandardModelFilter/" + std::to_string(f));
        if (ours != times.end() && peer != times.end() && peer->second > 0)
            std::printf("  filter \"%s\": %.2f ms vs %.2f ms, ratio %.2f\n", kFilters[f], ours->second, peer->second,
                        ours->second / peer->second);
    }
});

} // namespace

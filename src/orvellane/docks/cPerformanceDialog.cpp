/*
 * Fills a tree with the processing times of the current project and keeps them up to date from a
 * timer. Showing the dialog rebuilds the tree: the graph is walked recursively, and two maps
 * record which row belongs to which node or port group address. Each timer tick walks the graph
 * again, finds the rows through those maps and overwrites their figures. A removed node must
 * therefore leave the maps before its address can be used again. The project is not owned here; it
 * is held through a pointer that turns null when the project is deleted.
 */
#include "docks/cPerformanceDialog.h"

#include "common/durationText.h"
#include "docks/dockResources.h"

#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "flowcore/cDataSourceStation.h"
#include "flowcore/cDataflowTime.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include <QTimerEvent>

namespace {

// Indexes into the tree's columns; column 0 holds the name that buildRows writes.
enum EColumn { ColumnTime = 1, ColumnMean = 2, ColumnMin = 3, ColumnMax = 4 };

// Red when a limit is set and the time exceeds it; a missing, zero or
// unreadable limit leaves the column black.
QColor limitColour(const cObj* i_limits, const QString& i_key, qint64 i_ns)
{
    unsigned int limit = 0;
    if (i_limits)
        i_limits->getValue(limit, i_key);
    // The limit is in milliseconds and the time in nanoseconds, so a limit of 5 is compared as
    // 5000000 ns. The comparison is strict: exactly 5000000 ns stays black, 5000001 ns turns red.
    if (limit != 0 && qint64(limit * cDataflowTime::MilliSeconds::toNano) < i_ns)
        return Qt::red;
    return Qt::black;
}

// One key serves both lookups: the mean is judged by the average limits, the largest time by the
// maximum limits. Both colours are set on every write, so a red cell turns black again once its
// time drops or its limit is gone.
void writeTimes(QTreeWidgetItem* io_item, qint64 i_last, qint64 i_mean, QPair<qint64, qint64> i_minMax,
                const cObj* i_averageLimits, const cObj* i_maxLimits, const QString& i_key)
{
    io_item->setText(ColumnTime, orvellane::durationText(i_last));
    io_item->setText(ColumnMean, orvellane::durationText(i_mean));
    io_item->setText(ColumnMin, orvellane::durationText(i_minMax.first));
    io_item->setText(ColumnMax, orvellane::durationText(i_minMax.second));
    io_item->setForeground(ColumnMean, limitColour(i_averageLimits, i_key, i_mean));
    io_item->setForeground(ColumnMax, limitColour(i_maxLimits, i_key, i_minMax.second));
}

} // namespace

cPerformanceDialog* cPerformanceDialog::instance()
{
    // Lives as long as the process: widgets cannot outlast the application
    // object, so it is never destroyed by a static destructor.
    static cPerformanceDialog* dialog = new cPerformanceDialog;
    return dialog;
}

cPerformanceDialog::cPerformanceDialog()
    : QDialog(nullptr),
      m_rate(1000)
{
    orvellane::initDockResources();
    setupUi(this);
    hide();
    connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &cPerformanceDialog::rateChanged);
    connect(expandPushButton, &QPushButton::clicked, treeWidget, &QTreeWidget::expandAll);
    connect(collapsePushButton, &QPushButton::clicked, treeWidget, &QTreeWidget::collapseAll);
    // Runs from construction on, whether or not the dialog is visible; dataFlowStep returns early
    // while it is hidden.
    m_timer.start(m_rate, this);
}

cPerformanceDialog::~cPerformanceDialog() = default;

void cPerformanceDialog::showEvent(QShowEvent* i_event)
{
    emit projectChanged();
    cProjectManager* manager = &cProjectManager::instance();
    m_project = manager ? manager->getProject() : nullptr;
    treeWidget->clear();
    m_nodeItems.clear();
    // Qt::UniqueConnection does not work with lambdas, so the handlers of the previous show are
    // dropped by hand. Without this each show would add one more forgetNode call per removed node.
    for (const QMetaObject::Connection& connection : qAsConst(m_graphConnections))
        disconnect(connection);
    m_graphConnections.clear();
    if (!m_project) {
        // Closing from inside the show would leave the window half shown.
        QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection);
        QDialog::showEvent(i_event);
        return;
    }
    m_portGroupItems.clear();
    buildRows(m_project, nullptr);
    // Clears the records at every show, so the mean and the extremes do not reach back to before
    // the dialog was opened.
    resetPerf(m_project);
    setWindowTitle(m_project->getName());
    // Once per project, however often the dialog is shown.
    connect(m_project.data(), &cProject::started, this, &cPerformanceDialog::projectStarted, Qt::UniqueConnection);
    QDialog::showEvent(i_event);
}

// A null parent puts the rows at the top level. Each graph in the tree gets its own nodeRemoved
// connection, because the recursion passes through here once per graph.
void cPerformanceDialog::buildRows(cGraph* i_graph, QTreeWidgetItem* i_parent)
{
    m_graphConnections.append(connect(i_graph, &cGraph::nodeRemoved, this, [this](cDfpNode* i_node) {
        forgetNode(i_node);
    }));
    for (auto it = i_graph->childBegin(); it != i_graph->childEnd(); ++it) {
        cDfpNode* node = *it;
        auto* row = i_parent ? new QTreeWidgetItem(i_parent) : new QTreeWidgetItem(treeWidget);
        row->setText(0, node->getName());
        m_nodeItems.insert(node, row);
        for (auto port = node->inportsBegin(); port != node->inportsEnd(); ++port) {
            cPortGroupBase* group = (*port)->getPortGroup();
            // Inputs that share a port group get a single row, under the node where the walk meets
            // the group first.
            if (!group || m_portGroupItems.contains(group))
                continue;
            auto* groupRow = new QTreeWidgetItem(row);
            groupRow->setText(0, group->getPortsDescription());
            m_portGroupItems.insert(group, groupRow);
        }
        if (node->isGraph())
            buildRows(static_cast<cGraph*>(node), row);
    }
}

// Needs a node that is still alive, since its ports and children are read. buildRows entered the
// whole subtree in the maps, so the whole subtree is taken out again.
void cPerformanceDialog::forgetNode(cDfpNode* i_node)
{
    if (!i_node)
        return;
    m_nodeItems.remove(i_node);
    for (auto port = i_node->inportsBegin(); port != i_node->inportsEnd(); ++port)
        if (cPortGroupBase* group = (*port)->getPortGroup())
            m_portGroupItems.remove(group);
    if (i_node->isGraph()) {
        cGraph* graph = static_cast<cGraph*>(i_node);
        for (auto it = graph->childBegin(); it != graph->childEnd(); ++it)
            forgetNode(*it);
    }
}

// Null refreshes the whole project, a graph only its own subtree; a node that is not a graph is
// ignored.
void cPerformanceDialog::dataFlowStep(cDfpNode* i_node)
{
    if (isHidden())
        return;
    cGraph* graph = nullptr;
    if (i_node) {
        if (!i_node->isGraph())
            return;
        graph = static_cast<cGraph*>(i_node);
    } else {
        graph = m_project.data();
    }
    if (!graph)
        return;
    // Fetched anew for each refresh instead of being kept. Either may be null, which limitColour
    // treats as no limit.
    const cObj* average = cReg::instance().getData(QStringLiteral("watchdog/stationAverageTimes"));
    const cObj* maximum = cReg::instance().getData(QStringLiteral("watchdog/stationMaxTimes"));
    refreshGraph(graph, average, maximum);
}

void cPerformanceDialog::refreshGraph(cGraph* i_graph, const cObj* i_averageLimits, const cObj* i_maxLimits)
{
    for (auto it = i_graph->childBegin(); it != i_graph->childEnd(); ++it) {
        cDfpNode* node = *it;
        // A node added after the tree was built is not in the map, so the lookup gives null and
        // the node stays without a row until the next show.
        if (QTreeWidgetItem* row = m_nodeItems.value(node)) {
            if (auto* source = dynamic_cast<cDataSourceStation*>(node))
                writeTimes(row, source->getExecutionTime(), source->getMeanExecutionTime(),
                           source->getMinMaxExecutionTime(), i_averageLimits, i_maxLimits, node->getPathName());
            for (auto port = node->inportsBegin(); port != node->inportsEnd(); ++port) {
                cIPortBase* input = *port;
                cPortGroupBase* group = input->getPortGroup();
                QTreeWidgetItem* groupRow = group ? m_portGroupItems.value(group) : nullptr;
                // An unconnected input writes nothing; its group's row keeps its earlier text
                // unless another input of the group is connected.
                if (!groupRow || !input->isConnected())
                    continue;
                writeTimes(groupRow, group->getExecutionTime(), group->getMeanExecutionTime(),
                           group->getMinMaxExecutionTime(), i_averageLimits, i_maxLimits,
                           node->getPathName() + QLatin1Char('/') + input->getName());
            }
        }
        if (node->isGraph())
            refreshGraph(static_cast<cGraph*>(node), i_averageLimits, i_maxLimits);
    }
}

void cPerformanceDialog::rateChanged(int i_value)
{
    // Takes effect when timerEvent next restarts the timer; the interval already running is not
    // cut short.
    m_rate = i_value;
}

void cPerformanceDialog::resetPerf(cGraph* i_graph)
{
    if (cGraph* graph = i_graph ? i_graph : m_project.data())
        resetGraph(graph);
    // Shows the cleared figures at once. This refresh covers the whole project even when only a
    // subgraph was reset.
    dataFlowStep();
}

void cPerformanceDialog::resetGraph(cGraph* i_graph)
{
    for (auto it = i_graph->childBegin(); it != i_graph->childEnd(); ++it) {
        cDfpNode* node = *it;
        // Imports and inputs without a group have nothing recorded.
        for (auto port = node->inportsBegin(); port != node->inportsEnd(); ++port)
            if (cPortGroupBase* group = (*port)->getPortGroup())
                group->enableAndClearHistory(true);
        if (auto* source = dynamic_cast<cDataSourceStation*>(node))
            source->resetExecutionTime();
        if (node->isGraph())
            resetGraph(static_cast<cGraph*>(node));
    }
}

void cPerformanceDialog::projectStarted()
{
    resetPerf(m_project.data());
}

void cPerformanceDialog::timerEvent(QTimerEvent* i_event)
{
    if (i_event->timerId() != m_timer.timerId()) {
        QDialog::timerEvent(i_event);
        return;
    }
    // The pointer is null once the project has been deleted, so an open dialog closes itself at
    // the next tick.
    if (!m_project) {
        close();
        return;
    }
    // Stopped during the refresh and started after it, so the full interval lies between two
    // refreshes however long the tree walk takes, and a changed m_rate is picked up here.
    m_timer.stop();
    dataFlowStep();
    m_timer.start(m_rate, this);
}

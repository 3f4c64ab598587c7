/*
 * Shows one graph of the node tree as a scene and keeps scene, layout engine and node tree in
 * step. The constructor builds the items through buildGraph and connects to the graphs' signals;
 * from then on slots add, move or remove items and tell m_layout the same. Items are found through
 * maps of guarded pointers keyed by node, channel or port pair, so an item deleted with its parent
 * reads as null. While m_reading is set, slots for single additions stand back, and
 * readingGraphFinished builds everything at once.
 */
#include "graphview/cDataFlowWidget.h"

#include "graphview/cChannelItem.h"
#include "graphview/cConnectionItem.h"
#include "graphview/cDataFlowWidgetFrame.h"
#include "graphview/cGraphItem.h"
#include "graphview/cPortItem.h"
#include "graphview/cResetConnectionItem.h"
#include "graphview/cStationItem.h"
#include "graphview/layoutEngineFactory.h"
#include "graphview/layoutKeys.h"
#include "navigator/cDataFlowNavigator.h"

#include "arrangecore/cDataflowLayout.h"
#include "basecore/cObj.h"
#include "basecore/cTracer.h"
#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"
#include "flowcore/cStation.h"

#include <QApplication>
#include <QGraphicsItemAnimation>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QParallelAnimationGroup>
#include <QSet>
#include <QTimeLine>
#include <QVariantAnimation>

#include <cmath>

using graphview::nodeKey;

namespace {

// The main window's navigator tree, found without making a main window.
cDataFlowNavigator* findNavigator()
{
    // The class is matched by name through the meta-object, so no main window header is needed.
    // The result is null when no such window holds a navigator.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (!window->inherits("OrvellaneWidget"))
            continue;
        if (auto* navigator = window->findChild<cDataFlowNavigator*>())
            return navigator;
    }
    return nullptr;
}

// The point (0,0) stands for no insertion point; coordinates within 1e-12 of it count as zero.
bool isSet(const QPointF& i_point)
{
    return std::abs(i_point.x()) > 1e-12 || std::abs(i_point.y()) > 1e-12;
}

template <typename Item>
void dropDeadEntries(Item& io_map)
{
    for (auto it = io_map.begin(); it != io_map.end();) {
        if (it.value().isNull())
            it = io_map.erase(it);
        else
            ++it;
    }
}

} // namespace

// If the engine cannot be made or started, m_layout and the scene stay null, and the slots that
// change items test for that first. Otherwise engine and scene have to exist before buildGraph,
// which adds to both.
cDataFlowWidget::cDataFlowWidget(cDfpNode* i_node, cDataFlowWidgetFrame* i_frame)
    : QGraphicsView(static_cast<QWidget*>(nullptr))
    , m_node(i_node)
    , m_layoutMode(QStringLiteral("Orthogonal"))
    , m_frame(i_frame)
{
    m_animationGroup = new QParallelAnimationGroup(this);
    m_layout = graphview::createLayoutEngine();
    m_refreshTimer.setInterval(500);

    QByteArray error;
    if (!m_layout || !m_layout->init(error)) {
        cTracer::cerr << QString::fromLocal8Bit(error);
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        cPrompt::ask(cPrompt::EIcon::Warning, QString(), QStringLiteral("No layout engine available. Window is closed now."),
                     cPrompt::Ok);
        delete m_layout;
        m_layout = nullptr;
        return;
    }

    auto* newScene = new QGraphicsScene(this);
    newScene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(newScene);
    setDragMode(QGraphicsView::RubberBandDrag);
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setRenderHint(QPainter::Antialiasing, true);
    setAlignment(Qt::AlignCenter);
    setAcceptDrops(true);

    // A removed or deleted shown graph must leave nothing behind that still
    // points into it, whether or not it had children to connect through.
    if (m_node) {
        connect(m_node, &QObject::destroyed, this, &cDataFlowWidget::shownNodeDestroyed);
        if (cGraph* parent = m_node->getGraph()) {
            connect(parent, &cGraph::nodeRemoved, this, &cDataFlowWidget::removeNode, Qt::UniqueConnection);
            connect(parent, &cGraph::nodeAboutToMove, this, &cDataFlowWidget::prepareMoveNode, Qt::UniqueConnection);
            connect(parent, &cGraph::nodeMoved, this, &cDataFlowWidget::moveNode, Qt::UniqueConnection);
        }
    }

    // Null for a station or a null node; the scene then stays empty.
    if (auto* graph = qobject_cast<cGraph*>(m_node)) {
        buildGraph(graph);
        setGraphCollapsed(graph, true);
        setGraphCollapsed(graph, false);
        // Comes after buildGraph, because reset lines attach to the node items made there.
        fireResetPorts(graph);
    }

    m_navigator = findNavigator();
    if (m_navigator)
        connect(m_navigator.data(), &cDataFlowNavigator::nodeSelected, this, &cDataFlowWidget::nodeSelected,
                Qt::UniqueConnection);

    connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
        // A null rectangle makes the scene repaint as a whole, here every 500 ms.
        if (QGraphicsScene* shown = scene())
            shown->update(QRectF());
    });
    m_refreshTimer.start();
}

cDataFlowWidget::~cDataFlowWidget()
{
    m_refreshTimer.stop();
    // Animations are stopped before the items they move are deleted with the scene.
    m_animationGroup->stop();
    deleteHighlightAnimation();
    // Items tell the engine they go: the engine must outlive the scene.
    if (QGraphicsScene* shown = scene()) {
        setScene(nullptr);
        delete shown;
    }
    delete m_layout;
}

// ---- look-ups ---------------------------------------------------------------

cDataFlowNavigator* cDataFlowWidget::navigator() const
{
    return m_navigator.data();
}

// An unknown node and an item already deleted both give null, because the map holds guarded
// pointers.
cStationItem* cDataFlowWidget::findStationItem(cDfpNode* i_node) const
{
    return m_stationItems.value(i_node).data();
}

cGraphItem* cDataFlowWidget::findGraphItem(cDfpNode* i_node) const
{
    return m_graphItems.value(i_node).data();
}

cNodeItem* cDataFlowWidget::findNodeItem(cDfpNode* i_node) const
{
    if (cStationItem* station = findStationItem(i_node))
        return station;
    return findGraphItem(i_node);
}

cChannelItem* cDataFlowWidget::findChannelItem(cChannel* i_channel) const
{
    return m_channelItems.value(i_channel).data();
}

cConnectionItem* cDataFlowWidget::findConnectionItem(const PortPair& i_pair) const
{
    return m_connectionItems.value(i_pair).data();
}

cResetConnectionItem* cDataFlowWidget::findResetConnectionItem(cPortBase* i_input) const
{
    // By the input alone: the parameter may no longer name the old output.
    for (auto it = m_resetConnectionItems.cbegin(); it != m_resetConnectionItems.cend(); ++it) {
        if (it.key().second == i_input && it.value())
            return it.value().data();
    }
    return nullptr;
}

// Finds the port item through its node: the station item is asked first, then the graph item,
// under the port's address key. The result is null when the port is null or its node has no item
// here.
cPortItem* cDataFlowWidget::findOutPortItem(cPortBase* i_port) const
{
    if (!i_port)
        return nullptr;
    const QString key = QString::fromLatin1(graphview::addressKey(i_port));
    if (cStationItem* station = findStationItem(i_port->getNode())) {
        if (cPortItem* item = station->outPortItem(key))
            return item;
    }
    if (cGraphItem* graph = findGraphItem(i_port->getNode()))
        return graph->outPortItem(key);
    return nullptr;
}

cPortItem* cDataFlowWidget::findInPortItem(cPortBase* i_port) const
{
    if (!i_port)
        return nullptr;
    const QString key = QString::fromLatin1(graphview::addressKey(i_port));
    if (cStationItem* station = findStationItem(i_port->getNode())) {
        if (cPortItem* item = station->inPortItem(key))
            return item;
    }
    if (cGraphItem* graph = findGraphItem(i_port->getNode()))
        return graph->inPortItem(key);
    return nullptr;
}

namespace {

template <typename Item, typename Map>
QList<Item*> liveItems(const Map& i_map)
{
    QList<Item*> items;
    for (const auto& item : i_map) {
        if (item)
            items.append(item.data());
    }
    return items;
}

} // namespace

QList<cStationItem*> cDataFlowWidget::stationItems() const
{
    return liveItems<cStationItem>(m_stationItems);
}

QList<cGraphItem*> cDataFlowWidget::graphItems() const
{
    return liveItems<cGraphItem>(m_graphItems);
}

QList<cChannelItem*> cDataFlowWidget::channelItems() const
{
    return liveItems<cChannelItem>(m_channelItems);
}

QList<cConnectionItem*> cDataFlowWidget::connectionItems() const
{
    return liveItems<cConnectionItem>(m_connectionItems);
}

QList<cResetConnectionItem*> cDataFlowWidget::resetConnectionItems() const
{
    return liveItems<cResetConnectionItem>(m_resetConnectionItems);
}

// ---- building -----------------------------------------------------------------

void cDataFlowWidget::buildGraph(cGraph* i_graph)
{
    // The order matters: the graph's own item comes first, as children look it up as their parent
    // and the engine must know it; links and channels come last, as they look up the node and port
    // items of both ends. Nested graphs are finished before the links of this one.
    addGraphItem(i_graph);
    connectGraphSignals(i_graph);
    for (auto it = i_graph->childBegin(); it != i_graph->childEnd(); ++it) {
        cDfpNode* child = *it;
        if (child->isGraph())
            buildGraph(static_cast<cGraph*>(child));
        else if (auto* station = qobject_cast<cStation*>(child))
            addStationItem(station);
    }
    // Pairs run in the direction of the data: (import, inner) here and (inner, export) below. The
    // same order is needed later to find the item again.
    for (auto it = i_graph->inportsBegin(); it != i_graph->inportsEnd(); ++it) {
        for (cPortBase* inner : (*it)->getImportTargets())
            addImportConnectionItem(i_graph, PortPair(*it, inner));
    }
    for (auto it = i_graph->outportsBegin(); it != i_graph->outportsEnd(); ++it) {
        for (cPortBase* inner : (*it)->getExportSources())
            addExportConnectionItem(i_graph, PortPair(inner, *it));
    }
    for (auto it = i_graph->channelBegin(); it != i_graph->channelEnd(); ++it)
        addChannelItem(*it);
}

void cDataFlowWidget::connectGraphSignals(cGraph* i_graph)
{
    // The connections are unique, since a graph can come through here more than once, for example
    // when it is added and again when it has been read; a slot would otherwise run twice per
    // signal.
    connect(i_graph, &cGraph::stationCreated, this, &cDataFlowWidget::stationCreated, Qt::UniqueConnection);
    connect(i_graph, &cGraph::graphAdded, this, &cDataFlowWidget::graphAdded, Qt::UniqueConnection);
    connect(i_graph, &cGraph::channelDeleted, this, &cDataFlowWidget::channelDeleted, Qt::UniqueConnection);
    connect(i_graph, &cGraph::channelCreated, this, &cDataFlowWidget::channelCreated, Qt::UniqueConnection);
    connect(i_graph, &cGraph::readingGraphStarted, this, &cDataFlowWidget::readingGraphStarted, Qt::UniqueConnection);
    connect(i_graph, &cGraph::readingGraphFinished, this, &cDataFlowWidget::readingGraphFinished,
            Qt::UniqueConnection);
    connect(i_graph, &cGraph::viewerAdded, this, &cDataFlowWidget::viewerAdded, Qt::UniqueConnection);
    connect(i_graph, &cGraph::linkRemoved, this, &cDataFlowWidget::linkRemoved, Qt::UniqueConnection);
    connect(i_graph, &cGraph::linkCreated, this, &cDataFlowWidget::linkCreated, Qt::UniqueConnection);
}

QByteArray cDataFlowWidget::parentKeyOf(cDfpNode* i_node) const
{
    // The shown graph is the top of the view's layout graph: the engine
    // refuses a node whose parent it was never told of.
    return i_node == m_node ? QByteArray() : graphview::nodeParentKey(i_node);
}

// Makes the item, hangs it below the parent graph's item and registers the node with the engine.
// The shown graph gets neither a parent item nor a parent key, though its parent's signals are
// still connected.
cGraphItem* cDataFlowWidget::addGraphItem(cGraph* i_graph)
{
    auto* item = new cGraphItem(i_graph, m_layout, this, i_graph != m_node);
    scene()->addItem(item);
    cGraphItem* parentItem = i_graph == m_node ? nullptr : findGraphItem(i_graph->getGraph());
    if (parentItem)
        item->setParentItem(parentItem);
    if (QVariantAnimation* animation = item->animation())
        m_animationGroup->addAnimation(animation);

    const QSize size = item->nodeSize();
    m_layout->addGraph(nodeKey(i_graph), parentKeyOf(i_graph), size.width(), size.height());
    m_layout->setPorts(nodeKey(i_graph), graphview::nodePortsKey(i_graph));

    connect(item, &cGraphItem::collapseGraph, this, &cDataFlowWidget::collapseGraph);
    if (cGraph* parent = i_graph->getGraph()) {
        connect(parent, &cGraph::nodeRemoved, this, &cDataFlowWidget::removeNode, Qt::UniqueConnection);
        connect(parent, &cGraph::nodeAboutToMove, this, &cDataFlowWidget::prepareMoveNode, Qt::UniqueConnection);
        connect(parent, &cGraph::nodeMoved, this, &cDataFlowWidget::moveNode, Qt::UniqueConnection);
    }
    connect(i_graph, &cDfpNode::portAdded, this, &cDataFlowWidget::addPort, Qt::UniqueConnection);
    connect(i_graph, &cDfpNode::portRemoved, this, &cDataFlowWidget::removePort, Qt::UniqueConnection);
    m_graphItems.insert(i_graph, item);
    return item;
}

cStationItem* cDataFlowWidget::addStationItem(cStation* i_station)
{
    auto* item = new cStationItem(i_station, m_layout, this);
    scene()->addItem(item);
    cGraph* graph = i_station->getGraph();
    if (cGraphItem* parentItem = findGraphItem(graph)) {
        item->setParentItem(parentItem);
        parentItem->setCollapsedState(parentItem->isCollapsed());
    }
    if (QVariantAnimation* animation = item->animation())
        m_animationGroup->addAnimation(animation);

    const QSize size = item->nodeSize();
    m_layout->addStation(nodeKey(i_station), parentKeyOf(i_station), size.width(), size.height());
    m_layout->setPorts(nodeKey(i_station), graphview::nodePortsKey(i_station));
    m_stationItems.insert(i_station, item);

    if (graph) {
        connect(graph, &cGraph::nodeRemoved, this, &cDataFlowWidget::removeNode, Qt::UniqueConnection);
        connect(graph, &cGraph::nodeAboutToMove, this, &cDataFlowWidget::prepareMoveNode, Qt::UniqueConnection);
        connect(graph, &cGraph::nodeMoved, this, &cDataFlowWidget::moveNode, Qt::UniqueConnection);
    }
    // The item goes with the station's signals: a plain connection per item.
    connect(i_station, &cDfpNode::portAdded, this, &cDataFlowWidget::addPort);
    connect(i_station, &cDfpNode::portRemoved, this, &cDataFlowWidget::removePort);
    return item;
}

// Needs a channel with both ports, since out and in are used without a test. Port and node items
// should exist by now: a missing port item leaves that end of the line null, and without a node
// item its moves do not reroute the line.
cChannelItem* cDataFlowWidget::addChannelItem(cChannel* i_channel)
{
    cOPortBase* out = i_channel->getOutport();
    cIPortBase* in = i_channel->getInport();
    auto* item = new cChannelItem(i_channel, findOutPortItem(out), findInPortItem(in), m_layout);
    scene()->addItem(item);
    if (cGraphItem* parentItem = findGraphItem(i_channel->getGraph()))
        item->setParentItem(parentItem);
    m_layout->addChannel(graphview::channelKey(i_channel));
    m_channelItems.insert(i_channel, item);

    // A moved node calls reRoute on the line, which has the engine route the edge and emits
    // reRouted, and that in turn calls reRouteChannel.
    if (cNodeItem* outNode = findNodeItem(out->getNode()))
        connect(outNode, &cNodeItem::moved, item, &cChannelItem::reRoute);
    if (cNodeItem* inNode = findNodeItem(in->getNode()))
        connect(inNode, &cNodeItem::moved, item, &cChannelItem::reRoute);
    connect(item, &cChannelItem::reRouted, this, &cDataFlowWidget::reRouteChannel);

    // Further engine edges run from the output's outward links to the input, and from the output
    // to the input's inward links. With one outward and two inward links that makes three keys.
    // They are kept as text, so channelDeleted can remove the edges without asking the ports
    // again.
    QStringList& keys = m_linkEdgeKeys[i_channel];
    for (cPortBase* link : out->getOutwardLinks()) {
        const QByteArray key = graphview::portPairKey(link, in);
        m_layout->addChannel(key);
        keys.append(QString::fromLatin1(key));
    }
    for (cPortBase* link : in->getInwardLinks()) {
        const QByteArray key = graphview::portPairKey(out, link);
        m_layout->addChannel(key);
        keys.append(QString::fromLatin1(key));
    }
    return item;
}

cConnectionItem* cDataFlowWidget::addImportConnectionItem(cGraph* i_graph, const PortPair& i_pair)
{
    return addConnectionItem(i_graph, i_pair, true);
}

cConnectionItem* cDataFlowWidget::addExportConnectionItem(cGraph* i_graph, const PortPair& i_pair)
{
    return addConnectionItem(i_graph, i_pair, false);
}

cConnectionItem* cDataFlowWidget::addConnectionItem(cGraph* i_graph, const PortPair& i_pair, bool i_import)
{
    auto* item = new cConnectionItem(i_graph, i_pair, m_layout);
    scene()->addItem(item);
    cGraphItem* graphItem = findGraphItem(i_graph);
    if (graphItem)
        item->setParentItem(graphItem);
    item->setVisible(graphItem && !graphItem->isCollapsed());
    m_connectionItems.insert(i_pair, item);

    // The line follows the inner node, which is second in an import pair and first in an export
    // pair; the other end belongs to the graph itself.
    cPortBase* inner = i_import ? i_pair.second : i_pair.first;
    if (cNodeItem* node = findNodeItem(inner->getNode()))
        connect(node, &cNodeItem::moved, item, &cConnectionItem::reRoute);
    connect(item, &cConnectionItem::reRouted, this, &cDataFlowWidget::reRouteConnection);
    m_layout->addConnection(graphview::connectionKey(i_pair), i_import);
    return item;
}

// Fires the changed signal of each valid resetPort entry on the inputs of the graph's nodes,
// although no value has changed, so that listeners see the stored value once the items exist.
void cDataFlowWidget::fireResetPorts(cGraph* i_graph)
{
    const QList<cDfpNode*> nodes = i_graph->getChildren(true);
    for (cDfpNode* node : nodes) {
        for (auto it = node->inportsBegin(); it != node->inportsEnd(); ++it) {
            cObj* entry = (*it)->getParams().getSubObject(QStringLiteral("resetPort"));
            if (entry && entry->isValid())
                entry->fireChangedSignal();
        }
    }
}

// ---- reset connections ------------------------------------------------------

void cDataFlowWidget::updateResetConnection(const QString& i_oldValue, const QString& i_newValue,
                                            cPortBase* i_port)
{
    // Replaces the input's reset line: the old one is removed first, then a new one is made if
    // i_newValue names an existing output. An empty value, a missing project or an unknown output
    // therefore leaves the input without a line.
    if (!m_layout || !scene())
        return;
    // The input's old line goes whatever the old value still resolves to.
    Q_UNUSED(i_oldValue);
    removeResetConnectionsOfPort(i_port, true);
    if (i_newValue.isEmpty() || !i_port)
        return;
    const cProject* project = cProjectManager::instance().getProject();
    if (!project)
        return;
    // The text is split at the dot: "src.out" gives "src" and "out". Text without a dot gives an
    // empty second part.
    cOPortBase* output = project->findOutPort(i_newValue.section(QLatin1Char('.'), 0, 0),
                                              i_newValue.section(QLatin1Char('.'), 1, 1));
    if (!output)
        return;

    const PortPair pair(output, i_port);
    auto* item = new cResetConnectionItem(pair, m_layout);
    m_resetConnectionItems.insert(pair, item);
    scene()->addItem(item);
    if (cGraphItem* parentItem = findGraphItem(i_port->getNode() ? i_port->getNode()->getGraph() : nullptr))
        item->setParentItem(parentItem);
    if (cNodeItem* outNode = findNodeItem(output->getNode()))
        connect(outNode, &cNodeItem::moved, item, &cResetConnectionItem::reRoute);
    if (cNodeItem* inNode = findNodeItem(i_port->getNode()))
        connect(inNode, &cNodeItem::moved, item, &cResetConnectionItem::reRoute);
    connect(item, &cResetConnectionItem::reRouted, this, &cDataFlowWidget::reRouteResetConnection);
    // Called after the connections, so that the reRouted signal reaches reRouteResetConnection and
    // the line gets its first route.
    item->reRoute();
}

// Removes the engine edge unless a channel uses it, then the item. i_checkShared has to be false
// when the channels may be gone, because channelKey is given each of them; the edge is then
// removed without asking. A null item is accepted.
void cDataFlowWidget::deleteResetConnectionItem(cResetConnectionItem* i_item, bool i_checkShared)
{
    if (!i_item)
        return;
    // A channel between the same two ports shares the engine edge.
    bool shared = false;
    for (auto it = m_channelItems.cbegin(); i_checkShared && it != m_channelItems.cend() && !shared; ++it)
        shared = it.value() && graphview::channelKey(it.key()) == i_item->key();
    if (!shared && m_layout)
        m_layout->removeChannel(i_item->key());
    i_item->removeFromScene();
    delete i_item;
}

// Removes each reset line with an end in i_nodes. It must run while the ports can still be asked
// for their nodes.
void cDataFlowWidget::removeResetConnections(const QSet<cDfpNode*>& i_nodes)
{
    for (auto it = m_resetConnectionItems.begin(); it != m_resetConnectionItems.end();) {
        cResetConnectionItem* item = it.value().data();
        bool leaves = !item;
        if (item) {
            const PortPair pair = item->getPair();
            // An end already gone counts as leaving too.
            leaves = !pair.first || !pair.second || i_nodes.contains(pair.first->getNode())
                     || i_nodes.contains(pair.second->getNode());
        }
        if (!leaves) {
            ++it;
            continue;
        }
        // Erased before the item is deleted, and erase() gives the iterator for the next round.
        // For an entry whose item is gone the call below does nothing.
        it = m_resetConnectionItems.erase(it);
        deleteResetConnectionItem(item);
    }
}

// With i_asInputOnly the lines ending at this input go. Otherwise lines touching the port at
// either end go, along with entries whose item or output has vanished.
void cDataFlowWidget::removeResetConnectionsOfPort(cPortBase* i_port, bool i_asInputOnly)
{
    for (auto it = m_resetConnectionItems.begin(); it != m_resetConnectionItems.end();) {
        cResetConnectionItem* item = it.value().data();
        const bool match = i_asInputOnly ? it.key().second == i_port
                                         : (!item || item->hasPort(i_port) || !item->getPair().first);
        if (!match) {
            ++it;
            continue;
        }
        it = m_resetConnectionItems.erase(it);
        deleteResetConnectionItem(item);
    }
}

// ---- node-tree signals ------------------------------------------------------

void cDataFlowWidget::readingGraphStarted()
{
    m_reading = true;
}

void cDataFlowWidget::readingGraphFinished(cGraph* i_graph)
{
    // Cleared before the early return, so that later additions are handled one by one again.
    m_reading = false;
    if (!m_layout || !scene() || !i_graph)
        return;
    // One pass replaces the additions skipped while reading. Reset lines follow when the node
    // items exist, and the layout comes last, when the engine has been told of the nodes, ports
    // and edges.
    buildGraph(i_graph);
    fireResetPorts(i_graph);
    setGraphCollapsed(i_graph, true);
    layoutGraph(m_layoutMode);
}

void cDataFlowWidget::stationCreated(cStation* i_station)
{
    if (m_reading || !m_layout || !scene())
        return;
    cStationItem* item = addStationItem(i_station);
    cGraphItem* parentItem = findGraphItem(i_station->getGraph());
    placeNewItem(item, parentItem);
}

void cDataFlowWidget::graphAdded(cGraph* i_graph)
{
    if (m_reading || !m_layout || !scene())
        return;
    connectGraphSignals(i_graph);
    cGraphItem* item = addGraphItem(i_graph);
    cGraphItem* parentItem = findGraphItem(i_graph->getGraph());
    placeNewItem(item, parentItem);
}

void cDataFlowWidget::placeNewItem(cNodeItem* i_item, cGraphItem* i_parentItem)
{
    // The engine works in scene coordinates, the item in its parent's.
    const QPointF scenePoint = m_insertionPoint;
    // For a parent whose origin lies at (100,50) in the scene, the scene point (130,70) becomes
    // (30,20).
    const QPointF placement = i_parentItem ? i_parentItem->mapFromScene(scenePoint) : scenePoint;
    const QByteArray key = nodeKey(i_item->getNode());
    if (isSet(scenePoint))
        m_layout->setNodePos(key, scenePoint);
    // The engine's rectangle gives the size; setPos then replaces its position by the
    // parent-relative one, so the order must stay.
    i_item->setGeometry(m_layout->getNode(key), false);
    i_item->setPos(placement);
    // Content made inside a collapsed sub-graph stays hidden with it.
    if (i_parentItem && i_parentItem->isCollapsed())
        i_item->hide();
    else if (isSet(scenePoint))
        growFramesAround(i_item);
    // The point is used up: the next new node has none unless it is set again.
    m_insertionPoint = QPointF(0, 0);
}

void cDataFlowWidget::growFramesAround(cNodeItem* i_item)
{
    const qreal margin = 10;
    cNodeItem* inner = i_item;
    // Goes outwards frame by frame and ends at an item with no graph item above it, or at the
    // first frame that already has room.
    while (auto* frame = dynamic_cast<cGraphItem*>(inner->parentItem())) {
        const QRectF needed = inner->mapRectToParent(inner->boundingRect()).adjusted(-margin, -margin, margin, margin);
        const QRectF own = frame->boundingRect();
        // A frame the engine has not sized yet gets its size from the next
        // layout.
        if (own.isEmpty() || own.contains(needed))
            return;
        // A frame of (0,0,100,80) and a needed area from (-20,10) to (40,50) give (-20,0,120,80).
        // shift is then (-20,0): the frame moves 20 to the left and its nodes 20 to the right
        // within it.
        const QRectF grown = own.united(needed);
        // The frame's corner moves up or left: its nodes stay where they
        // are in the scene, its own ports go with its edges.
        const QPointF shift = grown.topLeft();
        for (QGraphicsItem* child : frame->childItems())
            if (!dynamic_cast<cPortItem*>(child))
                child->moveBy(-shift.x(), -shift.y());
        frame->setGeometry(QRectF(frame->pos() + shift, grown.size()), false);
        const QByteArray key = nodeKey(frame->getNode());
        // The engine gets the new scene position and size, or its next layout would work from the
        // old frame.
        m_layout->setNodePos(key, frame->scenePos());
        m_layout->setNodeSize(key, grown.size());
        inner = frame;
    }
}

void cDataFlowWidget::channelCreated(cChannel* i_channel)
{
    if (m_reading || !m_layout || !scene())
        return;
    addChannelItem(i_channel);
    m_layout->routeEdge(graphview::channelKey(i_channel));
    reRouteChannel(i_channel);
}

// Removes the channel's engine edge, the extra link edges and the item. take() empties the map
// entries, so a second call for the same channel finds no keys and no item.
void cDataFlowWidget::channelDeleted(cChannel* i_channel)
{
    if (!m_layout)
        return;
    m_layout->removeChannel(graphview::channelKey(i_channel));
    const QStringList keys = m_linkEdgeKeys.take(i_channel);
    for (const QString& key : keys)
        m_layout->removeChannel(key.toLatin1());
    if (QPointer<cChannelItem> item = m_channelItems.take(i_channel)) {
        item->removeFromScene();
        delete item.data();
    }
}

void cDataFlowWidget::removeNode(cDfpNode* i_node)
{
    // It may be animating an item that is about to go.
    deleteHighlightAnimation();
    if (!i_node)
        return;
    // The shown node itself was removed: what points into it is dropped while it still lives, then
    // the window is closed.
    if (i_node == m_node) {
        clearShownNode(true);
        closeWindow();
        return;
    }
    if (!m_layout || !scene())
        return;

    // Everything below the node leaves with it: its reset connections go
    // first, while both their ports still live.
    QSet<cDfpNode*> leaving{i_node};
    if (i_node->isGraph()) {
        const QList<cDfpNode*> below = static_cast<cGraph*>(i_node)->getChildren(true);
        for (cDfpNode* node : below)
            leaving.insert(node);
    }
    removeResetConnections(leaving);
    removeNodeItems(i_node);
    // Deleting a graph item deletes its child items too; their map entries now hold null and are
    // swept out.
    dropDeadEntries(m_stationItems);
    dropDeadEntries(m_graphItems);
    dropDeadEntries(m_channelItems);
    dropDeadEntries(m_connectionItems);
}

// Recurses through the subtree: the engine forgets the node first, then channels and children go.
// A child's item is deleted before its own subtree is visited, so the last call in the recursion
// finds the entry already taken and deletes null, which does nothing.
void cDataFlowWidget::removeNodeItems(cDfpNode* i_node)
{
    m_layout->removeNode(nodeKey(i_node));
    if (i_node->isGraph()) {
        auto* graph = static_cast<cGraph*>(i_node);
        const QList<cChannel*> channels(graph->channelBegin(), graph->channelEnd());
        for (cChannel* channel : channels)
            channelDeleted(channel);
        for (auto it = graph->childBegin(); it != graph->childEnd(); ++it) {
            deleteNodeItems(*it);
            removeNodeItems(*it);
        }
    }
    deleteNodeItems(i_node);
}

void cDataFlowWidget::deleteNodeItems(cDfpNode* i_node)
{
    delete m_stationItems.take(i_node).data();
    delete m_graphItems.take(i_node).data();
}

void cDataFlowWidget::prepareMoveNode(cDfpNode* i_node, cGraph* i_srcGraph, cGraph* i_dstGraph)
{
    // A reorder within the graph keeps the items; the shown graph itself
    // keeps its view wherever it goes.
    if (i_srcGraph == i_dstGraph || i_node == m_node || !findNodeItem(i_node))
        return;
    // Done before the move, while the node still has its old parent; moveNode builds the items
    // anew under the new one.
    removeNode(i_node);
}

void cDataFlowWidget::moveNode(cDfpNode* i_node, cGraph* i_srcGraph, cGraph* i_dstGraph, int i_srcIndex,
                               int i_dstIndex)
{
    Q_UNUSED(i_srcIndex);
    Q_UNUSED(i_dstIndex);
    if (i_srcGraph == i_dstGraph || !m_layout || !scene())
        return;
    if (i_node == m_node) {
        // Its removal is now told by the new parent.
        if (i_dstGraph) {
            connect(i_dstGraph, &cGraph::nodeRemoved, this, &cDataFlowWidget::removeNode, Qt::UniqueConnection);
            connect(i_dstGraph, &cGraph::nodeAboutToMove, this, &cDataFlowWidget::prepareMoveNode,
                    Qt::UniqueConnection);
            connect(i_dstGraph, &cGraph::nodeMoved, this, &cDataFlowWidget::moveNode, Qt::UniqueConnection);
        }
        return;
    }
    // A node that leaves the shown part of the tree gets no items here.
    if (!findGraphItem(i_dstGraph))
        return;
    // buildGraph brings the whole subtree back with its links and channels; a station brings its
    // own item only.
    if (i_node->isGraph())
        buildGraph(static_cast<cGraph*>(i_node));
    else if (auto* station = qobject_cast<cStation*>(i_node))
        addStationItem(station);
    else
        return;
    scene()->clearSelection();
    layoutGraph(m_layoutMode);
}

void cDataFlowWidget::addPort(cPortBase* i_port)
{
    if (m_reading || !m_layout || !i_port)
        return;
    cDfpNode* node = i_port->getNode();
    cNodeItem* item = findNodeItem(node);
    if (!item)
        return;
    tellEngineOfPorts(item);
    item->addPortItem(i_port);
    applyLayout(m_node, false, QPointF(0, 0));
}

void cDataFlowWidget::removePort(cPortBase* i_port)
{
    if (m_reading || !m_layout || !i_port)
        return;
    // No line may keep a port that is about to go.
    removeResetConnectionsOfPort(i_port, false);
    cDfpNode* node = i_port->getNode();
    // A node or parent graph being torn down gets no new layout; its reset lines were already
    // dropped above.
    if (!node || node->isDestroying() || (node->getGraph() && node->getGraph()->isDestroying()))
        return;
    cNodeItem* item = findNodeItem(node);
    if (!item)
        return;
    item->removePortItem(i_port);
    tellEngineOfPorts(item);
    applyLayout(m_node, false, QPointF(0, 0));
}

// Sends position and size along with the ports, so the engine goes on from what the scene shows.
// The position is in scene coordinates, whatever the parent.
void cDataFlowWidget::tellEngineOfPorts(cNodeItem* i_item)
{
    cDfpNode* node = i_item->getNode();
    const QByteArray key = nodeKey(node);
    m_layout->setNodePos(key, i_item->scenePos());
    m_layout->setNodeSize(key, QSizeF(i_item->nodeSize()));
    m_layout->setPorts(key, graphview::nodePortsKey(node));
    m_layout->updateSubGraphConnections();
}

void cDataFlowWidget::linkCreated(cGraph* i_graph, cPortBase* i_port, cPortBase* i_link)
{
    if (!m_layout || !scene() || !i_graph || !i_port || !i_link)
        return;
    // i_link is the port on the sub-graph's frame, i_port the inner one. The pair has to be put
    // together as in buildGraph, as both the map entry and the engine key are made from it.
    const bool import = i_link->isImport();
    const PortPair pair = import ? PortPair(i_link, i_port) : PortPair(i_port, i_link);
    if (!m_reading)
        addConnectionItem(i_graph, pair, import);
    // The third argument below is true when this is the only link of the frame port, counted with
    // the new link already in the list.
    const int links = import ? i_link->getImportTargets().size() : i_link->getExportSources().size();
    m_layout->updateConnection(graphview::connectionKey(pair), import, links == 1, true);
    reRouteConnection(pair);
    // The port offsets are fetched after the update and passed on, so that the frame's ports match
    // the engine.
    QMap<QByteArray, double> outputs;
    QMap<QByteArray, double> inputs;
    m_layout->getPortOffsets(nodeKey(i_graph), outputs, inputs);
    if (cGraphItem* item = findGraphItem(i_graph))
        item->setPortOffsets(outputs, inputs);
}

void cDataFlowWidget::linkRemoved(cGraph* i_graph, cPortBase* i_port, cPortBase* i_link)
{
    Q_UNUSED(i_graph);
    if (!m_layout || !i_port || !i_link)
        return;
    const PortPair pair = i_link->isImport() ? PortPair(i_link, i_port) : PortPair(i_port, i_link);
    m_layout->removeConnection(graphview::connectionKey(pair));
    // The item's destructor removes the same key again; the call above covers a link that has no
    // item.
    delete m_connectionItems.take(pair).data();
}

void cDataFlowWidget::viewerAdded(cStation* i_viewer)
{
    if (!m_layout || !scene())
        return;
    scene()->clearSelection();
    if (cStationItem* item = findStationItem(i_viewer))
        item->setSelected(true);
    layoutGraph(m_layoutMode);
}

void cDataFlowWidget::nodeSelected(cDfpNode* i_node)
{
    if (!scene())
        return;
    // Made on first use and again after deleteHighlightAnimation. The item grows to 1.2 at half
    // time and is back at 1.0 after one second.
    if (!m_highlightAnimation) {
        m_highlightAnimation = new QGraphicsItemAnimation(this);
        m_highlightAnimation->setScaleAt(0, 1.1, 1.1);
        m_highlightAnimation->setScaleAt(0.5, 1.2, 1.2);
        m_highlightAnimation->setScaleAt(1, 1.0, 1.0);
        auto* timeLine = new QTimeLine(1000, this);
        timeLine->setFrameRange(0, 50);
        timeLine->setEasingCurve(QEasingCurve::InOutCirc);
        m_highlightAnimation->setTimeLine(timeLine);
    }
    cNodeItem* item = findGraphItem(i_node);
    if (!item)
        item = findStationItem(i_node);
    if (!item)
        return;
    ensureVisible(item, 50, 50);
    // A run cut short would leave the earlier item enlarged, so its scale is reset before the
    // animation changes over.
    if (QGraphicsItem* previous = m_highlightAnimation->item())
        previous->setTransform(QTransform());
    m_highlightAnimation->setItem(item);
    // A run already going is not restarted; the new item joins it for the time left.
    if (m_highlightAnimation->timeLine()->state() != QTimeLine::Running)
        m_highlightAnimation->timeLine()->start();
}

// ---- the shown graph going away -----------------------------------------------

void cDataFlowWidget::clearShownNode(bool i_nodeAlive)
{
    // Timer and animations stop before the items go. i_nodeAlive tells whether the node and its
    // channels may still be read: if false, no channel is checked for a shared edge and nothing is
    // disconnected from the node.
    m_refreshTimer.stop();
    m_animationGroup->stop();
    deleteHighlightAnimation();
    if (QGraphicsScene* shown = scene()) {
        // The reset connections own engine edges; the rest goes with the scene.
        for (auto it = m_resetConnectionItems.begin(); it != m_resetConnectionItems.end(); ++it)
            deleteResetConnectionItem(it.value().data(), i_nodeAlive);
        m_resetConnectionItems.clear();
        // Deletes the remaining items, so the maps would keep entries for a graph no longer shown;
        // they are emptied next.
        shown->clear();
    }
    m_stationItems.clear();
    m_graphItems.clear();
    m_channelItems.clear();
    m_connectionItems.clear();
    m_linkEdgeKeys.clear();
    m_newChannelLine = nullptr;
    if (m_node && i_nodeAlive)
        disconnect(m_node, nullptr, this, nullptr);
    m_node = nullptr;
}

void cDataFlowWidget::shownNodeDestroyed()
{
    // Too late to ask the node anything: only drop what points into it.
    clearShownNode(false);
}

void cDataFlowWidget::closeWindow()
{
    // The window the frame is shown in (a dock or sub-window), never the
    // main window the frame may be docked into.
    QWidget* frame = m_frame;
    // Takes the frame's parent if it has one, the frame itself if not, and this view's window()
    // when there is no frame.
    QWidget* target = frame ? (frame->parentWidget() ? frame->parentWidget() : frame) : window();
    target->close();
}

void cDataFlowWidget::deleteHighlightAnimation()
{
    if (!m_highlightAnimation)
        return;
    // The time line is a child of this view, not of the animation, so it is deleted on its own,
    // and first, since it is reached through the animation. The guarded pointer then turns null,
    // and nodeSelected makes a new pair.
    m_highlightAnimation->timeLine()->stop();
    delete m_highlightAnimation->timeLine();
    delete m_highlightAnimation.data();
}

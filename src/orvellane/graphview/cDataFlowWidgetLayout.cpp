// Driving the layout engine: full and partial layouts, placing the items
// from the engine's rectangles and port offsets, routing the lines,
// collapsing and expanding sub-graphs, and fitting the view to its content.

#include "graphview/cDataFlowWidget.h"

#include "graphview/cChannelItem.h"
#include "graphview/cConnectionItem.h"
#include "graphview/cDataFlowWidgetFrame.h"
#include "graphview/cGraphItem.h"
#include "graphview/cResetConnectionItem.h"
#include "graphview/cStationItem.h"
#include "graphview/layoutKeys.h"

#include "arrangecore/cDataflowLayout.h"
#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortBase.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsScene>
#include <QMessageBox>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

using graphview::nodeKey;

// The box has no parent and belongs to the caller, who must delete it. With i_processEvents false
// it is created but not shown.
QMessageBox* cDataFlowWidget::showWaitBox(bool i_processEvents)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), QStringLiteral("Layouting graph. Please wait!"),
                                QMessageBox::NoButton);
    box->setModal(false);
    box->setWindowModality(Qt::NonModal);
    if (i_processEvents) {
        box->show();
        // Once, so the box is painted before the engine blocks the thread.
        QApplication::processEvents();
    }
    return box;
}

// Runs the engine first and then moves the items to its results. The mode is remembered so that
// collapseGraph() can lay out again in the same way.
void cDataFlowWidget::layoutGraph(const QString& i_mode)
{
    if (!m_layout || !scene() || !m_node)
        return;
    m_layoutMode = i_mode;
    m_layout->setMode(i_mode.toLatin1());

    QByteArray selected;
    const QList<QGraphicsItem*> items = scene()->selectedItems();
    for (QGraphicsItem* item : items) {
        // Selected lines fail the cast and are skipped, so a selection of lines only counts as
        // none and leads to a full layout. Selected nodes form a list in which each key is
        // followed by a semicolon, such as "a;b;".
        if (auto* node = dynamic_cast<cNodeItem*>(item))
            selected += nodeKey(node->getNode()) + ';';
    }
    if (!selected.isEmpty()) {
        m_layout->layoutNodes(selected);
    } else {
        QMessageBox* box = showWaitBox(true);
        m_layout->layout();
        box->close();
        delete box;
    }
    // Placement starts at the shown node with no offset. The scene rectangle is animated
    // separately from m_animationGroup, which is started only after all items have been given
    // their places.
    applyLayout(m_node, true, QPointF(0, 0));
    animateSceneRect();
    m_animationGroup->start(QAbstractAnimation::KeepWhenStopped);
}

void cDataFlowWidget::layoutSlot(int i_mode)
{
    if (!m_layout)
        return;
    // The index comes from the toolbar's mapper; one outside the engine's current list is ignored.
    const QList<QByteArray> modes = m_layout->getModes();
    if (i_mode < 0 || i_mode >= modes.size())
        return;
    layoutGraph(QString::fromLatin1(modes.at(i_mode)));
}

// Places one node and, for a graph, everything below it by recursion. i_offset is the absolute top
// left of the enclosing graph item.
void cDataFlowWidget::applyLayout(cDfpNode* i_node, bool i_animated, const QPointF& i_offset)
{
    if (!m_layout || !i_node)
        return;
    const QByteArray key = nodeKey(i_node);
    QRectF rect = m_layout->getNode(key);
    if (cNodeItem* item = findNodeItem(i_node)) {
        // The engine's rectangles are absolute while an item's position is relative to its parent.
        // With a parent at (100, 50), a node at (130, 70) is placed at (30, 20).
        rect.translate(-i_offset);
        QMap<QByteArray, double> outputs;
        QMap<QByteArray, double> inputs;
        m_layout->getPortOffsets(key, outputs, inputs);
        if (auto* graphItem = qobject_cast<cGraphItem*>(item)) {
            auto* graph = static_cast<cGraph*>(i_node);
            graphItem->setPortOffsets(outputs, inputs);
            graphItem->setGeometry(rect, i_animated);
            // Adding the offset back turns the local corner into an absolute one for the children:
            // (100, 50) + (30, 20) = (130, 70), so a child at (150, 90) lands at (20, 20).
            const QPointF inner = i_offset + rect.topLeft();
            for (auto it = graph->childBegin(); it != graph->childEnd(); ++it)
                applyLayout(*it, i_animated, inner);
            for (auto it = graph->channelBegin(); it != graph->channelEnd(); ++it)
                reRouteChannel(*it);
        } else {
            item->setGeometry(rect, i_animated);
            item->setPortOffsets(outputs, inputs);
        }
    }

    for (auto it = m_resetConnectionItems.cbegin(); it != m_resetConnectionItems.cend(); ++it) {
        if (it.value())
            it.value()->reRoute();
    }
    for (auto it = i_node->inportsBegin(); it != i_node->inportsEnd(); ++it) {
        const QList<cPortBase*> targets = (*it)->getImportTargets();
        // The pair's order is part of the lookup: the graph's own port comes first for inports and
        // second for outports, as in setGraphCollapsed(). A swapped pair would not find its line.
        for (cPortBase* inner : targets)
            reRouteConnection(PortPair(*it, inner));
    }
    for (auto it = i_node->outportsBegin(); it != i_node->outportsEnd(); ++it) {
        const QList<cPortBase*> sources = (*it)->getExportSources();
        for (cPortBase* inner : sources)
            reRouteConnection(PortPair(inner, *it));
    }
}

namespace {

// The route relative to the sub-graph item that holds the line.
QPolygonF intoParent(cDataflowLayout* i_layout, const QGraphicsItem* i_line, QPolygonF i_route)
{
    // Routes come from the engine in absolute coordinates, so the parent's corner is subtracted:
    // under a parent at (100, 50), the point (130, 70) becomes (30, 20). A line without a node
    // item as parent keeps its route.
    if (const auto* parent = dynamic_cast<const cNodeItem*>(i_line->parentItem()))
        i_route.translate(-i_layout->getNode(nodeKey(parent->getNode())).topLeft());
    return i_route;
}

} // namespace

void cDataFlowWidget::reRouteChannel(cChannel* i_channel)
{
    if (!m_layout || !i_channel)
        return;
    const QPolygonF route = m_layout->getEdge(graphview::portPairKey(i_channel->getOutport(), i_channel->getInport()));
    // With no route from the engine the line keeps the path it had.
    if (route.isEmpty())
        return;
    cChannelItem* item = findChannelItem(i_channel);
    if (!item)
        return;
    item->setPath(intoParent(m_layout, item, route));
}

void cDataFlowWidget::reRouteConnection(PortPair i_pair)
{
    if (!m_layout || !i_pair.first || !i_pair.second)
        return;
    // The flag is taken from the pair's first port, which is the graph's own inport on the way in
    // and the inner port on the way out.
    const QPolygonF route = m_layout->getConnectionPath(graphview::connectionKey(i_pair), i_pair.first->isImport());
    if (route.isEmpty())
        return;
    cConnectionItem* item = findConnectionItem(i_pair);
    if (!item)
        return;
    item->setPath(intoParent(m_layout, item, route));
}

void cDataFlowWidget::reRouteResetConnection(PortPair i_pair)
{
    if (!m_layout || !i_pair.first || !i_pair.second)
        return;
    // The item's own key is used for the engine lookup when the item exists; a pair without an
    // item ends at the check below.
    cResetConnectionItem* item = m_resetConnectionItems.value(i_pair).data();
    const QPolygonF route = m_layout->getEdge(item ? item->key() : graphview::connectionKey(i_pair));
    if (route.isEmpty() || !item)
        return;
    item->setPath(intoParent(m_layout, item, route));
}

// Tells the engine the new state and size, then switches the visibility of the lines inside the
// graph. It computes no layout, so positions change only with the next layoutGraph().
void cDataFlowWidget::setGraphCollapsed(cGraph* i_graph, bool i_collapsed)
{
    if (!m_layout || !i_graph)
        return;
    const QByteArray key = nodeKey(i_graph);
    cGraphItem* item = findGraphItem(i_graph);
    m_layout->setCollapsed(key, i_collapsed);
    if (item)
        m_layout->setNodeSize(key, QSizeF(item->nodeSize()));

    for (auto it = m_resetConnectionItems.cbegin(); it != m_resetConnectionItems.cend(); ++it) {
        // Only reset lines held directly by this graph's item are switched; those in nested graphs
        // are reached through the recursion below.
        if (it.value() && item && it.value()->parentItem() == item)
            it.value()->setVisible(!i_collapsed);
    }
    if (item && i_collapsed)
        item->setCollapsedState(true);
    // The graph the view shows is set back to expanded, even when it is the very one being
    // collapsed.
    if (cGraphItem* shown = findGraphItem(m_node))
        shown->setCollapsedState(false);

    // Collapsing goes down through all nested graphs, but expanding does not, so a graph that is
    // opened again shows its sub-graphs collapsed and they open one level at a time.
    if (i_collapsed) {
        for (auto it = i_graph->childBegin(); it != i_graph->childEnd(); ++it) {
            if ((*it)->isGraph())
                setGraphCollapsed(static_cast<cGraph*>(*it), true);
        }
    }
    for (auto it = i_graph->channelBegin(); it != i_graph->channelEnd(); ++it) {
        if (cChannelItem* channel = findChannelItem(*it))
            channel->setVisible(!i_collapsed);
    }
    for (auto it = i_graph->inportsBegin(); it != i_graph->inportsEnd(); ++it) {
        for (cPortBase* inner : (*it)->getImportTargets()) {
            if (cConnectionItem* connection = findConnectionItem(PortPair(*it, inner)))
                connection->setVisible(!i_collapsed);
        }
    }
    for (auto it = i_graph->outportsBegin(); it != i_graph->outportsEnd(); ++it) {
        for (cPortBase* inner : (*it)->getExportSources()) {
            if (cConnectionItem* connection = findConnectionItem(PortPair(inner, *it)))
                connection->setVisible(!i_collapsed);
        }
    }
}

void cDataFlowWidget::collapseGraph(cGraph* i_graph, bool i_collapse, bool i_relayout)
{
    // The box appears here only when expanding. When collapsing it stays hidden, though
    // layoutGraph() shows its own for a full layout.
    QMessageBox* box = showWaitBox(!i_collapse);
    setGraphCollapsed(i_graph, i_collapse);
    if (i_relayout)
        layoutGraph(m_layoutMode);
    delete box;
}

// Unites the engine's rectangles and routes instead of the items' current positions, so the result
// is the final extent even while items are still moving. Hidden items do not count, which leaves
// out the lines inside collapsed graphs. With no engine or scene the rectangle is empty.
QRectF cDataFlowWidget::contentRect() const
{
    QRect content;
    if (!m_layout || !scene())
        return QRectF(content);
    const QList<QGraphicsItem*> items = scene()->items();
    for (QGraphicsItem* item : items) {
        if (!item->isVisible())
            continue;
        if (auto* node = dynamic_cast<cNodeItem*>(item)) {
            content |= m_layout->getNode(nodeKey(node->getNode())).toRect();
        } else if (auto* channel = dynamic_cast<cChannelItem*>(item)) {
            content |= m_layout->getEdge(graphview::channelKey(channel->getChannel())).boundingRect().toRect();
        }
    }
    return QRectF(content);
}

void cDataFlowWidget::animateSceneRect()
{
    auto* animation = new QPropertyAnimation(this, "sceneRect", this);
    animation->setDuration(graphview::animationDuration());
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(sceneRect());
    // The target is computed now, so the engine must have finished its layout before this call.
    animation->setEndValue(contentRect());
    // Each call creates its own animation, which deletes itself when it stops; nothing may keep a
    // pointer to it.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void cDataFlowWidget::fitContent()
{
    if (!m_layout || !scene())
        return;
    const QRectF content = contentRect();
    animateSceneRect();
    fitInView(content, Qt::KeepAspectRatio);
    if (m_frame) {
        // fitInView() changed the scale without zoomBy(), so the frame has to be told, or its next
        // zoom step would start from an outdated value. setZoom() only stores the number; the
        // second call updates the box, showing 50.00% for a scale of 0.5.
        m_frame->setZoom(transform().m11());
        m_frame->updateZoomText();
    }
}

// The view's input handling: mouse, keys, wheel, drops and the context menu.
// Every edit goes through flowcore; its signals bring the scene up to date.

#include "graphview/cDataFlowWidget.h"

#include "graphview/cChannelItem.h"
#include "graphview/cConnectionItem.h"
#include "graphview/cDataFlowWidgetFrame.h"
#include "graphview/cGraphItem.h"
#include "graphview/cNodeItem.h"
#include "graphview/cPortItem.h"
#include "graphview/cResetConnectionItem.h"
#include "graphview/cStationItem.h"
#include "graphview/layoutKeys.h"
#include "navigator/cDataFlowNavigator.h"
#include "popups/cGraphPopup.h"

#include "basecore/cTracer.h"
#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cProject.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEasingCurve>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPen>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace {

// dropEvent() reads the payload under this format as a station type name in Latin-1; a drag
// without it adds no station.
const QString kStationDragFormat = QStringLiteral("StationWidgetItem");

// Gives null for a null node as well as for a node that is no graph, so callers test one result.
// The static_cast relies on isGraph() being true for cGraph objects alone.
cGraph* asGraph(cDfpNode* i_node)
{
    return i_node && i_node->isGraph() ? static_cast<cGraph*>(i_node) : nullptr;
}

// The first node item at or above an item.
cNodeItem* enclosingNodeItem(QGraphicsItem* i_item)
{
    // The walk starts at the item itself, so a press on a node item finds that item, and a press
    // on one of its child items finds the node around it. In nested graphs the innermost one wins.
    // A null item falls straight through to null.
    for (QGraphicsItem* item = i_item; item; item = item->parentItem())
        if (auto* node = dynamic_cast<cNodeItem*>(item))
            return node;
    return nullptr;
}

// The topmost visible port item at a view position.
cPortItem* portItemAt(const QGraphicsView* i_view, const QPoint& i_pos)
{
    // items() lists the topmost item first. The rubber line lies under the cursor at the end of a
    // drag too, and the cast passes over it.
    for (QGraphicsItem* item : i_view->items(i_pos))
        if (auto* port = dynamic_cast<cPortItem*>(item))
            if (port->isVisible())
                return port;
    return nullptr;
}

// Scrolls so that the rectangle's centre comes to the viewport's centre, as
// far as the scroll bars reach.
void scrollToRect(cDataFlowWidget* i_view, const QRectF& i_rect)
{
    QScrollBar* horizontal = i_view->horizontalScrollBar();
    QScrollBar* vertical = i_view->verticalScrollBar();
    // transform() leaves the scroll offset out, so the mapped centre is in the same units as the
    // scroll bar values.
    const QPointF centre = i_view->transform().map(i_rect.center());
    const QRect viewport = i_view->viewport()->rect();
    // QRect::right() is left + width - 1, hence the + 1. With a viewport 800 wide and a centre at
    // x = 1000 the value is 1000 - 400 = 600; if the bar ends at 500, qBound makes it 500.
    const int x = qBound(horizontal->minimum(),
                         int(std::lround(centre.x() - (viewport.right() - viewport.left() + 1) / 2.0)),
                         horizontal->maximum());
    const int y = qBound(vertical->minimum(), int(std::lround(centre.y() - (viewport.bottom() - viewport.top() + 1) / 2.0)),
                         vertical->maximum());

    const int duration = graphview::animationDuration();
    if (duration <= 0) {
        // An animation without a duration stops before it reports a value.
        horizontal->setValue(x);
        vertical->setValue(y);
        return;
    }
    // The view is the parent, so an animation still running goes when the view does; otherwise
    // DeleteWhenStopped frees it at its end.
    auto* animation = new QVariantAnimation(i_view);
    animation->setDuration(duration);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(QPointF(horizontal->value(), vertical->value()));
    animation->setEndValue(QPointF(x, y));
    QObject::connect(animation, &QVariantAnimation::valueChanged, i_view, [horizontal, vertical](const QVariant& v) {
        const QPointF point = v.toPointF();
        horizontal->setValue(int(std::lround(point.x())));
        vertical->setValue(int(std::lround(point.y())));
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Walks along the channels from the single selected node (keypad digits).
void navigateByKeypad(cDataFlowWidget* i_view, int i_key)
{
    QGraphicsScene* scene = i_view->scene();
    if (!scene)
        return;
    cNodeItem* current = nullptr;
    int nodeItems = 0;
    // Selected channels and other items are passed over; what counts is that exactly one node item
    // is selected, since with two there is no single place to start from.
    for (QGraphicsItem* item : scene->selectedItems()) {
        if (auto* node = dynamic_cast<cNodeItem*>(item)) {
            current = node;
            ++nodeItems;
        }
    }
    if (nodeItems != 1)
        return;

    cNodeItem* target = nullptr;
    switch (i_key) {
    // 4 steps against the flow and 6 with it. Both hand the channel just walked to the node
    // reached, so that its choice of channel matches the way the user came.
    case Qt::Key_4: {
        cChannel* channel = current->currentInputChannel();
        if (!channel)
            return;
        target = current->upstreamItem(channel);
        if (target)
            target->followOutputChannel(channel);
        break;
    }
    case Qt::Key_6: {
        cChannel* channel = current->currentOutputChannel();
        if (!channel)
            return;
        target = current->downstreamItem(channel);
        if (target)
            target->followInputChannel(channel);
        break;
    }
    // 2 and 8 reach a sibling in two hops: up the current input channel, then down another output
    // of the upstream node. The upstream node's current output has already changed when one of the
    // later checks returns early.
    case Qt::Key_2:
    case Qt::Key_8: {
        cChannel* channel = current->currentInputChannel();
        if (!channel)
            return;
        cNodeItem* upstream = current->upstreamItem(channel);
        if (!upstream)
            return;
        if (i_key == Qt::Key_2)
            upstream->nextOutputChannel();
        else
            upstream->previousOutputChannel();
        cChannel* sibling = upstream->currentOutputChannel();
        if (!sibling)
            return;
        target = upstream->downstreamItem(sibling);
        break;
    }
    // The odd digits stay on the node and change which channel is current: 3 and 9 step through
    // the outputs, 1 and 7 through the inputs. They return here, as there is no new node to select
    // or scroll to.
    case Qt::Key_3:
    case Qt::Key_9:
    case Qt::Key_1:
    case Qt::Key_7:
        if (i_key == Qt::Key_3)
            current->nextOutputChannel();
        else if (i_key == Qt::Key_9)
            current->previousOutputChannel();
        else if (i_key == Qt::Key_1)
            current->nextInputChannel();
        else
            current->previousInputChannel();
        // Selecting again redraws the highlight of the current channels.
        current->setSelected(false);
        current->setSelected(true);
        return;
    default:
        return;
    }
    if (!target)
        return;
    // The old node is deselected first, so that one node item is selected afterwards and the next
    // keypad digit passes the count check above.
    current->setSelected(false);
    target->setSelected(true);
    scrollToRect(i_view, target->sceneBoundingRect());
}

// Removes what the selection shows. Each item is handled once, from a
// snapshot: a removal that cannot take its item away (a reset connection
// naming a station that is gone) must not keep the loop going, and items
// that went with an earlier removal are skipped.
void removeSelection(QGraphicsScene* i_scene)
{
    // QGraphicsItem is no QObject, so the items are cross-cast to their QObject side; QPointer
    // then turns null when an earlier removal deletes one of them.
    QList<QPointer<QObject>> snapshot;
    for (QGraphicsItem* item : i_scene->selectedItems())
        if (auto* object = dynamic_cast<QObject*>(item))
            snapshot.append(object);

    for (const QPointer<QObject>& guarded : snapshot) {
        QObject* object = guarded.data();
        if (!object)
            continue;
        if (auto* node = qobject_cast<cNodeItem*>(object)) {
            cDfpNode* shown = node->getNode();
            // The parent graph is fetched before destroy(), because removeChild() needs it
            // afterwards. A node without a parent graph is left alone.
            cGraph* graph = shown ? shown->getGraph() : nullptr;
            if (!graph)
                continue;
            shown->destroy();
            graph->removeChild(shown);
        } else if (auto* channel = qobject_cast<cChannelItem*>(object)) {
            if (cChannel* removed = channel->getChannel())
                removed->removeFromGraphAndDelete();
        } else if (auto* connection = qobject_cast<cConnectionItem*>(object)) {
            connection->removeConnection();
        } else if (auto* reset = qobject_cast<cResetConnectionItem*>(object)) {
            reset->removeResetPort();
        }
    }
}

} // namespace

void cDataFlowWidget::mousePressEvent(QMouseEvent* i_event)
{
    if (QGraphicsScene* shown = scene()) {
        QGraphicsItem* item = itemAt(i_event->pos());
        // The press counts for a port when the port is the topmost item there. The line starts
        // with no length and is stretched by mouseMoveEvent().
        if (i_event->button() == Qt::LeftButton && dynamic_cast<cPortItem*>(item)) {
            // A line can be left over if an earlier press never got its release; deleting null is
            // harmless.
            delete m_newChannelLine;
            const QPointF start = mapToScene(i_event->pos());
            m_newChannelLine = shown->addLine(QLineF(start, start), QPen());
        }

        // A press on empty ground reports the shown node itself, a press on a station or
        // sub-graph, or on a child of it, reports that one.
        cDfpNode* node = m_node;
        if (cNodeItem* nodeItem = enclosingNodeItem(item))
            node = nodeItem->getNode();
        // The navigator answers with nodeSelected; the press must not come
        // back as a highlight.
        cDataFlowNavigator* tree = m_navigator.data();
        if (tree)
            disconnect(tree, &cDataFlowNavigator::nodeSelected, this, &cDataFlowWidget::nodeSelected);
        emit nodeSelectedSig(node);
        // UniqueConnection keeps a repeated connect from making nodeSelected() run twice for one
        // signal.
        if (tree)
            connect(tree, &cDataFlowNavigator::nodeSelected, this, &cDataFlowWidget::nodeSelected,
                    Qt::UniqueConnection);
    }
    QGraphicsView::mousePressEvent(i_event);
}

void cDataFlowWidget::mouseMoveEvent(QMouseEvent* i_event)
{
    if (m_newChannelLine) {
        QLineF line = m_newChannelLine->line();
        line.setP2(mapToScene(i_event->pos()));
        m_newChannelLine->setLine(line);
    }
    QGraphicsView::mouseMoveEvent(i_event);
}

void cDataFlowWidget::mouseReleaseEvent(QMouseEvent* i_event)
{
    if (m_newChannelLine) {
        const QLineF line = m_newChannelLine->line();
        // The line keeps its ends in scene coordinates, so mapping them back finds the starting
        // port even if the view was scrolled or zoomed during the drag.
        cPortItem* startItem = portItemAt(this, mapFromScene(line.p1()));
        cPortItem* endItem = portItemAt(this, mapFromScene(line.p2()));
        cPortBase* start = startItem ? startItem->getPort() : nullptr;
        cPortBase* end = endItem ? endItem->getPort() : nullptr;
        if (start && end) {
            // The drag may run either way. From an input to an output, the start gives the input
            // and the end gives the output; between two inputs the output stays null and no
            // channel is made.
            cIPortBase* input = qobject_cast<cIPortBase*>(start);
            if (!input)
                input = qobject_cast<cIPortBase*>(end);
            cOPortBase* output = qobject_cast<cOPortBase*>(start);
            if (!output)
                output = qobject_cast<cOPortBase*>(end);
            cGraph* graph = start->getNode() ? start->getNode()->getGraph() : nullptr;
            if (input && output && graph)
                graph->createChannel(output, input);
        }
        // The rubber line goes on every release, whether or not a channel came of it.
        delete m_newChannelLine;
        m_newChannelLine = nullptr;
    }

    if (scene() && i_event->modifiers() == Qt::NoModifier) {
        // Moves are collected first and carried out after both loops, because moving a child
        // changes the items being looped over. The node is the key, so each one moves at most
        // once.
        QMap<cDfpNode*, cGraph*> moves;
        const QList<QGraphicsItem*> selected = scene()->selectedItems();
        bool targetFound = false;
        for (QGraphicsItem* item : items(i_event->pos())) {
            auto* graphItem = dynamic_cast<cGraphItem*>(item);
            // A dragged sub-graph lies under the cursor itself; skipping selected graphs lets the
            // one beneath it be the target.
            if (!graphItem || graphItem->isSelected())
                continue;
            // Set even when no node may move into this graph, so that the second loop doesn't send
            // the nodes to the shown graph instead.
            targetFound = true;
            cGraph* target = graphItem->getGraph();
            for (QGraphicsItem* chosen : selected) {
                auto* nodeItem = dynamic_cast<cNodeItem*>(chosen);
                if (!nodeItem || !nodeItem->isMoving())
                    continue;
                cDfpNode* node = nodeItem->getNode();
                // No move is made for the target itself, for a node already in it, or for the
                // graph that directly holds it: if T lies in G, G cannot be put into T.
                if (node == target || node->getGraph() == target || node == target->getGraph())
                    continue;
                moves.insert(node, target);
            }
            break;
        }
        cGraph* shownGraph = asGraph(m_node);
        bool dragged = false;
        for (QGraphicsItem* chosen : selected) {
            auto* nodeItem = dynamic_cast<cNodeItem*>(chosen);
            if (!nodeItem || !nodeItem->isMoving())
                continue;
            dragged = true;
            nodeItem->notifyMoved();
            cDfpNode* node = nodeItem->getNode();
            // A node dropped outside every unselected graph item moves up to the shown graph. One
            // that is already its child merely changed place.
            if (!targetFound && shownGraph && node->getGraph() != shownGraph)
                moves.insert(node, shownGraph);
        }
        for (auto it = moves.constBegin(); it != moves.constEnd(); ++it) {
            cDfpNode* node = it.key();
            cGraph* target = it.value();
            cTracer::debug << QStringLiteral("Reparenting ") + node->getPathName() + QLatin1Char('(') +
                                  QString::fromLatin1(graphview::addressKey(node)) +
                                  QStringLiteral(") to graph: ") + target->getName() + QLatin1Char('(') +
                                  QString::fromLatin1(graphview::addressKey(target)) + QLatin1Char(')');
            cTracer::debug.endMessage(__FILE__, __LINE__);
            if (cGraph* from = node->getGraph())
                from->moveChildTo(node, target, -1);
        }
        // Only after a drag: a scene rectangle that changes under a plain
        // click would move the click's scene position before the items see
        // its release (the collapse button compares press and release).
        if (dragged)
            animateSceneRect();
    }
    // The base class runs last, so isMoving() above is read before the items get this release.
    QGraphicsView::mouseReleaseEvent(i_event);
}

void cDataFlowWidget::wheelEvent(QWheelEvent* i_event)
{
    if (i_event->modifiers() & Qt::ControlModifier) {
        const QPoint angle = i_event->angleDelta();
        // A wheel event can carry its turn on the x axis alone, so x is used when y is zero.
        const int delta = angle.y() != 0 ? angle.y() : angle.x();
        // Two steps make a factor of 2, as 1.414 * 1.414 is about 2, and a step back undoes a step
        // forward. The size of the angle doesn't matter, just its sign.
        if (m_frame)
            m_frame->zoomBy(delta >= 0 ? std::sqrt(2.0) : 1.0 / std::sqrt(2.0));
        i_event->accept();
        return;
    }
    QGraphicsView::wheelEvent(i_event);
}

void cDataFlowWidget::keyPressEvent(QKeyEvent* i_event)
{
    if (i_event->key() == Qt::Key_Delete && m_node && scene()) {
        const cProject* project = m_node->getProject();
        // Nothing is deleted while the project plays; a node without a project doesn't block the
        // key.
        if (!project || !project->isPlaying())
            removeSelection(scene());
    }
    if (i_event->key() == Qt::Key_Shift)
        setDragMode(QGraphicsView::ScrollHandDrag);
    // The comparison is exact: digits of the main row lack this modifier, and a keypad digit
    // pressed with Ctrl or Shift has another one besides, so neither navigates.
    if (i_event->modifiers() == Qt::KeypadModifier)
        navigateByKeypad(this, i_event->key());
    QGraphicsView::keyPressEvent(i_event);
}

void cDataFlowWidget::keyReleaseEvent(QKeyEvent* i_event)
{
    if (i_event->key() == Qt::Key_Shift)
        setDragMode(QGraphicsView::RubberBandDrag);
    QGraphicsView::keyReleaseEvent(i_event);
}

void cDataFlowWidget::contextMenuEvent(QContextMenuEvent* i_event)
{
    // Kept before the menu opens, so that a station created from it can be placed where the click
    // was.
    m_insertionPoint = mapToScene(i_event->pos());
    QGraphicsView::contextMenuEvent(i_event);
    // The base class offers the event to the items first; the graph's own menu appears when none
    // of them took it.
    if (i_event->isAccepted())
        return;
    cGraph* graph = asGraph(m_node);
    if (!graph)
        return;
    auto* menu = new cGraphPopup(graph, false, false);
    menu->exec(i_event->globalPos());
    delete menu;
    i_event->accept();
}

void cDataFlowWidget::dragEnterEvent(QDragEnterEvent* i_event)
{
    QGraphicsView::dragEnterEvent(i_event);
    // Called after the base class, whose scene may have refused the drag, so that the acceptance
    // stands.
    i_event->acceptProposedAction();
}

void cDataFlowWidget::dragMoveEvent(QDragMoveEvent* i_event)
{
    // The scene refuses a drag that no item takes; the view takes them all.
    QGraphicsView::dragMoveEvent(i_event);
    i_event->acceptProposedAction();
}

void cDataFlowWidget::dropEvent(QDropEvent* i_event)
{
    const QByteArray type = i_event->mimeData() ? i_event->mimeData()->data(kStationDragFormat) : QByteArray();
    if (!type.isEmpty() && scene()) {
        m_insertionPoint = mapToScene(i_event->pos());
        cGraph* target = asGraph(m_node);
        // Dropped on a sub-graph, the station goes into it; on a station, it goes beside it in the
        // same graph. Elsewhere the shown graph takes it.
        if (auto* nodeItem = dynamic_cast<cNodeItem*>(itemAt(i_event->pos()))) {
            cDfpNode* node = nodeItem->getNode();
            target = node->isGraph() ? static_cast<cGraph*>(node) : node->getGraph();
        }
        // An unknown type adds nothing, and the drop point must not linger
        // for the next station made elsewhere.
        if (!target || !target->addStation(QString::fromLatin1(type), QString(), nullptr, -1))
            m_insertionPoint = QPointF();
    }
    QGraphicsView::dropEvent(i_event);
}

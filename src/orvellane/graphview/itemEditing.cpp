// What the items do with the mouse: renaming by double click, the Ctrl copy
// drag of a station, dropping a station onto a channel to insert it there,
// the collapse button of a sub-graph and the items' context menus.

#include "graphview/cChannelItem.h"
#include "graphview/cDataFlowWidget.h"
#include "graphview/cGraphItem.h"
#include "graphview/cNodeItem.h"
#include "graphview/cPortItem.h"
#include "graphview/cStationItem.h"
#include "popups/cChannelPopup.h"
#include "popups/cGraphPopup.h"
#include "popups/cPortPopup.h"
#include "popups/cStationPopup.h"

#include "flowcore/cChannel.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPrompt.h"
#include "flowcore/cStation.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QMainWindow>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionGraphicsItem>

// Accepted before anything else, so the double click does not reach an item below, even when there
// is no node to rename.
void cNodeItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* i_event)
{
    i_event->accept();
    cDfpNode* node = getNode();
    if (!node)
        return;
    cPrompt::TextRequest request;
    request.title = node->getPathName();
    request.label = QStringLiteral("Please enter the new name.");
    request.text = node->getName();
    request.parent = cMainWindow::instance().getMainWindow();
    QString name;
    // A false return leaves the node untouched.
    if (!cPrompt::getText(request, name))
        return;
    // An empty or unchanged name is dropped, so setName runs only for a real change.
    if (!name.isEmpty() && name != node->getName())
        node->setName(name);
}

void cStationItem::mouseMoveEvent(QGraphicsSceneMouseEvent* i_event)
{
    // Both the left button and Ctrl must be held at this very move; otherwise the base class
    // handles it as an ordinary move.
    if (!(i_event->buttons() & Qt::LeftButton) || !(i_event->modifiers() & Qt::ControlModifier)) {
        cNodeItem::mouseMoveEvent(i_event);
        return;
    }
    // With Ctrl the item stays where it is: the drag carries a copy.
    const QPoint travelled = i_event->screenPos() - i_event->buttonDownScreenPos(Qt::LeftButton);
    // The distance is the sum of both directions and must exceed the limit: with a limit of 10, a
    // move of 6 and 4 does nothing, one of 7 and 4 starts the drag.
    if (travelled.manhattanLength() <= QApplication::startDragDistance())
        return;

    auto* data = new QMimeData;
    // Only the type name travels, as Latin-1 text; none of the station's parameters go into the
    // data.
    data->setData(QStringLiteral("StationWidgetItem"), m_station->getTypename().toLatin1());

    const QRectF bounds = boundingRect();
    QImage picture(bounds.size().toSize(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        // The block ends the painter before the image is turned into a pixmap.
        QPainter painter(&picture);
        // paint takes its level of detail from this transform, not from the view, so an unscaled
        // station is pictured in full detail however far the view is zoomed out. Port items and
        // group bars are missing from the picture, since paint draws this item alone.
        painter.setTransform(transform());
        QStyleOptionGraphicsItem option;
        // paint clips to this rectangle; left at its empty default, nothing would be drawn.
        option.exposedRect = bounds;
        paint(&painter, &option, nullptr);
    }

    // Qt disposes of the drag object itself, and the drag takes over the data given to it.
    auto* drag = new QDrag(i_event->widget());
    drag->setPixmap(QPixmap::fromImage(picture));
    drag->setMimeData(data);
    drag->setHotSpot(bounds.center().toPoint());
    drag->exec(Qt::CopyAction);
    i_event->accept();
}

void cStationItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* i_event)
{
    QGraphicsScene* shown = scene();
    if (shown && m_station) {
        // Topmost first, and including the station's own items, which the cast below filters out
        // along with everything else that is not a channel line.
        const QList<QGraphicsItem*> hits =
            shown->items(mapToScene(boundingRect()), Qt::IntersectsItemShape, Qt::DescendingOrder);
        for (QGraphicsItem* hit : hits) {
            auto* line = dynamic_cast<cChannelItem*>(hit);
            cChannel* channel = line ? line->getChannel() : nullptr;
            if (!channel)
                continue;
            cOPortBase* from = channel->getOutport();
            cIPortBase* to = channel->getInport();

            // Only a station that takes no part in the flow yet, with an
            // output of the channel's input type and an input of its output
            // type, can go in between.
            int inFlow = 0;
            cOPortBase* newOutput = nullptr;
            // The first output with a fitting type wins, though the loop runs on to count every
            // output that takes part in the flow. The input loop below works the same way.
            for (auto it = m_station->outportsBegin(); it != m_station->outportsEnd(); ++it) {
                if ((*it)->requestsData())
                    ++inFlow;
                if (!newOutput && (*it)->getTypeID() == to->getTypeID())
                    newOutput = *it;
            }
            cIPortBase* newInput = nullptr;
            for (auto it = m_station->inportsBegin(); it != m_station->inportsEnd(); ++it) {
                if ((*it)->receivesData())
                    ++inFlow;
                if (!newInput && (*it)->getTypeID() == from->getTypeID())
                    newInput = *it;
            }
            // The last two tests rule out a channel that already starts or ends at the chosen port
            // of this very station.
            if (inFlow != 0 || !newOutput || !newInput || newInput == to || newOutput == from)
                continue;

            const cPrompt::EButton answer =
                cPrompt::ask(cPrompt::EIcon::Question, QStringLiteral("Insert Station"),
                             QStringLiteral("Do you want to insert this station between %1 and %2?")
                                 .arg(from->getPortName(), to->getPortName()),
                             cPrompt::Yes | cPrompt::No, cPrompt::NoButton);
            // Declining moves on to the next channel under the station, so the user may be asked
            // once for each one that fits.
            if (answer != cPrompt::Yes)
                continue;
            cGraph* graph = channel->getGraph();
            if (!graph)
                break;
            // The new channels are made while the old one still exists: from leads to the
            // station's input, the station's output to the old target.
            graph->createChannel(from, newInput);
            graph->createChannel(newOutput, to);
            // Neither the channel nor the remaining hits may be used from here on, as the list can
            // still hold its line; hence the break.
            channel->removeFromGraphAndDelete();
            break;
        }
    }
    // Reached on every path, with or without an insertion, so the base class can finish the move.
    cNodeItem::mouseReleaseEvent(i_event);
}

// The navigator entry is added to the station popup's own, for this menu only.
void cStationItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event)
{
    auto* menu = new cStationPopup(m_station);
    QAction* find = menu->addAction(QStringLiteral("Find in Navigator"));
    connect(find, &QAction::triggered, this, &cStationItem::findInNavigator);
    menu->exec(QCursor::pos());
    delete menu;
    i_event->accept();
}

void cGraphItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* i_event)
{
    // The top right corner in item coordinates: for a width of 200 it covers x 180 to 200 and y 0
    // to 25.
    const QRectF button(rect().width() - 20, 0, 20, 25);
    // The button must go up exactly where it went down, so dragging the graph by this corner does
    // not toggle it.
    if (isCollapsible() && i_event->button() == Qt::LeftButton && button.contains(i_event->pos()) &&
        i_event->buttonDownScenePos(Qt::LeftButton) == i_event->scenePos()) {
        setSelected(false);
        setCollapsedState(!isCollapsed());
        // The state has been switched by now, so the signal carries the new one.
        emit collapseGraph(m_graph, isCollapsed(), true);
    }
    cNodeItem::mouseReleaseEvent(i_event);
}

void cGraphItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event)
{
    // The view's own graph lies under every empty spot: the view opens its
    // menu there, without the entries that remove or visualize it.
    if (view() && view()->getShownNode() == m_graph) {
        i_event->ignore();
        return;
    }
    auto* menu = new cGraphPopup(m_graph, true, true);
    menu->exec(QCursor::pos());
    delete menu;
    i_event->accept();
}

void cPortItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event)
{
    // The item of a port that has gone has no menu to offer.
    cPortBase* port = getPort();
    // Accepted all the same: an ignored event would go on to the node below, which would open its
    // own menu.
    if (!port) {
        i_event->accept();
        return;
    }
    auto* menu = new cPortPopup(port);
    menu->exec(QCursor::pos());
    delete menu;
    i_event->accept();
}

// After exec returns only the menu and the event are used, not the item, which matters should an
// entry remove the channel.
void cChannelItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event)
{
    auto* menu = new cChannelPopup(getChannel(), false);
    menu->exec(QCursor::pos());
    delete menu;
    i_event->accept();
}

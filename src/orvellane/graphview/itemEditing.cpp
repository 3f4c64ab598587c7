#include "graphview/cChannelItem.h"
#include "graphview/cGraphItem.h"
#include "graphview/cNodeItem.h"
#include "graphview/cPortItem.h"
#include "graphview/cStationItem.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>

void cNodeItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* i_event)
{
    QAbstractGraphicsShapeItem::mouseDoubleClickEvent(i_event);
}

void cStationItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event)
{
    cNodeItem::contextMenuEvent(i_event);
}

void cStationItem::mouseMoveEvent(QGraphicsSceneMouseEvent* i_event)
{
    cNodeItem::mouseMoveEvent(i_event);
}

void cStationItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* i_event)
{
    cNodeItem::mouseReleaseEvent(i_event);
}

void cGraphItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event)
{
    cNodeItem::contextMenuEvent(i_event);
}

void cGraphItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* i_event)
{
    cNodeItem::mouseReleaseEvent(i_event);
}

void cPortItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event)
{
    QAbstractGraphicsShapeItem::contextMenuEvent(i_event);
}

void cChannelItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event)
{
    cPolylineItem::contextMenuEvent(i_event);
}

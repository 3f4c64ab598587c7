// The view's input handling: mouse, keys, wheel, drops and the context menu.

#include "graphview/cDataFlowWidget.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

void cDataFlowWidget::mousePressEvent(QMouseEvent* i_event)
{
    QGraphicsView::mousePressEvent(i_event);
}

void cDataFlowWidget::mouseReleaseEvent(QMouseEvent* i_event)
{
    QGraphicsView::mouseReleaseEvent(i_event);
}

void cDataFlowWidget::mouseMoveEvent(QMouseEvent* i_event)
{
    QGraphicsView::mouseMoveEvent(i_event);
}

void cDataFlowWidget::wheelEvent(QWheelEvent* i_event)
{
    QGraphicsView::wheelEvent(i_event);
}

void cDataFlowWidget::keyPressEvent(QKeyEvent* i_event)
{
    QGraphicsView::keyPressEvent(i_event);
}

void cDataFlowWidget::keyReleaseEvent(QKeyEvent* i_event)
{
    QGraphicsView::keyReleaseEvent(i_event);
}

void cDataFlowWidget::contextMenuEvent(QContextMenuEvent* i_event)
{
    QGraphicsView::contextMenuEvent(i_event);
}

void cDataFlowWidget::dragEnterEvent(QDragEnterEvent* i_event)
{
    QGraphicsView::dragEnterEvent(i_event);
}

void cDataFlowWidget::dragMoveEvent(QDragMoveEvent* i_event)
{
    QGraphicsView::dragMoveEvent(i_event);
}

void cDataFlowWidget::dropEvent(QDropEvent* i_event)
{
    QGraphicsView::dropEvent(i_event);
}

/*
 * Draws a graph as a titled box and hides or shows its content. The constructor builds on the
 * setup of the node item and takes movement, selection and position reports away again for an item
 * that is not interactive. setCollapsedState stores the state and switches the child items; paint
 * reads the same state to choose a filled or an empty body. The outlines that paint draws are
 * cached in the base and rebuilt after a geometry change.
 */
#include "graphview/cGraphItem.h"

#include "graphview/cPortItem.h"

#include "arrangecore/cDataflowLayout.h"
#include "basecore/cObj.h"
#include "flowcore/cGraph.h"

#include <QBrush>
#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QStyleOptionGraphicsItem>

// The items live in a static library: their pictures are registered by
// hand, once, before the first item paints.
static void initItemResources()
{
    // The initialiser of a function-local static runs on the first call alone, so further items
    // skip the registration.
    static const bool registered = [] {
        Q_INIT_RESOURCE(items);
        return true;
    }();
    Q_UNUSED(registered)
}

cGraphItem::cGraphItem(cGraph* i_graph, cDataflowLayout* i_engine, cDataFlowWidget* i_view, bool i_interactive)
    : cNodeItem(i_graph, i_engine, i_view)
    , m_graph(i_graph)
    , m_collapsible(i_interactive && i_engine && i_engine->supportsCollapse())
{
    initItemResources();
    // The base constructor has switched these flags on, so they can be cleared only here. Without
    // ItemSendsGeometryChanges, itemChange gets no position changes and the engine hears nothing
    // from this item.
    if (!i_interactive) {
        setFlag(ItemSendsGeometryChanges, false);
        setFlag(ItemIsMovable, false);
        setFlag(ItemIsSelectable, false);
    }
}

cGraphItem::~cGraphItem() = default;

void cGraphItem::setGeometry(const QRectF& i_rect, bool i_animated)
{
    cNodeItem::setGeometry(i_rect, i_animated);
}

// Handles direct children only: Qt hides the descendants of a hidden item with it. When shown
// again, a nested graph that was collapsed keeps its own content hidden, as that was hidden
// explicitly.
void cGraphItem::setCollapsedState(bool i_collapsed)
{
    m_collapsed = i_collapsed;
    const QList<QGraphicsItem*> children = childItems();
    for (QGraphicsItem* child : children) {
        // The graph's imports and exports stay in sight.
        if (dynamic_cast<cPortItem*>(child))
            continue;
        child->setVisible(!i_collapsed);
    }
}

void cGraphItem::paint(QPainter* io_painter, const QStyleOptionGraphicsItem* i_option, QWidget*)
{
    io_painter->setClipRect(i_option->exposedRect);
    io_painter->setRenderHint(QPainter::TextAntialiasing, true);

    QColor colour(0, 0, 155, 50);
    // The default colour stays when the parameter is absent, does not convert or holds an invalid
    // colour.
    if (cObj* param = m_graph->getParam(QStringLiteral("color"))) {
        QColor configured;
        if (param->getValue<QColor>(configured) && configured.isValid())
            colour = configured;
    }

    const QRectF bounds = boundingRect();
    const qreal x = bounds.x();
    const qreal y = bounds.y();
    const qreal w = bounds.width();
    const qreal h = bounds.height();
    buildOutlines();

    io_painter->setPen(QPen(QBrush(Qt::black, Qt::SolidPattern), 2, isSelected() ? Qt::DotLine : Qt::SolidLine,
                            Qt::SquareCap, Qt::BevelJoin));
    QLinearGradient titleGradient(QPointF(0, 0), QPointF(w, 25));
    // Doubling the brightness overflows for strong colours and then lowers the saturation: the
    // default (0, 0, 155) becomes about (55, 55, 255), with its alpha kept.
    titleGradient.setColorAt(0, colour.lighter(200));
    titleGradient.setColorAt(1, colour);
    io_painter->setBrush(titleGradient);
    io_painter->drawPath(headerPath());
    // Over the title band, so that a strong colour cannot hide it.
    if (m_collapsible)
        io_painter->drawPixmap(QRectF(w - 16, 4, 12, 12), QPixmap(QStringLiteral(":/Resources/Minimize.png")),
                               QRectF());

    if (m_collapsed) {
        QLinearGradient bodyGradient(QPointF(0, 0), QPointF(w, h));
        bodyGradient.setColorAt(0, QColor(200, 200, 200, 200));
        bodyGradient.setColorAt(1, QColor(100, 100, 100, 200));
        io_painter->setBrush(bodyGradient);
    } else {
        // The title gradient is still the current brush and would otherwise fill the body.
        io_painter->setBrush(Qt::NoBrush);
    }
    io_painter->drawPath(bodyPath());

    // Qt applies a parent's opacity to its children too, so the content fades with a disabled
    // graph. Setting an unchanged value schedules no repaint.
    setOpacity(m_graph->isEnabled() ? 1.0 : 0.2);

    io_painter->setPen(Qt::black);
    io_painter->setBrush(Qt::NoBrush);
    io_painter->drawText(QRectF(x, y, w, 25), Qt::AlignHCenter | Qt::AlignVCenter, m_graph->getName());
}

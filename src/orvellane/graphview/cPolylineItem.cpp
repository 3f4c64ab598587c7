/*
 * Draws a route as a filled stroke and moves it smoothly from one route to the next. setPath takes
 * the new points and either shows them directly or feeds the animation, whose steps pass through
 * interpolatePolygon to showRoute. That method places the item at the first point and rebuilds the
 * outline, from which the bounding rectangle comes. Hovering just marks the outline dirty, and the
 * next paint rebuilds it.
 */
#include "graphview/cPolylineItem.h"

#include "graphview/layoutKeys.h"

#include <QCursor>
#include <QEasingCurve>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>
#include <QVariantAnimation>

// Both routes need equal point counts, so a short start repeats its last point and a long one
// loses points at the front. From (0,0), (10,0) to (0,0), (10,0), (10,10), the added third point
// is at (10,5) halfway. An empty start grows out of the first target point.
QVariant interpolatePolygon(const QPolygonF& i_from, const QPolygonF& i_to, qreal i_progress)
{
    if (i_to.isEmpty())
        return QVariant::fromValue(i_to);
    QPolygonF blend = i_from;
    if (blend.isEmpty())
        blend.append(i_to.first());
    while (blend.size() < i_to.size())
        blend.append(blend.last());
    while (blend.size() > i_to.size())
        blend.removeFirst();
    for (int i = 0; i < blend.size(); ++i)
        blend[i] = blend[i] + (i_to[i] - blend[i]) * i_progress;
    return QVariant::fromValue(blend);
}

cPolylineItem::cPolylineItem(cGraph* i_graph, cDataflowLayout* i_engine)
    : m_brush(QColor(0, 155, 0, 150), Qt::SolidPattern)
    , m_graph(i_graph)
    , m_engine(i_engine)
{
    if (graphview::animationDuration() != 0) {
        m_posAnimation = new QVariantAnimation(this);
        m_posAnimation->setDuration(graphview::animationDuration());
        m_posAnimation->setEasingCurve(QEasingCurve::InOutQuad);
        connect(m_posAnimation, &QVariantAnimation::finished, this, &cPolylineItem::posAnimationFinished);
        connect(m_posAnimation, &QVariantAnimation::valueChanged, this, &cPolylineItem::animationStep);
        // QVariantAnimation cannot blend a QPolygonF by itself. The registration holds for the
        // type, so repeating it per item installs the same function again.
        qRegisterAnimationInterpolator<QPolygonF>(interpolatePolygon);
    }
    setAcceptHoverEvents(true);
    setZValue(2);
    setFlag(ItemSendsGeometryChanges);
    setFlag(ItemIsSelectable);
    setBrushColor(QColor(0, 155, 0, 150));
}

cPolylineItem::~cPolylineItem() = default;

bool cPolylineItem::carriesData() const
{
    return true;
}

// An empty route leaves the drawn line as it is but is stored, so the next one grows out of its
// own first point. m_routePolygon is assigned last because the animation starts from the previous
// route. A running animation gets the new end points without being restarted.
void cPolylineItem::setPath(const QPolygonF& i_route)
{
    if (!i_route.isEmpty()) {
        if (m_posAnimation) {
            m_posAnimation->setStartValue(QVariant::fromValue(m_routePolygon));
            m_posAnimation->setEndValue(QVariant::fromValue(i_route));
            if (m_posAnimation->state() != QAbstractAnimation::Running)
                m_posAnimation->start();
        } else {
            showRoute(i_route);
        }
    }
    m_routePolygon = i_route;
}

void cPolylineItem::animationStep(const QVariant& i_value)
{
    const QPolygonF route = i_value.value<QPolygonF>();
    if (!route.isEmpty())
        showRoute(route);
}

// Needs at least one point. The path is relative to the first one: (100,50), (160,50) gives
// position (100,50) and path (0,0), (60,0).
void cPolylineItem::showRoute(const QPolygonF& i_route)
{
    prepareGeometryChange();
    QPainterPath path;
    path.addPolygon(i_route.translated(-i_route.first()));
    m_routePath = path;
    setPos(i_route.first());
    m_outlineDirty = true;
    // The outline bounds follow at once so that the item is found where it
    // is drawn before its next paint.
    rebuildOutline(true);
    repaintScene();
}

void cPolylineItem::repaintScene()
{
    if (scene())
        scene()->update();
}

void cPolylineItem::doUpdate()
{
    repaintScene();
}

void cPolylineItem::posAnimationFinished()
{
    m_outlineDirty = true;
}

// The stroke becomes a closed shape that paint can fill and edge; simplified() removes the inner
// lines where pieces overlap. A change of bounds is announced before m_outlineBounds takes it.
// paint passes false, as an announcement in the middle of painting would schedule another repaint.
void cPolylineItem::rebuildOutline(bool i_announce)
{
    QPainterPathStroker stroker;
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setDashPattern(isSelected() ? Qt::DotLine : m_dashStyle);
    stroker.setWidth(m_strokeWidth);
    m_outline = stroker.createStroke(m_routePath).simplified();
    const QRectF bounds = m_outline.boundingRect();
    if (i_announce && bounds != m_outlineBounds)
        prepareGeometryChange();
    m_outlineBounds = bounds;
    m_outlineDirty = false;
}

QRectF cPolylineItem::boundingRect() const
{
    return m_outlineBounds.adjusted(-3, -3, 3, 3);
}

// Built from the plain route, not from m_outline: a dotted line stays hit between its dots, so the
// hover that makes it dotted does not end in a gap.
QPainterPath cPolylineItem::shape() const
{
    QPainterPathStroker stroker;
    stroker.setWidth(4.0);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(m_routePath).simplified();
}

void cPolylineItem::paint(QPainter* io_painter, const QStyleOptionGraphicsItem* i_option, QWidget*)
{
    io_painter->setClipRect(i_option->exposedRect);
    QPen pen(Qt::black, 0, m_highlighted ? Qt::DashLine : Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    // The edge keeps its width in pixels at whatever zoom the view has.
    pen.setCosmetic(true);
    if (m_highlighted) {
        QColor light = m_brush.color().lighter(200);
        light.setAlpha(m_brush.color().alpha());
        io_painter->setBrush(QBrush(light, Qt::SolidPattern));
    } else {
        io_painter->setBrush(m_brush);
    }
    io_painter->setPen(pen);
    setOpacity(carriesData() ? 1.0 : 0.2);
    if (m_outlineDirty)
        rebuildOutline(false);
    io_painter->drawPath(m_outline);
}

void cPolylineItem::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    setCursor(Qt::CrossCursor);
    m_dashStyle = Qt::DotLine;
    m_outlineDirty = true;
    // Lifts the line above the node items and other lines, which rest at 2; leaving puts it back
    // there.
    setZValue(1000);
    update();
}

void cPolylineItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    setZValue(2);
    m_dashStyle = Qt::SolidLine;
    m_outlineDirty = true;
    unsetCursor();
    update();
}

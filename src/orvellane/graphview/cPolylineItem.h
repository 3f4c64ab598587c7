#pragma once
// Base of every line of the graph view: a routed polyline drawn as a filled
// band of the stroke width with a thin black border, whose change of route
// may be animated, and whose hover, selection and highlight change its look.

#include <QAbstractGraphicsShapeItem>
#include <QBrush>
#include <QObject>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QVariant>

class QVariantAnimation;
class cDataflowLayout;
class cGraph;

// Blends two routes point by point; the shorter one is padded with its last
// point, the longer one loses points at its front.
QVariant interpolatePolygon(const QPolygonF& i_from, const QPolygonF& i_to, qreal i_progress);

class cPolylineItem : public QObject, public QAbstractGraphicsShapeItem
{
    Q_OBJECT

public:
    ~cPolylineItem() override;

    virtual void removeFromScene() = 0;
    virtual bool carriesData() const;

    // The route in the parent item's coordinates.
    void setPath(const QPolygonF& i_route);
    void setHighlighted(bool i_on) { m_highlighted = i_on; }

    bool isHighlighted() const { return m_highlighted; }
    QPolygonF routePolygon() const { return m_routePolygon; }
    QPainterPath routePath() const { return m_routePath; }
    QColor brushColor() const { return m_brush.color(); }
    Qt::PenStyle dashStyle() const { return m_dashStyle; }
    bool hasPositionAnimation() const { return m_posAnimation != nullptr; }
    cGraph* getGraph() const { return m_graph; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* io_painter, const QStyleOptionGraphicsItem* i_option, QWidget* i_widget) override;

public slots:
    void doUpdate();
    virtual void reRoute() = 0;
    void posAnimationFinished();

protected:
    cPolylineItem(cGraph* i_graph, cDataflowLayout* i_engine);

    void setBrushColor(const QColor& i_color) { m_brush = QBrush(i_color, Qt::SolidPattern); }
    cDataflowLayout* engine() const { return m_engine; }

    void hoverEnterEvent(QGraphicsSceneHoverEvent* i_event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* i_event) override;

private:
    void animationStep(const QVariant& i_value);
    void showRoute(const QPolygonF& i_route);
    void repaintScene();
    // Announcing a geometry change is not allowed while painting.
    void rebuildOutline(bool i_announce);

    QRectF m_outlineBounds;
    QPainterPath m_routePath;
    QPainterPath m_outline;
    bool m_outlineDirty = true;
    QPolygonF m_routePolygon;
    QBrush m_brush;
    QVariantAnimation* m_posAnimation = nullptr;
    cGraph* m_graph;
    cDataflowLayout* m_engine;
    unsigned int m_strokeWidth = 4;
    Qt::PenStyle m_dashStyle = Qt::SolidLine;
    bool m_highlighted = false;
};

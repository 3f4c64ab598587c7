#pragma once

// The graph the layout algorithms work on: nodes with a size and a top-left
// position, an optional enclosing group and a group flag with insets, and
// edges whose end points are given relative to the centre of their end node
// (edges leave their source on the right side and enter their target on the
// left side) with the bends between them. Coordinates grow to the right and
// downwards.
//
// Identifiers are small integers handed out in creation order and never
// reused, so every loop over nodes or edges runs in creation order and a
// layout never depends on hash order.

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QVector>

#include <vector>

// How a layout or router draws the edges it routes.
enum class ERoutingStyle {
    Orthogonal, // axis-parallel segments
    Octilinear, // axis-parallel segments with 45 degree chamfers at the bends
    Polyline    // straight segments between the bends
};

// Space kept between a group's border and its content.
struct cLayoutInsets
{
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

class cLayoutGraph
{
public:
    cLayoutGraph() = default;

    // Nodes. A new node measures 60 x 40 and sits at 0, 0 at the top level.
    int addNode(const QSizeF& size = QSizeF(60, 40));
    // Removes the node and every edge at it; children of a group move to the
    // group's own parent.
    void removeNode(int node);
    bool containsNode(int node) const;
    // Every node, hidden ones included, in creation order.
    std::vector<int> nodes() const;
    int nodeCount() const;

    void setSize(int node, const QSizeF& size);
    QSizeF size(int node) const;
    void setPos(int node, const QPointF& topLeft);
    QPointF pos(int node) const;
    QRectF rect(int node) const;
    QPointF center(int node) const;

    // The enclosing group, -1 for a top-level node.
    void setParent(int node, int group);
    int parent(int node) const;
    // A group node is laid out around its visible children; a node that is
    // not a group (a collapsed sub-graph among them) is laid out as a box.
    void setGroup(int node, bool group);
    bool isGroup(int node) const;
    void setInsets(int node, const cLayoutInsets& insets);
    cLayoutInsets insets(int node) const;
    // The visible children of a group, in creation order.
    std::vector<int> children(int group) const;
    // True when `ancestor` encloses `node` at any depth.
    bool isAncestor(int ancestor, int node) const;

    // Hidden nodes and their edges take no part in layouts or routing and
    // keep their geometry; see cLayoutHider.
    bool isHidden(int node) const;

    // A node that is no obstacle (a marker on a port point) is never routed
    // around and never keeps a placed node away. Nodes are obstacles unless
    // told otherwise.
    void setObstacle(int node, bool obstacle);
    bool isObstacle(int node) const;

    // Edges.
    int addEdge(int source, int target);
    void removeEdge(int edge);
    bool containsEdge(int edge) const;
    // Every edge in creation order, those at hidden nodes included.
    std::vector<int> edges() const;
    int source(int edge) const;
    int target(int edge) const;
    // Both end nodes are visible.
    bool isEdgeVisible(int edge) const;
    // Edges at a node, in creation order.
    std::vector<int> outEdges(int node) const;
    std::vector<int> inEdges(int node) const;

    // End points relative to the centre of the end node.
    void setSourcePoint(int edge, const QPointF& relative);
    QPointF sourcePoint(int edge) const;
    void setTargetPoint(int edge, const QPointF& relative);
    QPointF targetPoint(int edge) const;
    // The same points in drawing coordinates.
    QPointF sourcePointAbs(int edge) const;
    QPointF targetPointAbs(int edge) const;

    void setBends(int edge, const QVector<QPointF>& bends);
    QVector<QPointF> bends(int edge) const;
    // The route: source point, bends, target point.
    QPolygonF path(int edge) const;

    // Spans every visible node and every visible edge's route; empty when
    // nothing is visible.
    QRectF boundingBox() const;
    // Moves every visible node and the bends of every visible edge.
    void translate(const QPointF& delta);

    // Grows whenever a node appears, disappears, moves, changes size or is
    // hidden or shown, so that a router can keep its obstacle index.
    quint64 geometryRevision() const { return m_revision; }

private:
    friend class cLayoutHider;

    struct cNode
    {
        QSizeF size;
        QPointF pos;
        int parent = -1;
        bool group = false;
        bool hidden = false;
        bool alive = true;
        bool obstacle = true;
        cLayoutInsets insets;
        std::vector<int> out;
        std::vector<int> in;
    };
    struct cEdge
    {
        int source = -1;
        int target = -1;
        QPointF sourcePoint;
        QPointF targetPoint;
        QVector<QPointF> bends;
        bool alive = true;
    };

    void setHidden(int node, bool hidden);
    bool validNode(int node) const;
    bool validEdge(int edge) const;

    std::vector<cNode> m_nodes;
    std::vector<cEdge> m_edges;
    int m_nodeCount = 0;
    quint64 m_revision = 0;
};

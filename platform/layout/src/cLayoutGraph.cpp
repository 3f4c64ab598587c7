/*
 * Stores a layout graph as two growing arrays of nodes and edges, where an index serves as the id.
 * Removal only marks a slot as dead, so remaining ids stay valid and old ones are not handed out
 * again. Getters given a dead or out-of-range id return a neutral value such as -1 or an empty
 * object, and setters ignore it. Each live edge is also listed at both of its end nodes, and
 * adding or removing edges keeps these lists in step. Node positions and bends are absolute, while
 * edge end points are offsets from node centers, so they follow a node when it moves.
 */
#include "layout/cLayoutGraph.h"

#include <algorithm>
#include <cmath>

// The range test must come before the alive test, since it guards the array access. Negative ids
// such as -1 fail here too, so callers can pass on a "none" result unchecked.
bool cLayoutGraph::validNode(int node) const
{
    return node >= 0 && node < int(m_nodes.size()) && m_nodes[size_t(node)].alive;
}

bool cLayoutGraph::validEdge(int edge) const
{
    return edge >= 0 && edge < int(m_edges.size()) && m_edges[size_t(edge)].alive;
}

int cLayoutGraph::addNode(const QSizeF& size)
{
    cNode n;
    n.size = size;
    m_nodes.push_back(n);
    // Live nodes are counted separately because the array size also includes dead slots.
    ++m_nodeCount;
    ++m_revision;
    return int(m_nodes.size()) - 1;
}

// Takes the node's edges with it, so a live edge always has two live end nodes. Other methods rely
// on this when they index the end nodes of a live edge without a check.
void cLayoutGraph::removeNode(int node)
{
    if (!validNode(node))
        return;
    cNode& n = m_nodes[size_t(node)];
    // Copies: removeEdge edits the lists.
    const std::vector<int> out = n.out;
    const std::vector<int> in = n.in;
    for (int e : out)
        removeEdge(e);
    // A self-loop is in both lists. The first loop has already removed it, so the second call
    // finds a dead edge and returns.
    for (int e : in)
        removeEdge(e);
    // Children move up to the removed node's own parent, or to -1 at the top level. No live node
    // is left pointing at a dead parent, which the walk in isAncestor depends on.
    for (cNode& other : m_nodes)
        if (other.alive && other.parent == node)
            other.parent = n.parent;
    n.alive = false;
    --m_nodeCount;
    ++m_revision;
}

bool cLayoutGraph::containsNode(int node) const
{
    return validNode(node);
}

// Returns live ids in ascending order, hidden nodes included.
std::vector<int> cLayoutGraph::nodes() const
{
    std::vector<int> result;
    result.reserve(size_t(m_nodeCount));
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].alive)
            result.push_back(int(i));
    return result;
}

int cLayoutGraph::nodeCount() const
{
    return m_nodeCount;
}

void cLayoutGraph::setSize(int node, const QSizeF& size)
{
    if (!validNode(node))
        return;
    m_nodes[size_t(node)].size = size;
    ++m_revision;
}

QSizeF cLayoutGraph::size(int node) const
{
    return validNode(node) ? m_nodes[size_t(node)].size : QSizeF();
}

void cLayoutGraph::setPos(int node, const QPointF& topLeft)
{
    if (!validNode(node))
        return;
    m_nodes[size_t(node)].pos = topLeft;
    ++m_revision;
}

QPointF cLayoutGraph::pos(int node) const
{
    return validNode(node) ? m_nodes[size_t(node)].pos : QPointF();
}

QRectF cLayoutGraph::rect(int node) const
{
    if (!validNode(node))
        return QRectF();
    const cNode& n = m_nodes[size_t(node)];
    return QRectF(n.pos, n.size);
}

// An invalid node gives the center of an empty rectangle, which is (0, 0).
QPointF cLayoutGraph::center(int node) const
{
    return rect(node).center();
}

// A group of -1 detaches the node. If B already lies inside A, setParent(A, B) is refused, because
// isAncestor(A, B) is true.
void cLayoutGraph::setParent(int node, int group)
{
    if (!validNode(node) || (group != -1 && !validNode(group)) || group == node)
        return;
    // A parent inside the node itself would make a loop.
    if (group != -1 && isAncestor(node, group))
        return;
    m_nodes[size_t(node)].parent = group;
    ++m_revision;
}

int cLayoutGraph::parent(int node) const
{
    return validNode(node) ? m_nodes[size_t(node)].parent : -1;
}

void cLayoutGraph::setGroup(int node, bool group)
{
    if (!validNode(node))
        return;
    m_nodes[size_t(node)].group = group;
    ++m_revision;
}

bool cLayoutGraph::isGroup(int node) const
{
    return validNode(node) && m_nodes[size_t(node)].group;
}

void cLayoutGraph::setInsets(int node, const cLayoutInsets& insets)
{
    if (validNode(node))
        m_nodes[size_t(node)].insets = insets;
}

cLayoutInsets cLayoutGraph::insets(int node) const
{
    return validNode(node) ? m_nodes[size_t(node)].insets : cLayoutInsets();
}

// Finds direct children only, by scanning all nodes, as no child list is stored. Hidden children
// are left out, unlike in nodes().
std::vector<int> cLayoutGraph::children(int group) const
{
    std::vector<int> result;
    if (!validNode(group))
        return result;
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].alive && !m_nodes[i].hidden && m_nodes[i].parent == group)
            result.push_back(int(i));
    return result;
}

// Walks up the parent chain from the node, starting at its parent, so a node does not count as its
// own ancestor.
bool cLayoutGraph::isAncestor(int ancestor, int node) const
{
    if (!validNode(ancestor) || !validNode(node))
        return false;
    int p = m_nodes[size_t(node)].parent;
    // Bounded by the node count: setParent refuses loops, but stay safe.
    for (int guard = 0; p != -1 && guard <= int(m_nodes.size()); ++guard) {
        if (p == ancestor)
            return true;
        p = m_nodes[size_t(p)].parent;
    }
    return false;
}

bool cLayoutGraph::isHidden(int node) const
{
    return validNode(node) && m_nodes[size_t(node)].hidden;
}

// Setting the value it already has leaves the revision unchanged.
void cLayoutGraph::setObstacle(int node, bool obstacle)
{
    if (!validNode(node) || m_nodes[size_t(node)].obstacle == obstacle)
        return;
    m_nodes[size_t(node)].obstacle = obstacle;
    ++m_revision;
}

bool cLayoutGraph::isObstacle(int node) const
{
    return validNode(node) && m_nodes[size_t(node)].obstacle;
}

void cLayoutGraph::setHidden(int node, bool hidden)
{
    if (!validNode(node) || m_nodes[size_t(node)].hidden == hidden)
        return;
    m_nodes[size_t(node)].hidden = hidden;
    ++m_revision;
}

int cLayoutGraph::addEdge(int source, int target)
{
    if (!validNode(source) || !validNode(target))
        return -1;
    cEdge e;
    e.source = source;
    e.target = target;
    const QSizeF ss = m_nodes[size_t(source)].size;
    const QSizeF ts = m_nodes[size_t(target)].size;
    // By default an edge leaves at the middle of the source's right side and enters at the middle
    // of the target's left side. With both nodes 40 wide, the offsets are (20, 0) and (-20, 0).
    // They are computed once here, so a later setSize does not adjust them.
    e.sourcePoint = QPointF(ss.width() / 2, 0);
    e.targetPoint = QPointF(-ts.width() / 2, 0);
    m_edges.push_back(e);
    const int id = int(m_edges.size()) - 1;
    m_nodes[size_t(source)].out.push_back(id);
    m_nodes[size_t(target)].in.push_back(id);
    return id;
}

void cLayoutGraph::removeEdge(int edge)
{
    if (!validEdge(edge))
        return;
    cEdge& e = m_edges[size_t(edge)];
    // The lists hold ids in no guaranteed unique place, so the id is searched for and erased by
    // value.
    auto drop = [edge](std::vector<int>& list) {
        list.erase(std::remove(list.begin(), list.end(), edge), list.end());
    };
    drop(m_nodes[size_t(e.source)].out);
    drop(m_nodes[size_t(e.target)].in);
    e.alive = false;
    e.bends.clear();
}

bool cLayoutGraph::containsEdge(int edge) const
{
    return validEdge(edge);
}

std::vector<int> cLayoutGraph::edges() const
{
    std::vector<int> result;
    for (size_t i = 0; i < m_edges.size(); ++i)
        if (m_edges[i].alive)
            result.push_back(int(i));
    return result;
}

int cLayoutGraph::source(int edge) const
{
    return validEdge(edge) ? m_edges[size_t(edge)].source : -1;
}

int cLayoutGraph::target(int edge) const
{
    return validEdge(edge) ? m_edges[size_t(edge)].target : -1;
}

// An edge has no hidden flag of its own; hiding either end node hides it.
bool cLayoutGraph::isEdgeVisible(int edge) const
{
    if (!validEdge(edge))
        return false;
    const cEdge& e = m_edges[size_t(edge)];
    return !m_nodes[size_t(e.source)].hidden && !m_nodes[size_t(e.target)].hidden;
}

// Returns a sorted copy, so the caller can remove edges while looping over it.
std::vector<int> cLayoutGraph::outEdges(int node) const
{
    if (!validNode(node))
        return {};
    std::vector<int> list = m_nodes[size_t(node)].out;
    std::sort(list.begin(), list.end());
    return list;
}

std::vector<int> cLayoutGraph::inEdges(int node) const
{
    if (!validNode(node))
        return {};
    std::vector<int> list = m_nodes[size_t(node)].in;
    std::sort(list.begin(), list.end());
    return list;
}

void cLayoutGraph::setSourcePoint(int edge, const QPointF& relative)
{
    if (validEdge(edge))
        m_edges[size_t(edge)].sourcePoint = relative;
}

QPointF cLayoutGraph::sourcePoint(int edge) const
{
    return validEdge(edge) ? m_edges[size_t(edge)].sourcePoint : QPointF();
}

void cLayoutGraph::setTargetPoint(int edge, const QPointF& relative)
{
    if (validEdge(edge))
        m_edges[size_t(edge)].targetPoint = relative;
}

QPointF cLayoutGraph::targetPoint(int edge) const
{
    return validEdge(edge) ? m_edges[size_t(edge)].targetPoint : QPointF();
}

QPointF cLayoutGraph::sourcePointAbs(int edge) const
{
    if (!validEdge(edge))
        return QPointF();
    const cEdge& e = m_edges[size_t(edge)];
    return center(e.source) + e.sourcePoint;
}

QPointF cLayoutGraph::targetPointAbs(int edge) const
{
    if (!validEdge(edge))
        return QPointF();
    const cEdge& e = m_edges[size_t(edge)];
    return center(e.target) + e.targetPoint;
}

void cLayoutGraph::setBends(int edge, const QVector<QPointF>& bends)
{
    if (validEdge(edge))
        m_edges[size_t(edge)].bends = bends;
}

QVector<QPointF> cLayoutGraph::bends(int edge) const
{
    return validEdge(edge) ? m_edges[size_t(edge)].bends : QVector<QPointF>();
}

// Runs from source to target in absolute coordinates. A live edge gives at least two points, and
// one with 3 bends gives 5.
QPolygonF cLayoutGraph::path(int edge) const
{
    QPolygonF result;
    if (!validEdge(edge))
        return result;
    const cEdge& e = m_edges[size_t(edge)];
    result.reserve(e.bends.size() + 2);
    result.append(sourcePointAbs(edge));
    for (const QPointF& p : e.bends)
        result.append(p);
    result.append(targetPointAbs(edge));
    return result;
}

// Covers visible nodes and the paths of visible edges, since bends may reach outside the nodes.
QRectF cLayoutGraph::boundingBox() const
{
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto add = [&](double l, double t, double r, double b) {
        // The first item sets the box instead of widening it, otherwise (0, 0) would always be
        // included. A lone node at (100, 50) sized 20 by 10 gives corners (100, 50) and (120, 60).
        if (!any) {
            x0 = l; y0 = t; x1 = r; y1 = b;
            any = true;
            return;
        }
        x0 = std::min(x0, l); y0 = std::min(y0, t);
        x1 = std::max(x1, r); y1 = std::max(y1, b);
    };
    for (const cNode& n : m_nodes)
        if (n.alive && !n.hidden)
            add(n.pos.x(), n.pos.y(), n.pos.x() + n.size.width(), n.pos.y() + n.size.height());
    for (size_t i = 0; i < m_edges.size(); ++i) {
        if (!isEdgeVisible(int(i)))
            continue;
        for (const QPointF& p : path(int(i)))
            add(p.x(), p.y(), p.x(), p.y());
    }
    if (!any)
        return QRectF();
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

void cLayoutGraph::translate(const QPointF& delta)
{
    for (cNode& n : m_nodes)
        if (n.alive && !n.hidden)
            n.pos += delta;
    // Only bends need shifting here, as the end points follow their node centers. Hidden nodes and
    // edges with a hidden end keep their old coordinates.
    for (size_t i = 0; i < m_edges.size(); ++i) {
        if (!isEdgeVisible(int(i)))
            continue;
        for (QPointF& p : m_edges[i].bends)
            p += delta;
    }
    ++m_revision;
}

/*
 * Keeps a dataflow drawing as a layout graph that is addressed by string keys. Channels join ports
 * of visible nodes and wait in m_lazyEdges until both ends are ready. A sub-graph is a group while
 * expanded, and syncGroups writes that to the graph before a layout or route. Connections from a
 * sub-graph's border to a node inside are edges between two proxy nodes, kept hidden except while
 * they are routed or moved. A layout run arranges the nodes, places and routes the border, moves
 * the drawing to the origin and stores the connection paths, in that order.
 */
#include "YFilesDataflowWrapperManaged.h"

#include "portSearch.h"

#include "layout/cLayeredLayout.h"
#include "layout/cPartialLayout.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Port layout: the first port of a side lies 35 below the node's top edge,
// the next ones 20 apart; an edge ends 6 beyond the node's side.
constexpr double kFirstPort = 35.0;
constexpr double kPortSpacing = 20.0;
constexpr double kPortPoint = 6.0;

const QString kProxy1 = QStringLiteral("proxy1");
const QString kProxy2 = QStringLiteral("proxy2");

// One end of a channel or connection key; valid stays false when the text has no dot.
struct PortRef
{
    QString node;
    QString port;
    bool valid = false;
};

PortRef splitPort(const QString& i_part)
{
    PortRef ref;
    // The first dot divides, so "n.a.b" is port "a.b" of node "n".
    const int dot = i_part.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return ref;
    ref.node = i_part.left(dot);
    ref.port = i_part.mid(dot + 1);
    ref.valid = true;
    return ref;
}

// "a.p;b.q" into its two port references.
bool splitLink(const QString& i_key, PortRef& o_first, PortRef& o_second)
{
    // Exactly two parts are needed. A key with one or three is refused before the outputs are
    // touched, while a part without a dot leaves them partly filled.
    const QStringList parts = i_key.split(QLatin1Char(';'));
    if (parts.size() != 2)
        return false;
    o_first = splitPort(parts[0]);
    o_second = splitPort(parts[1]);
    return o_first.valid && o_second.valid;
}

// The connection "a.p;b.q" gives "a.p;b.qproxy1->a.p;b.qproxy2". That holds two semicolons, so
// splitLink refuses it and a proxy edge is not mistaken for a channel.
QString proxyEdgeKey(const QString& i_connection)
{
    return i_connection + kProxy1 + QStringLiteral("->") + i_connection + kProxy2;
}

// Empty fields are dropped: "a;;b;" gives a and b, and an empty text gives an empty list instead
// of one nameless port.
QStringList splitList(const QString& i_list)
{
    return i_list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

YFilesDataflowWrapperManaged::YFilesDataflowWrapperManaged() : m_hider(m_graph), m_router()
{
    setMode(QStringLiteral("Orthogonal"));
}

YFilesDataflowWrapperManaged::~YFilesDataflowWrapperManaged() = default;

void YFilesDataflowWrapperManaged::Dispose()
{
    m_edges.clear();
    m_nodeIDs.clear();
    m_parentNodeIDs.clear();
    m_groupKeys.clear();
    m_insets.clear();
    m_collapsed.clear();
    m_routingRequired.clear();
}

// ---------------------------------------------------------------------------
// Graph model

bool YFilesDataflowWrapperManaged::isHidden(Node i_node) const
{
    return m_hider.isHidden(i_node);
}

// Adds an empty table when the node has none on that side. Readers use portsIf, which answers null
// and leaves the tables as they are.
YFilesDataflowWrapperManaged::PortTable& YFilesDataflowWrapperManaged::ports(Side i_side, const QString& i_node)
{
    cOrderedTable<QString, PortTable>& tables = i_side == Side::In ? m_iportOffsets : m_oportOffsets;
    if (PortTable* table = tables.find(i_node))
        return *table;
    return tables.insert(i_node, PortTable());
}

const YFilesDataflowWrapperManaged::PortTable* YFilesDataflowWrapperManaged::portsIf(Side i_side,
                                                                                      const QString& i_node) const
{
    return (i_side == Side::In ? m_iportOffsets : m_oportOffsets).find(i_node);
}

// The offset is measured down from the node's centre, so a port in the upper half is negative.
// Null means that the node has no table on that side or the table lacks the port.
const double* YFilesDataflowWrapperManaged::portOffset(Side i_side, const QString& i_node,
                                                       const QString& i_port) const
{
    const PortTable* table = portsIf(i_side, i_node);
    return table ? table->find(i_port) : nullptr;
}

void YFilesDataflowWrapperManaged::addStation(const QString& i_name, const QString& i_parent, double i_width,
                                              double i_height)
{
    // The parent has to be there before its children, and a node cannot be its own parent. The
    // test comes before removeNode, so a refused call leaves an old node of the same name in
    // place.
    if (!i_parent.isEmpty() && (!m_nodes.contains(i_parent) || i_parent == i_name))
        return;
    // A key in use is an address the view reuses: the old node is gone.
    if (m_nodes.contains(i_name))
        removeNode(i_name);
    const Node node = m_graph.addNode(QSizeF(i_width, i_height));
    m_nodes.insert(i_name, node);
    m_nodeIDs.insert(node, i_name);
    if (!i_parent.isEmpty()) {
        m_parentNodeIDs.insert(node, i_parent);
        // A child of a sub-graph that is not expanded starts hidden; collapse brings it out when
        // its parent opens.
        if (!isGroup(nodeOf(i_parent)))
            m_hider.hide(node);
    }
}

void YFilesDataflowWrapperManaged::addGraph(const QString& i_name, const QString& i_parent, double i_width,
                                            double i_height)
{
    if (!i_parent.isEmpty() && (!m_nodes.contains(i_parent) || i_parent == i_name))
        return;
    if (m_nodes.contains(i_name))
        removeNode(i_name);
    const Node node = m_graph.addNode(QSizeF(i_width, i_height));
    m_nodeIDs.insert(node, i_name);
    m_insets.insert(node, Insets{40, 50, 30, 50});
    m_groupKeys.insert(node, true);
    m_collapsed.insert(node, true);
    m_routingRequired.insert(node, false);
    m_nodes.insert(i_name, node);
    m_subgraphs.insert(i_name, node);
    // The collapsed size is kept apart from the graph's own size, because an expanded group does
    // not take sizes from setNodeSize. collapse gives the node this size back.
    m_subgraphSizes.insert(node, QSizeF(i_width, i_height));
    if (!i_parent.isEmpty()) {
        m_parentNodeIDs.insert(node, i_parent);
        // Under a collapsed sub-graph the new one is hidden and collapsed like
        // its siblings, or it would take space in every layout.
        if (!isGroup(nodeOf(i_parent))) {
            m_groupKeys.insert(node, false);
            m_hider.hide(node);
        }
    }
}

void YFilesDataflowWrapperManaged::dropEdge(const QString& i_key)
{
    const Edge* edge = m_edgesMap.find(i_key);
    if (!edge)
        return;
    // The edge is copied, because the pointer leads into m_edgesMap and that entry is removed
    // below.
    const Edge e = *edge;
    if (m_graph.containsEdge(e))
        m_graph.removeEdge(e);
    m_edges.remove(e);
    m_edgesMap.remove(i_key);
}

void YFilesDataflowWrapperManaged::removeNode(const QString& i_name)
{
    const Node* found = m_nodes.find(i_name);
    if (!found)
        return;
    // Copied for the steps below, which still need the node after its entry in m_nodes is gone.
    const Node node = *found;
    // The channels at the node go with it, keys included: the key may come
    // back with a reused address, and must then make a new edge.
    QStringList gone;
    // The keys are gathered first and dropped afterwards, since dropEdge removes entries from the
    // very table this loop walks.
    for (const auto& entry : m_edgesMap) {
        const Edge e = entry.second;
        // An edge missing from m_edges is a proxy edge; it goes with its connection in
        // removeProxies and not with a node here.
        if (m_edges.contains(e) && (m_graph.source(e) == node || m_graph.target(e) == node))
            gone << entry.first;
    }
    for (const QString& key : gone)
        dropEdge(key);
    // Channels still waiting for this node are forgotten as well. The loop runs backwards because
    // removeAt shifts the later entries.
    for (int i = m_lazyEdges.size() - 1; i >= 0; --i) {
        PortRef from, to;
        if (splitLink(m_lazyEdges[i], from, to) && (from.node == i_name || to.node == i_name))
            m_lazyEdges.removeAt(i);
    }
    // A hidden node is brought out before it is removed, so that the hider is not left holding a
    // node the graph has lost.
    if (m_hider.isHidden(node))
        m_hider.unhide(node);
    m_graph.removeNode(node);
    m_nodes.remove(i_name);
    m_subgraphs.remove(i_name);
    m_nodeIDs.remove(node);
    m_parentNodeIDs.remove(node);
    m_groupKeys.remove(node);
    m_insets.remove(node);
    m_collapsed.remove(node);
    m_routingRequired.remove(node);
}

void YFilesDataflowWrapperManaged::setNodePos(const QString& i_name, double i_x, double i_y)
{
    if (const Node* node = m_nodes.find(i_name))
        m_graph.setPos(*node, QPointF(i_x, i_y));
}

// For a sub-graph the size is remembered in either state, but it reaches the graph at once only
// while collapsed. An expanded group keeps its current size, and the new one takes effect at the
// next collapse.
void YFilesDataflowWrapperManaged::setNodeSize(const QString& i_name, double i_width, double i_height)
{
    const Node* found = m_nodes.find(i_name);
    if (!found)
        return;
    if (m_subgraphs.contains(i_name))
        m_subgraphSizes.insert(*found, QSizeF(i_width, i_height));
    if (!isGroup(*found))
        m_graph.setSize(*found, QSizeF(i_width, i_height));
}

QRectF YFilesDataflowWrapperManaged::getNode(const QString& i_name) const
{
    const Node* node = m_nodes.find(i_name);
    if (!node)
        return QRectF(0, 0, 0, 0);
    return QRectF(m_graph.pos(*node), m_graph.size(*node));
}

// Replaces the node's offsets on one side, in the order of the keys. They count from the centre:
// at height 100 the first port gets 35 - 50 = -15, the next ones 5 and 25. For an unknown node the
// table is left empty.
void YFilesDataflowWrapperManaged::spreadPorts(Side i_side, const QString& i_node, const QStringList& i_keys)
{
    PortTable& table = ports(i_side, i_node);
    table.clear();
    const Node* node = m_nodes.find(i_node);
    if (!node)
        return;
    double offset = kFirstPort - m_graph.size(*node).height() / 2;
    for (const QString& key : i_keys) {
        table.insert(key, offset);
        offset += kPortSpacing;
    }
}

// Sets the ports of one side and then moves the ends of the visible channels there to the new
// offsets, routing each again. The key order is stored too, since connectionEdges and
// updateSubGraphConnections rebuild ports from it later.
void YFilesDataflowWrapperManaged::setSide(Side i_side, const QString& i_node, const QStringList& i_keys)
{
    spreadPorts(i_side, i_node, i_keys);
    (i_side == Side::In ? m_iportOrder : m_oportOrder).insert(i_node, i_keys);
    const Node* found = m_nodes.find(i_node);
    if (!found)
        return;
    const Node node = *found;
    // The point is relative to the node's centre: a width of 80 gives 40 + 6 = 46, to the right
    // for outputs and to the left for inputs.
    const double reach = m_graph.size(node).width() / 2 + kPortPoint;
    const std::vector<Edge> edges = i_side == Side::Out ? m_graph.outEdges(node) : m_graph.inEdges(node);
    for (const Edge e : edges) {
        if (!m_graph.isEdgeVisible(e))
            continue;
        // Proxy edges have no entry in m_edges and are passed over; their ends are set by
        // placeConnection.
        const auto channel = m_edges.constFind(e);
        if (channel == m_edges.constEnd())
            continue;
        PortRef from, to;
        if (!splitLink(*channel, from, to))
            continue;
        const PortRef& end = i_side == Side::Out ? from : to;
        const double* offset = portOffset(i_side, end.node, end.port);
        // The channel's port is not in the new list, so the edge keeps its old end point and
        // route.
        if (!offset)
            continue;
        if (i_side == Side::Out)
            m_graph.setSourcePoint(e, QPointF(reach, *offset));
        else
            m_graph.setTargetPoint(e, QPointF(-reach, *offset));
        routeEdges({e});
    }
}

// Takes "in1;in2|out1", with the inputs before the bar. A text without a bar is ignored, while "|"
// clears both sides.
void YFilesDataflowWrapperManaged::setPorts(const QString& i_nodeName, const QString& i_ports)
{
    const int bar = i_ports.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return;
    const QStringList inputs = splitList(i_ports.left(bar));
    const QStringList outputs = splitList(i_ports.mid(bar + 1));
    // A port named twice on one side has no place: the call changes nothing.
    if (QSet<QString>(inputs.begin(), inputs.end()).size() != inputs.size() ||
        QSet<QString>(outputs.begin(), outputs.end()).size() != outputs.size())
        return;
    setSide(Side::Out, i_nodeName, outputs);
    setSide(Side::In, i_nodeName, inputs);
}

// Turns the stored offsets into distances from the node's top edge: at height 100, -15 comes back
// as 35. The pairs are appended, so the caller's lists keep what they held.
void YFilesDataflowWrapperManaged::getPortOffsets(const QString& i_node,
                                                  std::vector<std::pair<QString, double>>& o_oPorts,
                                                  std::vector<std::pair<QString, double>>& o_iPorts) const
{
    const Node* node = m_nodes.find(i_node);
    if (!node)
        return;
    const double half = m_graph.size(*node).height() / 2;
    if (const PortTable* table = portsIf(Side::In, i_node))
        for (const auto& port : *table)
            o_iPorts.emplace_back(port.first, port.second + half);
    if (const PortTable* table = portsIf(Side::Out, i_node))
        for (const auto& port : *table)
            o_oPorts.emplace_back(port.first, port.second + half);
}

// Makes the channel's edge when both ends are there, visible and have the
// channel's ports; false when it has to wait.
bool YFilesDataflowWrapperManaged::tryChannel(const QString& i_name)
{
    PortRef from, to;
    if (!splitLink(i_name, from, to))
        return true; // not a channel key: nothing to wait for
    const Node* source = m_nodes.find(from.node);
    const Node* target = m_nodes.find(to.node);
    if (!source || !target || isHidden(*source) || isHidden(*target))
        return false;
    if (m_edgesMap.contains(i_name))
        return true;
    const double* out = portOffset(Side::Out, from.node, from.port);
    const double* in = portOffset(Side::In, to.node, to.port);
    if (!out || !in)
        return false; // its ports are not set yet: it waits like a missing end
    const Edge e = m_graph.addEdge(*source, *target);
    // An entry in m_edges is what marks an edge as a channel. Proxy edges are entered in
    // m_edgesMap alone, and routeEdges, borderEdges and renameNode tell the two kinds apart by
    // that.
    m_edges.insert(e, i_name);
    m_edgesMap.insert(i_name, e);
    m_graph.setSourcePoint(e, QPointF(m_graph.size(*source).width() / 2 + kPortPoint, *out));
    m_graph.setTargetPoint(e, QPointF(-(m_graph.size(*target).width() / 2 + kPortPoint), *in));
    return true;
}

// A channel that cannot be made yet is noted once, however often it is added, and layout tries it
// again. Adding a channel that already has its edge makes no second one.
void YFilesDataflowWrapperManaged::addChannel(const QString& i_name)
{
    if (tryChannel(i_name))
        m_lazyEdges.removeAll(i_name);
    else if (!m_lazyEdges.contains(i_name))
        m_lazyEdges.append(i_name);
}

void YFilesDataflowWrapperManaged::removeChannel(const QString& i_name)
{
    // An unknown key gives -1 and a proxy key gives an edge outside m_edges, so neither is dropped
    // here.
    if (m_edges.contains(m_edgesMap.value(i_name, -1)))
        dropEdge(i_name);
    m_lazyEdges.removeAll(i_name);
}

YFilesDataflowWrapperManaged::Route YFilesDataflowWrapperManaged::getEdge(const QString& i_name) const
{
    const Edge* edge = m_edgesMap.find(i_name);
    if (!edge)
        return Route();
    return m_graph.path(*edge);
}

// The caller has to make sure that i_name is a sub-graph, as setCollapsed and the recursion below
// do; otherwise the entries would be written for node -1.
void YFilesDataflowWrapperManaged::collapse(const QString& i_name, bool i_collapse)
{
    const Node node = m_subgraphs.value(i_name, -1);
    m_groupKeys.insert(node, !i_collapse);
    if (m_collapsed.value(node, false) != i_collapse) {
        // A real change of state asks borderEdges to attach and route the channels at this node
        // again in the next run, even if it is no longer a group then.
        m_collapsed.insert(node, i_collapse);
        m_routingRequired.insert(node, true);
    }
    if (i_collapse)
        m_graph.setSize(node, m_subgraphSizes.value(node));
    for (const auto& entry : m_nodes.keys()) {
        const Node* child = m_nodes.find(entry);
        if (!child || m_parentNodeIDs.value(*child) != i_name)
            continue;
        if (i_collapse) {
            if (!isHidden(*child))
                m_hider.hide(*child);
            // Collapsing goes down into nested sub-graphs, expanding shows the direct children
            // alone. If G holds H and H holds n, collapsing G also closes H and hides n; opening G
            // again shows H, still collapsed, and n stays hidden.
            if (m_groupKeys.contains(*child) && m_subgraphs.contains(entry))
                collapse(entry, true);
        } else if (isHidden(*child)) {
            m_hider.unhide(*child);
        }
    }
}

void YFilesDataflowWrapperManaged::setCollapsed(const QString& i_name, bool i_collapse)
{
    if (!m_subgraphs.contains(i_name))
        return;
    collapse(i_name, i_collapse);
}

// The text is stored as given and read by routing at each run; a name it does not know counts as
// polyline.
void YFilesDataflowWrapperManaged::setMode(const QString& i_mode)
{
    m_routingStyle = i_mode;
}

void YFilesDataflowWrapperManaged::renameNode(const QString& i_oldName, const QString& i_newName)
{
    // Nothing changes when the old key is unknown, the new one is empty or in use: taking a key in
    // use would put two nodes under one name.
    if (!m_nodes.contains(i_oldName) || m_nodes.contains(i_newName) || i_newName.isEmpty())
        return;
    const Node node = m_nodes.value(i_oldName);
    m_nodes.rename(i_oldName, i_newName);
    m_nodeIDs.insert(node, i_newName);
    // Only whole node-key fields of channel keys change: "12" is not a part
    // of "3124".
    for (const QString& key : m_edgesMap.keys()) {
        if (!m_edges.contains(m_edgesMap.value(key, -1)))
            continue; // proxy edges follow their connection's key
        PortRef from, to;
        if (!splitLink(key, from, to) || (from.node != i_oldName && to.node != i_oldName))
            continue;
        if (from.node == i_oldName)
            from.node = i_newName;
        if (to.node == i_oldName)
            to.node = i_newName;
        // Renaming 12 to 13 turns "12.a;7.b" into "13.a;7.b". The edge itself stays, with its
        // points and route.
        m_edgesMap.rename(key, from.node + QLatin1Char('.') + from.port + QLatin1Char(';') + to.node +
                                   QLatin1Char('.') + to.port);
    }
    for (cOrderedTable<QString, PortTable>* tables : {&m_iportOffsets, &m_oportOffsets}) {
        if (tables->contains(i_oldName)) {
            // The table is copied out first, because the removal takes away the entry it comes
            // from.
            const PortTable table = tables->value(i_oldName);
            tables->remove(i_oldName);
            tables->insert(i_newName, table);
        }
    }
    for (QHash<QString, QStringList>* order : {&m_iportOrder, &m_oportOrder})
        if (order->contains(i_oldName))
            order->insert(i_newName, order->take(i_oldName));
}

// ---------------------------------------------------------------------------
// Layout runs

ERoutingStyle YFilesDataflowWrapperManaged::routing() const
{
    if (m_routingStyle == QLatin1String("Orthogonal"))
        return ERoutingStyle::Orthogonal;
    if (m_routingStyle == QLatin1String("Octilinear"))
        return ERoutingStyle::Octilinear;
    return ERoutingStyle::Polyline;
}

// Groups are known to the layout graph by node, sub-graphs to the view by
// key: a node belongs to the expanded sub-graph whose key its parent key
// names, and a sub-graph is a group while it is expanded.
void YFilesDataflowWrapperManaged::syncGroups()
{
    // Only changes are written: the router keeps its obstacle index as long
    // as the graph's geometry stays the same.
    for (const auto& entry : m_nodes) {
        const Node node = entry.second;
        // The group marks are set for the whole table in this first pass, so the second finds a
        // parent marked even when it comes later in the table than its child.
        const bool group = isGroup(node);
        if (m_graph.isGroup(node) != group)
            m_graph.setGroup(node, group);
        if (group) {
            const Insets insets = m_insets.value(node, Insets{40, 50, 30, 50});
            const cLayoutInsets now = m_graph.insets(node);
            if (now.top != insets.top || now.left != insets.left || now.bottom != insets.bottom ||
                now.right != insets.right) {
                cLayoutInsets li;
                li.top = insets.top;
                li.left = insets.left;
                li.bottom = insets.bottom;
                li.right = insets.right;
                m_graph.setInsets(node, li);
            }
        }
    }
    // Proxy nodes are not in m_nodes, so this pass leaves their parents as placeConnection set
    // them.
    for (const auto& entry : m_nodes) {
        const Node node = entry.second;
        Node parent = -1;
        const auto parentKey = m_parentNodeIDs.constFind(node);
        if (parentKey != m_parentNodeIDs.constEnd()) {
            const Node* group = m_nodes.find(*parentKey);
            // Below a collapsed sub-graph a node is hidden and in no group.
            if (group && *group != node && isGroup(*group) && !m_graph.isAncestor(node, *group))
                parent = *group;
        }
        if (m_graph.parent(node) != parent)
            m_graph.setParent(node, parent);
    }
}

// Routes proxy edges one at a time and the channels together at the end. Groups and routing style
// are brought up to date first, so callers need not do so.
void YFilesDataflowWrapperManaged::routeEdges(const std::vector<Edge>& i_edges)
{
    if (i_edges.empty())
        return;
    syncGroups();
    // Starts from the router's present options and changes the style alone, so other settings
    // survive.
    cEdgeRouterOptions options = m_router.options();
    options.routing = routing();
    m_router.setOptions(options);
    std::vector<Edge> channels;
    for (const Edge e : i_edges) {
        if (m_edges.contains(e)) {
            channels.push_back(e);
            continue;
        }
        // A proxy edge: its two nodes come out for the route only.
        const Node a = m_graph.source(e);
        const Node b = m_graph.target(e);
        // The former state is noted for each end, so that a node which was visible before the
        // route is not hidden after it.
        const bool hiddenA = isHidden(a);
        const bool hiddenB = isHidden(b);
        if (hiddenA)
            m_hider.unhide(a);
        if (hiddenB)
            m_hider.unhide(b);
        m_router.route(m_graph, {e});
        if (hiddenA)
            m_hider.hide(a);
        if (hiddenB)
            m_hider.hide(b);
    }
    m_router.route(m_graph, channels);
}

// Shifts the drawing so that the visible box starts at 0,0: a top left corner at -30,12 gives a
// shift of 30,-12. Without visible content or with the corner already there, nothing moves.
void YFilesDataflowWrapperManaged::moveToOrigin()
{
    const QRectF box = m_graph.boundingBox();
    if (box.isNull())
        return; // nothing visible
    const QPointF delta = -box.topLeft();
    if (delta.isNull())
        return;
    // The proxies are hidden: they come out to move with the drawing.
    std::vector<Node> shown;
    for (const auto& entry : m_proxies) {
        for (const Node n : {entry.second.first, entry.second.second}) {
            if (isHidden(n)) {
                m_hider.unhide(n);
                shown.push_back(n);
            }
        }
    }
    // Proxies of connections inside collapsed sub-graphs stay hidden through
    // their end nodes' test, not through these: they are moved as well and
    // keep their stored routes.
    m_graph.translate(delta);
    // Only the nodes brought out above are hidden again.
    for (const Node n : shown)
        m_hider.hide(n);
}

// Copies the present paths of the connection edges into the tables getConnectionPath reads. A
// connection with a hidden end, or without a proxy edge, keeps the route stored last.
void YFilesDataflowWrapperManaged::storeRoutes()
{
    for (cOrderedTable<QString, Route>* table : {&m_connectionsIn, &m_connectionsOut}) {
        for (const QString& key : table->keys()) {
            const Edge* edge = m_edgesMap.find(proxyEdgeKey(key));
            if (!edge || hasHiddenPart(key))
                continue;
            PortRef first, second;
            // hasHiddenPart answers false for an end that does not exist, so that both nodes are
            // there is tested separately.
            if (!splitLink(key, first, second) || !m_nodes.contains(first.node) || !m_nodes.contains(second.node))
                continue;
            table->insert(key, m_graph.path(*edge));
        }
    }
}

void YFilesDataflowWrapperManaged::layout()
{
    // A copy is walked, since the loop takes the channels that succeed out of m_lazyEdges.
    const QStringList lazy = m_lazyEdges;
    for (const QString& key : lazy)
        if (tryChannel(key))
            m_lazyEdges.removeAll(key);

    // The order matters: groups have to be known before the layout, connections need the new node
    // positions, and their routes can widen the drawing. The paths are stored last so that they
    // include the shift to the origin.
    syncGroups();
    cLayeredLayoutOptions options;
    options.routing = routing();
    cLayeredLayout(options).run(m_graph);

    updateSubGraphConnections();
    moveToOrigin();
    storeRoutes();
}

// Arranges the named nodes through the partial layout. Unknown keys are passed over and a key
// given twice is marked once. Unlike layout, it does not retry waiting channels.
void YFilesDataflowWrapperManaged::layoutNodes(const QString& i_nodes)
{
    std::vector<Node> marked;
    for (const QString& key : splitList(i_nodes))
        if (const Node* node = m_nodes.find(key))
            if (std::find(marked.begin(), marked.end(), *node) == marked.end())
                marked.push_back(*node);

    syncGroups();
    cPartialLayoutOptions options;
    options.routing = routing();
    cPartialLayout(options).run(m_graph, marked);

    moveToOrigin();
    updateSubGraphConnections();
    // Routes at the sub-graph borders may have gone round a node on the left
    // or at the top: the drawing starts at the origin all the same.
    moveToOrigin();
    storeRoutes();
}

void YFilesDataflowWrapperManaged::routeEdge(const QString& i_name)
{
    if (const Edge* edge = m_edgesMap.find(i_name))
        routeEdges({*edge});
}

// ---------------------------------------------------------------------------
// Connections

void YFilesDataflowWrapperManaged::addConnection(const QString& i_name, bool i_in)
{
    cOrderedTable<QString, Route>& table = i_in ? m_connectionsIn : m_connectionsOut;
    // Adding a known connection again keeps its stored route.
    if (!table.contains(i_name))
        table.insert(i_name, Route());
}

// Removes the edge before its two nodes, and the m_proxies entry last, because proxies points into
// that table until the loop is done.
void YFilesDataflowWrapperManaged::removeProxies(const QString& i_connection)
{
    const std::pair<Node, Node>* proxies = m_proxies.find(i_connection);
    if (!proxies)
        return;
    const QString edgeKey = proxyEdgeKey(i_connection);
    const Edge* edge = m_edgesMap.find(edgeKey);
    if (edge && m_graph.containsEdge(*edge))
        m_graph.removeEdge(*edge);
    m_edgesMap.remove(edgeKey);
    for (const Node n : {proxies->first, proxies->second}) {
        if (isHidden(n))
            m_hider.unhide(n);
        m_graph.removeNode(n);
        m_nodeIDs.remove(n);
        m_parentNodeIDs.remove(n);
    }
    m_proxies.remove(i_connection);
}

void YFilesDataflowWrapperManaged::removeConnection(const QString& i_name)
{
    // The single | is needed: it runs both removals, whereas || would skip the outgoing table once
    // the incoming one had the key.
    const bool known = m_connectionsIn.remove(i_name) | m_connectionsOut.remove(i_name);
    // The proxies go with their connection.
    if (known)
        removeProxies(i_name);
}

// An incoming request falls back to the outgoing table when its own lacks the key; an outgoing one
// looks in its own table alone. The route is empty for an unknown connection or one not routed
// yet.
YFilesDataflowWrapperManaged::Route YFilesDataflowWrapperManaged::getConnectionPath(const QString& i_edge,
                                                                                    bool i_in) const
{
    if (i_in)
        if (const Route* route = m_connectionsIn.find(i_edge))
            return *route;
    if (const Route* route = m_connectionsOut.find(i_edge))
        return *route;
    return Route();
}

// True only when both end nodes exist and at least one is hidden. A malformed key or a missing end
// gives false, and callers have to deal with those themselves.
bool YFilesDataflowWrapperManaged::hasHiddenPart(const QString& i_connection) const
{
    PortRef first, second;
    if (!splitLink(i_connection, first, second))
        return false;
    const Node* a = m_nodes.find(first.node);
    const Node* b = m_nodes.find(second.node);
    return a && b && (isHidden(*a) || isHidden(*b));
}

// The port's own old offset is no obstacle.
double YFilesDataflowWrapperManaged::searchPortOffset(double i_candidate, const PortTable& i_table,
                                                      const QString& i_port) const
{
    std::vector<double> others;
    for (const auto& entry : i_table)
        if (entry.first != i_port)
            others.push_back(entry.second);
    return arrange::searchPortOffset(i_candidate, others);
}

// Places the two proxies of a connection, one at the sub-graph's border and one at the inner
// node's side, and returns the edge between them, or -1 when an end or a needed port is missing.
// With i_reset the border port gets a new offset near the inner port's height; without it the port
// must have one already, which is reused.
YFilesDataflowWrapperManaged::Edge YFilesDataflowWrapperManaged::placeConnection(const QString& i_connection,
                                                                                 bool i_in, bool i_reset,
                                                                                 bool i_route)
{
    PortRef first, second;
    if (!splitLink(i_connection, first, second))
        return -1;
    // In: G.gp;S.sp, out: S.sp;G.gp.
    const PortRef& g = i_in ? first : second;
    const PortRef& s = i_in ? second : first;
    const Node* gNode = m_nodes.find(g.node);
    const Node* sNode = m_nodes.find(s.node);
    if (!gNode || !sNode)
        return -1;
    const Side side = i_in ? Side::In : Side::Out;
    const double* innerOffset = portOffset(side, s.node, s.port);
    if (!innerOffset)
        return -1; // the inner port was never set: nothing to place
    if (!i_reset && !portOffset(side, g.node, g.port))
        return -1;

    const QString edgeKey = proxyEdgeKey(i_connection);
    // The proxies are made once for each connection; later calls find the edge under its key and
    // just move its ends.
    Edge edge = m_edgesMap.value(edgeKey, -1);
    Node a = -1;
    Node b = -1;
    if (edge >= 0) {
        a = m_graph.source(edge);
        b = m_graph.target(edge);
    } else {
        a = m_graph.addNode(QSizeF(1, 1));
        b = m_graph.addNode(QSizeF(1, 1));
        m_nodeIDs.insert(a, i_connection + kProxy1);
        m_nodeIDs.insert(b, i_connection + kProxy2);
        edge = m_graph.addEdge(a, b);
        m_edgesMap.insert(edgeKey, edge);
        if (i_in) {
            // Points count from the centre of a proxy 1 wide and high, so -0.5 brings the height
            // back to the proxy's top. Incoming, the route starts 0.5 + 7.5 = 8 inside the
            // sub-graph's left border and ends 6 left of the inner node. Outgoing is the mirror
            // image: 6 right of the node, 8 inside the right border.
            m_graph.setSourcePoint(edge, QPointF(7.5, -0.5));
            m_graph.setTargetPoint(edge, QPointF(-6.5, -0.5));
        } else {
            m_graph.setSourcePoint(edge, QPointF(5.5, -0.5));
            m_graph.setTargetPoint(edge, QPointF(-8.5, -0.5));
        }
        m_graph.setParent(a, *gNode);
        m_graph.setParent(b, *gNode);
        m_proxies.insert(i_connection, std::make_pair(a, b));
        m_hider.hide(a);
        m_hider.hide(b);
    }
    // Set again for reused proxies as well, since the sub-graph's key may stand for a new node by
    // now.
    m_graph.setParent(a, *gNode);
    m_graph.setParent(b, *gNode);

    const QRectF gRect = m_graph.rect(*gNode);
    const QRectF sRect = m_graph.rect(*sNode);
    const double sPort = sRect.center().y() + *innerOffset;
    if (i_in)
        m_graph.setPos(b, QPointF(sRect.x(), sPort));
    else
        m_graph.setPos(a, QPointF(sRect.x() + sRect.width(), sPort));

    PortTable& gPorts = ports(side, g.node);
    if (i_reset) {
        // Carries the inner port's height over to the sub-graph's centre, so that the line can run
        // straight. With the inner centre at 120, an offset of -15 and the sub-graph's centre at
        // 100, the candidate is -15 + 20 = 5, and both ports lie at 105. The search then takes the
        // side's other ports into account.
        const double candidate = *innerOffset + (sRect.center().y() - gRect.center().y());
        gPorts.insert(g.port, searchPortOffset(candidate, gPorts, g.port));
    }
    const double gPort = gRect.center().y() + gPorts.value(g.port);
    if (i_in)
        m_graph.setPos(a, QPointF(gRect.x(), gPort));
    else
        m_graph.setPos(b, QPointF(gRect.x() + gRect.width(), gPort));

    // With i_route false the caller routes the edge and stores its path later, as
    // updateSubGraphConnections and storeRoutes do in a layout run.
    if (i_route) {
        routeEdges({edge});
        (i_in ? m_connectionsIn : m_connectionsOut).insert(i_connection, m_graph.path(edge));
    }
    return edge;
}

YFilesDataflowWrapperManaged::Edge YFilesDataflowWrapperManaged::updateInConnection(const QString& i_connection,
                                                                                    bool i_reset, bool i_route)
{
    return placeConnection(i_connection, true, i_reset, i_route);
}

YFilesDataflowWrapperManaged::Edge YFilesDataflowWrapperManaged::updateOutConnection(const QString& i_connection,
                                                                                     bool i_reset, bool i_route)
{
    return placeConnection(i_connection, false, i_reset, i_route);
}

// Places the border ports and proxies of the connections on one side and returns their edges
// unrouted. Connections with a hidden end are left out, so their proxies stay where they were.
std::vector<YFilesDataflowWrapperManaged::Edge> YFilesDataflowWrapperManaged::connectionEdges(bool i_in)
{
    const Side side = i_in ? Side::In : Side::Out;
    cOrderedTable<QString, Route>& connections = i_in ? m_connectionsIn : m_connectionsOut;
    cOrderedTable<QString, PortTable>& tables = i_in ? m_iportOffsets : m_oportOffsets;
    QHash<QString, QStringList>& order = i_in ? m_iportOrder : m_oportOrder;

    // The ports of expanded sub-graphs are placed afresh from their
    // connections.
    std::vector<QString> expanded;
    for (const QString& key : tables.keys()) {
        const Node* node = m_subgraphs.find(key);
        if (node && isGroup(*node)) {
            // Old offsets left in the table would count as neighbours in searchPortOffset and push
            // the new ones aside.
            tables.insert(key, PortTable());
            expanded.push_back(key);
        }
    }

    std::vector<Edge> edges;
    QSet<QString> handled;
    for (const QString& key : connections.keys()) {
        if (hasHiddenPart(key))
            continue;
        const int semi = key.indexOf(QLatin1Char(';'));
        const QString graphSide = i_in ? key.left(semi) : key.mid(semi + 1);
        // Connections that share a border port share its place. The first one, say "G.p;A.x", sets
        // the offset of "G.p", and "G.p;B.y" then reuses it; a second reset would move the port
        // away from the first edge's proxy.
        const bool reset = !handled.contains(graphSide);
        handled.insert(graphSide);
        const Edge e = placeConnection(key, i_in, reset, false);
        if (e >= 0)
            edges.push_back(e);
    }

    // Every port keeps a place: those without a connection go below the
    // connected ones, in the order the view gave them.
    for (const QString& key : expanded) {
        const Node node = m_subgraphs.value(key, -1);
        PortTable& table = ports(side, key);
        // Starts at the first regular place or 20 below the lowest connected port, whichever is
        // lower. At height 200 the regular place is 35 - 100 = -65; a connected port at -40 moves
        // the start to -20, and the next free port goes to 0.
        double next = kFirstPort - m_graph.size(node).height() / 2;
        for (const auto& entry : table)
            next = std::max(next, entry.second + kPortSpacing);
        for (const QString& port : order.value(key)) {
            if (table.contains(port))
                continue;
            table.insert(port, next);
            next += kPortSpacing;
        }
    }
    return edges;
}

// Collects the visible channels that end at a sub-graph's border and sets their end points to its
// current size and ports. Expanded sub-graphs are handled in each run, because their ports have
// just been placed afresh; a collapsed one only after its state changed.
std::vector<YFilesDataflowWrapperManaged::Edge> YFilesDataflowWrapperManaged::borderEdges()
{
    std::vector<Edge> edges;
    for (const auto& entry : m_subgraphs) {
        const Node node = entry.second;
        if (!m_routingRequired.value(node, false) && !isGroup(node))
            continue;
        m_routingRequired.insert(node, false);
        if (isHidden(node))
            continue;
        // The width may differ from that of the last run, so the end points are worked out again:
        // 6 beyond the side, as in setSide.
        const double reach = m_graph.size(node).width() / 2 + kPortPoint;
        for (const Edge e : m_graph.inEdges(node)) {
            if (!m_graph.isEdgeVisible(e) || !m_edges.contains(e))
                continue;
            PortRef from, to;
            if (splitLink(m_edges.value(e), from, to))
                if (const double* offset = portOffset(Side::In, to.node, to.port))
                    m_graph.setTargetPoint(e, QPointF(-reach, *offset));
            // A channel whose port has no offset keeps its old end point but is routed along with
            // the others.
            edges.push_back(e);
        }
        for (const Edge e : m_graph.outEdges(node)) {
            if (!m_graph.isEdgeVisible(e) || !m_edges.contains(e))
                continue;
            PortRef from, to;
            if (splitLink(m_edges.value(e), from, to))
                if (const double* offset = portOffset(Side::Out, from.node, from.port))
                    m_graph.setSourcePoint(e, QPointF(reach, *offset));
            if (std::find(edges.begin(), edges.end(), e) == edges.end())
                edges.push_back(e);
        }
    }
    return edges;
}

// Brings ports, proxies and channels at the sub-graph borders in line with the node positions,
// then routes them in one call.
void YFilesDataflowWrapperManaged::updateSubGraphConnections()
{
    for (const auto& entry : m_subgraphs) {
        // An expanded sub-graph gets its ports from connectionEdges below. A collapsed one goes
        // back to regular spacing in the stored order, since its offsets may still come from the
        // time it was open; without a stored order it is left alone.
        if (isGroup(entry.second) || !m_oportOrder.contains(entry.first))
            continue;
        spreadPorts(Side::Out, entry.first, m_oportOrder.value(entry.first));
        spreadPorts(Side::In, entry.first, m_iportOrder.value(entry.first));
    }
    std::vector<Edge> edges = connectionEdges(true);
    const std::vector<Edge> out = connectionEdges(false);
    edges.insert(edges.end(), out.begin(), out.end());
    // Comes after both connectionEdges calls, because it reads the port offsets that they have
    // just set.
    const std::vector<Edge> border = borderEdges();
    edges.insert(edges.end(), border.begin(), border.end());
    routeEdges(edges);
}

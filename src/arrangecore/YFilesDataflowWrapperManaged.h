#pragma once
// The engine behind the graph view's layout interface. It mirrors the view's
// graph in a layout graph: one node per station and sub-graph, one edge per
// channel with fixed port points on the nodes' right (outputs) and left
// (inputs) sides, sub-graphs as groups that are expanded (laid out around
// their content) or collapsed (a plain node of a remembered size, the content
// hidden), and, for every connection between a sub-graph's own port and a
// station inside it, a pair of 1 x 1 proxy nodes joined by a proxy edge.
//
// Every table walks in insertion order. Port offsets are vertical distances
// from a node's centre; relative edge points count from the end node's
// centre.

#include "cOrderedTable.h"

#include "layout/cLayoutGraph.h"
#include "layout/cEdgeRouter.h"
#include "layout/cLayoutHider.h"

#include <QHash>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class YFilesDataflowWrapperManaged
{
public:
    using Node = int; // identifiers of the layout graph, -1 for none
    using Edge = int;
    using PortTable = cOrderedTable<QString, double>;
    using Route = QPolygonF;

    YFilesDataflowWrapperManaged();
    ~YFilesDataflowWrapperManaged();
    YFilesDataflowWrapperManaged(const YFilesDataflowWrapperManaged&) = delete;
    YFilesDataflowWrapperManaged& operator=(const YFilesDataflowWrapperManaged&) = delete;

    // Releases the node and edge attributes; called by the holder.
    void Dispose();

    // The graph model.
    void addStation(const QString& i_name, const QString& i_parent, double i_width, double i_height);
    void addGraph(const QString& i_name, const QString& i_parent, double i_width, double i_height);
    void removeNode(const QString& i_name);
    void setNodePos(const QString& i_name, double i_x, double i_y);
    void setNodeSize(const QString& i_name, double i_width, double i_height);
    QRectF getNode(const QString& i_name) const;
    void setPorts(const QString& i_nodeName, const QString& i_ports);
    void getPortOffsets(const QString& i_node, std::vector<std::pair<QString, double>>& o_oPorts,
                        std::vector<std::pair<QString, double>>& o_iPorts) const;
    void addChannel(const QString& i_name);
    void removeChannel(const QString& i_name);
    Route getEdge(const QString& i_name) const;
    void setCollapsed(const QString& i_name, bool i_collapse);
    void setMode(const QString& i_mode);
    void renameNode(const QString& i_oldName, const QString& i_newName);

    // Layout runs, routing and connections.
    void layout();
    void layoutNodes(const QString& i_nodes);
    void routeEdge(const QString& i_name);
    void addConnection(const QString& i_name, bool i_in);
    void removeConnection(const QString& i_name);
    Route getConnectionPath(const QString& i_edge, bool i_in) const;
    // The connection's proxy edge, or an invalid edge when it is not placed.
    Edge updateInConnection(const QString& i_connection, bool i_reset, bool i_route);
    Edge updateOutConnection(const QString& i_connection, bool i_reset, bool i_route);
    void updateSubGraphConnections();

private:
    enum class Side { In, Out };
    struct Insets
    {
        double top, left, bottom, right;
    };

    bool isGroup(Node i_node) const { return m_groupKeys.value(i_node, false); }
    bool isHidden(Node i_node) const;
    Node nodeOf(const QString& i_key) const { return m_nodes.value(i_key, -1); }
    PortTable& ports(Side i_side, const QString& i_node);
    const PortTable* portsIf(Side i_side, const QString& i_node) const;
    const double* portOffset(Side i_side, const QString& i_node, const QString& i_port) const;
    void setSide(Side i_side, const QString& i_node, const QStringList& i_keys);
    void spreadPorts(Side i_side, const QString& i_node, const QStringList& i_keys);
    void collapse(const QString& i_name, bool i_collapse);
    bool tryChannel(const QString& i_name);
    void dropEdge(const QString& i_key);
    void removeProxies(const QString& i_connection);
    // Places one connection; i_in chooses the in- or out-connection geometry.
    Edge placeConnection(const QString& i_connection, bool i_in, bool i_reset, bool i_route);
    double searchPortOffset(double i_candidate, const PortTable& i_table, const QString& i_port) const;
    bool hasHiddenPart(const QString& i_connection) const;
    std::vector<Edge> connectionEdges(bool i_in);
    std::vector<Edge> borderEdges();
    void routeEdges(const std::vector<Edge>& i_edges);
    void moveToOrigin();
    void storeRoutes();
    void syncGroups();
    ERoutingStyle routing() const;

    // Members in the order of the engine's data model.
    cLayoutGraph m_graph;
    QHash<Node, QString> m_nodeIDs;
    cOrderedTable<QString, Node> m_nodes;
    cOrderedTable<QString, Edge> m_edgesMap;
    cOrderedTable<QString, Node> m_subgraphs;
    QHash<Node, QSizeF> m_subgraphSizes;
    QHash<Edge, QString> m_edges;
    QHash<Node, QString> m_parentNodeIDs;
    QHash<Node, bool> m_groupKeys;
    QHash<Node, Insets> m_insets;
    QHash<Node, bool> m_collapsed;
    QHash<Node, bool> m_routingRequired;
    cOrderedTable<QString, PortTable> m_iportOffsets;
    cOrderedTable<QString, PortTable> m_oportOffsets;
    cLayoutHider m_hider;
    cOrderedTable<QString, Route> m_connectionsIn;
    cOrderedTable<QString, Route> m_connectionsOut;
    QString m_routingStyle;
    QStringList m_lazyEdges;

    // The port keys of each node in the order of its last setPorts: a
    // collapsed sub-graph spreads its ports in it, and an expanded one
    // places the ports without connection below the connected ones.
    QHash<QString, QStringList> m_iportOrder;
    QHash<QString, QStringList> m_oportOrder;
    // Proxy nodes of each connection key (source, target). They stay hidden
    // but while their own edge is routed or the drawing moves: they take no
    // place in the layout runs and are no obstacle to other routes.
    cOrderedTable<QString, std::pair<Node, Node>> m_proxies;
    cEdgeRouter m_router;
};

#pragma once
// The layout interface of the graph view: the view describes the stations,
// sub-graphs, ports, channels and connections it shows under text keys, asks
// for a layout and reads back rectangles, port positions and routes.
//
// Keys: a node key is any text without "." and ";"; a port key has none of
// ".", ";" and "|". A channel key is "source.outport;target.inport"; an
// in-connection key is "graph.inport;station.inport", an out-connection key
// "station.outport;graph.outport". A port list is every input port key
// followed by ";", then "|", then every output port key followed by ";".

#include "arrangecore/arrangecore_export.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

class ARRANGECORE_EXPORT cDataflowLayout
{
public:
    virtual ~cDataflowLayout();

    // True when the engine is usable; otherwise false with a readable text.
    virtual bool init(QByteArray& o_error) = 0;
    virtual void addStation(const QByteArray& i_name, const QByteArray& i_parent, double i_width,
                            double i_height) = 0;
    virtual void addGraph(const QByteArray& i_name, const QByteArray& i_parent, double i_width,
                          double i_height) = 0;
    virtual void removeNode(const QByteArray& i_name) = 0;
    virtual void setNodePos(const QByteArray& i_name, const QPointF& i_pos) = 0;
    virtual void setNodeSize(const QByteArray& i_name, const QSizeF& i_size) = 0;
    // Top-left corner and size; 0, 0, 0, 0 for an unknown key.
    virtual QRectF getNode(const QByteArray& i_name) = 0;
    virtual void addChannel(const QByteArray& i_name) = 0;
    virtual void removeChannel(const QByteArray& i_name) = 0;
    virtual void layout() = 0;
    // i_nodes: node keys separated by ";".
    virtual void layoutNodes(const QByteArray& i_nodes) = 0;
    // Source port point, bends, target port point; empty for an unknown key.
    virtual QPolygonF getEdge(const QByteArray& i_name) = 0;
    virtual void setPorts(const QByteArray& i_nodeName, const QByteArray& i_ports) = 0;
    virtual void routeEdge(const QByteArray& i_name) = 0;
    virtual void setMode(const QByteArray& i_mode) = 0;
    virtual void setCollapsed(const QByteArray& i_name, bool i_collapsed) = 0;
    virtual void updateSubGraphConnections() = 0;
    virtual void addConnection(const QByteArray& i_name, bool i_in) = 0;
    virtual void removeConnection(const QByteArray& i_name) = 0;
    // Distances of the ports from the node's top edge, merged into the maps.
    virtual void getPortOffsets(const QByteArray& i_node, QMap<QByteArray, double>& o_oPorts,
                                QMap<QByteArray, double>& o_iPorts) = 0;
    virtual void updateConnection(const QByteArray& i_connection, bool i_in, bool i_reset, bool i_route) = 0;
    virtual QPolygonF getConnectionPath(const QByteArray& i_connection, bool i_in) = 0;
    virtual bool supportsCollapse() = 0;
    virtual QList<QByteArray> getModes() = 0;

protected:
    cDataflowLayout() = default;
    cDataflowLayout(const cDataflowLayout&) = delete;
    cDataflowLayout& operator=(const cDataflowLayout&) = delete;
};

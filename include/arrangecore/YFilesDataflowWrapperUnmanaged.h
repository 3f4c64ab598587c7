/*
 * Declares the graph view's layout engine as one exported class whose whole state sits behind a
 * single private pointer. Callers init it, describe nodes, ports and channels under text keys, ask
 * for a layout or a single route, then read rectangles, offsets and paths back through the same
 * keys. Everything but renameNode overrides cDataflowLayout, so code holding only the interface
 * cannot rename.
 */
#pragma once
// The layout engine of the graph view. It owns one engine object through its
// holder, which exists from a successful init until destruction; before that
// every operation but init, supportsCollapse and getModes does nothing.

#include "arrangecore/arrangecore_export.h"
#include "arrangecore/cDataflowLayout.h"

class YFilesDataflowWrapperUnmanagedPrivate;

class ARRANGECORE_EXPORT YFilesDataflowWrapperUnmanaged : public cDataflowLayout
{
public:
    YFilesDataflowWrapperUnmanaged();
    // Declared without a body because the private type is incomplete here; deleting it needs the
    // full definition.
    ~YFilesDataflowWrapperUnmanaged() override;

    bool init(QByteArray& o_error) override;
    void addStation(const QByteArray& i_name, const QByteArray& i_parent, double i_width,
                    double i_height) override;
    void addGraph(const QByteArray& i_name, const QByteArray& i_parent, double i_width,
                  double i_height) override;
    void removeNode(const QByteArray& i_name) override;
    void setNodePos(const QByteArray& i_name, const QPointF& i_pos) override;
    void setNodeSize(const QByteArray& i_name, const QSizeF& i_size) override;
    QRectF getNode(const QByteArray& i_name) override;
    void addChannel(const QByteArray& i_name) override;
    void removeChannel(const QByteArray& i_name) override;
    void layout() override;
    void layoutNodes(const QByteArray& i_nodes) override;
    QPolygonF getEdge(const QByteArray& i_name) override;
    void setPorts(const QByteArray& i_nodeName, const QByteArray& i_ports) override;
    void routeEdge(const QByteArray& i_name) override;
    void setMode(const QByteArray& i_mode) override;
    void setCollapsed(const QByteArray& i_name, bool i_collapsed) override;
    void updateSubGraphConnections() override;
    // i_in tells which of the two key forms i_name has, since in- and out-connections order their
    // ends differently.
    void addConnection(const QByteArray& i_name, bool i_in) override;
    void removeConnection(const QByteArray& i_name) override;
    // The output map comes first, whereas the port list given to setPorts starts with the inputs.
    void getPortOffsets(const QByteArray& i_node, QMap<QByteArray, double>& o_oPorts,
                        QMap<QByteArray, double>& o_iPorts) override;
    void updateConnection(const QByteArray& i_connection, bool i_in, bool i_reset, bool i_route) override;
    QPolygonF getConnectionPath(const QByteArray& i_connection, bool i_in) override;
    bool supportsCollapse() override;
    QList<QByteArray> getModes() override;

    // Gives a node a new key; channel keys that name it follow.
    void renameNode(const QByteArray& i_oldName, const QByteArray& i_newName);

private:
    // A member-wise copy would leave two wrappers holding the same d.
    YFilesDataflowWrapperUnmanaged(const YFilesDataflowWrapperUnmanaged&) = delete;
    YFilesDataflowWrapperUnmanaged& operator=(const YFilesDataflowWrapperUnmanaged&) = delete;

    YFilesDataflowWrapperUnmanagedPrivate* d;
};

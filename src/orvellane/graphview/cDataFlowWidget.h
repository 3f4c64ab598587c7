#pragma once
// The graphics view of one graph of the node tree: an item per station,
// sub-graph, port, channel, border link and reset connection, kept in step
// with flowcore's graph signals and declared to a layout engine under text
// keys, whose results place the items.

#include <QGraphicsView>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QGraphicsItemAnimation;
class QGraphicsLineItem;
class QKeyEvent;
class QMessageBox;
class QMouseEvent;
class QParallelAnimationGroup;
class QWheelEvent;
class QByteArray;
class cChannel;
class cChannelItem;
class cConnectionItem;
class cDataFlowNavigator;
class cDataFlowWidgetFrame;
class cDataflowLayout;
class cDfpNode;
class cGraph;
class cGraphItem;
class cNodeItem;
class cPortBase;
class cPortItem;
class cResetConnectionItem;
class cStation;
class cStationItem;

class cDataFlowWidget : public QGraphicsView
{
    Q_OBJECT

public:
    enum ELayoutMode { Orthogonal = 0, Octilinear = 1 };
    Q_ENUM(ELayoutMode)

    using PortPair = QPair<cPortBase*, cPortBase*>;

    // i_frame may be null: the view then lives in a window of its own.
    cDataFlowWidget(cDfpNode* i_node, cDataFlowWidgetFrame* i_frame);
    ~cDataFlowWidget() override;

    // False after the layout engine failed to start; the view then has no
    // scene and its owner closes it.
    bool hasLayoutEngine() const { return m_layout != nullptr; }
    cDataflowLayout* getLayoutEngine() const { return m_layout; }
    // Null once the shown graph was removed or destroyed.
    cDfpNode* getShownNode() const { return m_node; }
    cDataFlowWidgetFrame* getFrame() const { return m_frame; }
    QParallelAnimationGroup* getAnimationGroup() const { return m_animationGroup; }
    QString getLayoutMode() const { return m_layoutMode; }

    // Where the next new station or sub-graph goes (scene coordinates);
    // (0, 0) means nowhere in particular.
    QPointF insertionPoint() const { return m_insertionPoint; }
    void setInsertionPoint(const QPointF& i_point) { m_insertionPoint = i_point; }
    // The rubber line of a channel being dragged from a port, or null.
    QGraphicsLineItem* newChannelLine() const { return m_newChannelLine; }
    void setNewChannelLine(QGraphicsLineItem* i_line) { m_newChannelLine = i_line; }
    // The main window's navigator, when there is one.
    cDataFlowNavigator* navigator() const;

    cNodeItem* findNodeItem(cDfpNode* i_node) const;
    cStationItem* findStationItem(cDfpNode* i_node) const;
    cGraphItem* findGraphItem(cDfpNode* i_node) const;
    cChannelItem* findChannelItem(cChannel* i_channel) const;
    cConnectionItem* findConnectionItem(const PortPair& i_pair) const;
    // The reset connection drawn to an input, whatever output it comes from.
    cResetConnectionItem* findResetConnectionItem(cPortBase* i_input) const;
    cPortItem* findOutPortItem(cPortBase* i_port) const;
    cPortItem* findInPortItem(cPortBase* i_port) const;

    QList<cStationItem*> stationItems() const;
    QList<cGraphItem*> graphItems() const;
    QList<cChannelItem*> channelItems() const;
    QList<cConnectionItem*> connectionItems() const;
    QList<cResetConnectionItem*> resetConnectionItems() const;
    // The extra engine edges added for a channel's border links.
    QStringList linkEdgeKeys(cChannel* i_channel) const { return m_linkEdgeKeys.value(i_channel); }

    // A port item tells the view its input's "resetPort" changed.
    void updateResetConnection(const QString& i_oldValue, const QString& i_newValue, cPortBase* i_port);

    // Layout driving.
    void layoutGraph(const QString& i_mode);
    void applyLayout(cDfpNode* i_node, bool i_animated, const QPointF& i_offset);
    void reRouteChannel(cChannel* i_channel);
    void reRouteConnection(PortPair i_pair);
    void reRouteResetConnection(PortPair i_pair);
    void setGraphCollapsed(cGraph* i_graph, bool i_collapsed);
    QRectF contentRect() const;
    void animateSceneRect();

signals:
    void nodeSelectedSig(cDfpNode* i_node);

public slots:
    void fitContent();
    void stationCreated(cStation* i_station);
    void graphAdded(cGraph* i_graph);
    void channelCreated(cChannel* i_channel);
    void channelDeleted(cChannel* i_channel);
    void removeNode(cDfpNode* i_node);
    void moveNode(cDfpNode* i_node, cGraph* i_srcGraph, cGraph* i_dstGraph, int i_srcIndex, int i_dstIndex);
    void prepareMoveNode(cDfpNode* i_node, cGraph* i_srcGraph, cGraph* i_dstGraph);
    void addPort(cPortBase* i_port);
    void removePort(cPortBase* i_port);
    void linkCreated(cGraph* i_graph, cPortBase* i_port, cPortBase* i_link);
    void linkRemoved(cGraph* i_graph, cPortBase* i_port, cPortBase* i_link);
    void readingGraphStarted();
    void readingGraphFinished(cGraph* i_graph);
    void saveContent();
    void layoutSlot(int i_mode);
    void nodeSelected(cDfpNode* i_node);
    void viewerAdded(cStation* i_viewer);

private slots:
    void collapseGraph(cGraph* i_graph, bool i_collapse, bool i_relayout);
    void shownNodeDestroyed();

protected:
    void mousePressEvent(QMouseEvent* i_event) override;
    void mouseReleaseEvent(QMouseEvent* i_event) override;
    void mouseMoveEvent(QMouseEvent* i_event) override;
    void wheelEvent(QWheelEvent* i_event) override;
    void keyPressEvent(QKeyEvent* i_event) override;
    void keyReleaseEvent(QKeyEvent* i_event) override;
    void contextMenuEvent(QContextMenuEvent* i_event) override;
    void dragEnterEvent(QDragEnterEvent* i_event) override;
    void dragMoveEvent(QDragMoveEvent* i_event) override;
    void dropEvent(QDropEvent* i_event) override;

private:
    void buildGraph(cGraph* i_graph);
    void connectGraphSignals(cGraph* i_graph);
    cGraphItem* addGraphItem(cGraph* i_graph);
    cStationItem* addStationItem(cStation* i_station);
    cChannelItem* addChannelItem(cChannel* i_channel);
    cConnectionItem* addImportConnectionItem(cGraph* i_graph, const PortPair& i_pair);
    cConnectionItem* addExportConnectionItem(cGraph* i_graph, const PortPair& i_pair);
    cConnectionItem* addConnectionItem(cGraph* i_graph, const PortPair& i_pair, bool i_import);
    void fireResetPorts(cGraph* i_graph);
    QByteArray parentKeyOf(cDfpNode* i_node) const;
    void placeNewItem(cNodeItem* i_item, cGraphItem* i_parentItem);
    // Grows the frames around an item placed by hand until each holds what
    // is inside it; the items already there keep their place.
    void growFramesAround(cNodeItem* i_item);
    void tellEngineOfPorts(cNodeItem* i_item);
    // Reset connections with an end on one of the nodes, or whose end is
    // gone, are deleted with their engine edge.
    void removeResetConnections(const QSet<cDfpNode*>& i_nodes);
    // Those drawn to the input (i_asInputOnly), or with the port at either end.
    void removeResetConnectionsOfPort(cPortBase* i_port, bool i_asInputOnly);
    void deleteResetConnectionItem(cResetConnectionItem* i_item, bool i_checkShared = true);
    void deleteNodeItems(cDfpNode* i_node);
    void removeNodeItems(cDfpNode* i_node);
    // The shown graph left the tree: stop and show nothing any more.
    void clearShownNode(bool i_nodeAlive);
    void closeWindow();
    void deleteHighlightAnimation();
    QMessageBox* showWaitBox(bool i_processEvents);

    cDfpNode* m_node;
    QMap<cDfpNode*, QPointer<cStationItem>> m_stationItems;
    QMap<cDfpNode*, QPointer<cGraphItem>> m_graphItems;
    QMap<cChannel*, QPointer<cChannelItem>> m_channelItems;
    QMap<PortPair, QPointer<cConnectionItem>> m_connectionItems;
    QMap<PortPair, QPointer<cResetConnectionItem>> m_resetConnectionItems;
    QParallelAnimationGroup* m_animationGroup = nullptr;
    QGraphicsLineItem* m_newChannelLine = nullptr;
    cDataflowLayout* m_layout = nullptr;
    QString m_layoutMode;
    QPointF m_insertionPoint;
    cDataFlowWidgetFrame* m_frame;
    bool m_reading = false;
    QTimer m_refreshTimer;
    QMap<cChannel*, QStringList> m_linkEdgeKeys;
    QPointer<QGraphicsItemAnimation> m_highlightAnimation;
    QPointer<cDataFlowNavigator> m_navigator;
};

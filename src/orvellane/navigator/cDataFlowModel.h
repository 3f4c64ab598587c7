#pragma once
// The item model behind the navigator tree: one process-wide model that
// mirrors the current project's node tree as rows, follows it only through
// flowcore's signals, refreshes the "Time" column once a second, accepts
// station and node drops and filters the navigator's rows.

#include <QAbstractItemModel>
#include <QBasicTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVector>

class cChannel;
class cDataFlowModelItem;
class cDfpNode;
class cGraph;
class cPortBase;
class cProject;
class cStation;
class QTreeView;

class cDataFlowModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // Made on first use; after the navigator deleted the model the next call
    // makes a new one.
    static cDataFlowModel* instance();
    ~cDataFlowModel() override;

    void setView(QTreeView* i_view);
    QList<cDataFlowModelItem*> allItems() const;
    void applyFilter(const QString& i_text);
    QModelIndex indexOfNode(cDfpNode* i_node) const;
    QModelIndex indexOfPort(cPortBase* i_port) const;
    cDataFlowModelItem* itemOf(const QModelIndex& i_index) const;
    // Invalid for the root.
    QModelIndex indexOfItem(cDataFlowModelItem* i_item, int i_column = 0) const;
    bool showsPerformance() const { return m_showPerformance; }

    QModelIndex index(int i_row, int i_column, const QModelIndex& i_parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& i_index) const override;
    int rowCount(const QModelIndex& i_parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& i_parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& i_index, int i_role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i_index, const QVariant& i_value, int i_role = Qt::EditRole) override;
    QVariant headerData(int i_section, Qt::Orientation i_orientation, int i_role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& i_indexes) const override;
    bool canDropMimeData(const QMimeData* i_data, Qt::DropAction i_action, int i_row, int i_column,
                         const QModelIndex& i_parent) const override;
    bool dropMimeData(const QMimeData* i_data, Qt::DropAction i_action, int i_row, int i_column,
                      const QModelIndex& i_parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex& i_index) const override;

public slots:
    void nodeRemoved(cDfpNode* i_node);
    void nodeMoved(cDfpNode* i_node, cGraph* i_srcGraph, cGraph* i_dstGraph, int i_srcIndex, int i_dstIndex);
    void removeChannel(cChannel* i_channel);
    void addChannel(cChannel* i_channel);
    void addStation(cStation* i_station);
    void addPort(cPortBase* i_port);
    void removePort(cPortBase* i_port);
    void removeLink(cGraph* i_graph, cPortBase* i_port, cPortBase* i_link);
    void addLink(cGraph* i_graph, cPortBase* i_port, cPortBase* i_link);
    void addGraph(cGraph* i_graph);
    void doUpdate();
    void newProject(cProject* i_project, bool i_empty);

protected:
    void timerEvent(QTimerEvent* i_event) override;

private:
    cDataFlowModel();
    void readPerformanceFlag();
    void insertItem(cDataFlowModelItem* i_parent, int i_position, cDataFlowModelItem* i_item);
    void removeItem(cDataFlowModelItem* i_item);
    void createGraphItem(cGraph* i_graph, cDataFlowModelItem* i_parent);
    void connectGraph(cGraph* i_graph, cDataFlowModelItem* i_parent);
    void createStationItem(cStation* i_station, cDataFlowModelItem* i_parent);
    void appendChannelRow(cDataFlowModelItem* i_portItem, cChannel* i_channel);
    void addLinkEntry(cDataFlowModelItem* i_portItem, const QString& i_folder, cPortBase* i_partner);
    // The row position of a graph child: its siblings before it that have rows.
    int nodeRowPosition(cDataFlowModelItem* i_graphItem, cGraph* i_graph, int i_index) const;

    // The rows that show an object, kept from insertion to removal so that a
    // lookup does not walk the whole tree. Each answers the row a depth-first
    // pre-order search from i_below (the root when null) finds first.
    using RowHash = QHash<const void*, QVector<cDataFlowModelItem*>>;
    cDataFlowModelItem* nodeRow(const cDfpNode* i_node, const cDataFlowModelItem* i_below = nullptr) const;
    cDataFlowModelItem* portRow(const cPortBase* i_port, bool i_link,
                                const cDataFlowModelItem* i_below = nullptr) const;
    cDataFlowModelItem* channelRow(const cChannel* i_channel, const cDataFlowModelItem* i_below = nullptr) const;
    void indexRows(cDataFlowModelItem* i_item);
    void unindexRows(cDataFlowModelItem* i_item);

    cDataFlowModelItem* m_root;
    bool m_showPerformance = false;
    QStringList m_titles;
    QBasicTimer m_timer;
    QPointer<QTreeView> m_view;
    RowHash m_nodeRows;
    RowHash m_portRows;
    RowHash m_linkRows;
    RowHash m_channelRows;
    int m_lastRowCount = 0;
    // The rows the filter hid in the registered view; only the filter hides
    // rows there, and the view forgets a row when it goes.
    QSet<const cDataFlowModelItem*> m_hiddenRows;

    friend class cDataFlowModelTestAccess;
};

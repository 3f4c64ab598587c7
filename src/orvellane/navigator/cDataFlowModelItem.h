#pragma once
// One row of the navigator tree: what it shows (a graph, a station, a port,
// a channel, a link partner or a text), its parent and its children. Rows
// point to the node tree and never own it; the model removes a row when
// flowcore reports the removal of what it shows.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class cChannel;
class cDfpNode;
class cGraph;
class cPortBase;
class cStation;

class cDataFlowModelItem : public QObject
{
    Q_OBJECT

public:
    enum EItemType { eText = 0, eStation = 1, eGraph = 2, eChannel = 3, eInport = 4, eOutport = 5, eLink = 6 };
    enum ERole { TypeRole = Qt::UserRole, GraphRole, StationRole, ChannelRole, PortRole };

    cDataFlowModelItem(const QString& i_text, cDataFlowModelItem* i_parent);
    cDataFlowModelItem(cGraph* i_graph, cDataFlowModelItem* i_parent);
    cDataFlowModelItem(cStation* i_station, cDataFlowModelItem* i_parent);
    cDataFlowModelItem(cChannel* i_channel, cDataFlowModelItem* i_parent);
    // i_type is eInport, eOutport or eLink.
    cDataFlowModelItem(cPortBase* i_port, EItemType i_type, cDataFlowModelItem* i_parent);
    ~cDataFlowModelItem() override;

    QVariant data(int i_column, int i_role) const;
    bool setData(const QVariant& i_value);
    Qt::ItemFlags flags() const;

    int row() const;
    cDataFlowModelItem* child(int i_row) const;
    cDataFlowModelItem* parentItem() const { return m_parent; }
    int childCount() const { return m_children.size(); }
    const QList<cDataFlowModelItem*>& children() const { return m_children; }

    // The model places rows itself; positions past the end append.
    void insertChild(int i_position, cDataFlowModelItem* i_item);
    void appendChild(cDataFlowModelItem* i_item) { insertChild(m_children.size(), i_item); }
    // Takes a direct child out without deleting it.
    bool takeChild(cDataFlowModelItem* i_item);
    // Moves the item under i_parent at i_position.
    void reparent(cDataFlowModelItem* i_parent, int i_position);

    cDataFlowModelItem* findNode(const cDfpNode* i_node);
    cDataFlowModelItem* findPort(const cPortBase* i_port, bool i_link);
    cDataFlowModelItem* findChannel(const cChannel* i_channel);
    cDataFlowModelItem* findChild(const QString& i_text) const;
    void removeChild(cDataFlowModelItem* i_item);
    QList<cDataFlowModelItem*> descendants();
    QList<cDataFlowModelItem*> ancestors() const;
    int inportCount() const;
    int outportCount() const;

    EItemType getType() const { return m_type; }
    cGraph* getGraph() const { return m_graph; }
    cStation* getStation() const { return m_station; }
    cChannel* getChannel() const { return m_channel; }
    cPortBase* getPort() const { return m_port; }
    QString getText() const { return m_text; }
    // The node of a station or graph row, else null.
    cDfpNode* getNode() const;

    // Cleans an entered name into o_name (reporting what it changed); the
    // rename always goes on with o_name.
    static void validateName(const QVariant& i_value, QString& o_name);

    // The pointer roles' values read back; null when the variant holds none.
    static cGraph* graphOf(const QVariant& i_value);
    static cStation* stationOf(const QVariant& i_value);
    static cChannel* channelOf(const QVariant& i_value);
    static cPortBase* portOf(const QVariant& i_value);

private:
    void appendPreOrder(QList<cDataFlowModelItem*>& io_items);
    QString displayText() const;
    QVariant executionTime() const;
    QVariant freeBuffers() const;
    QVariant icon() const;
    bool renameNode(cDfpNode* i_node, cGraph* i_siblings, const QString& i_entered);

    QList<cDataFlowModelItem*> m_children;
    cChannel* m_channel = nullptr;
    cGraph* m_graph = nullptr;
    cStation* m_station = nullptr;
    cPortBase* m_port = nullptr;
    QString m_text;
    EItemType m_type = eText;
    cDataFlowModelItem* m_parent = nullptr;
};

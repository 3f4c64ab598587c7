#pragma once
// The navigator tree: the node hierarchy of the current project as the
// navigator model shows it. It filters the rows while keeping the user's
// expansion, publishes the current row as the selected node, port or
// channel, follows selections made elsewhere, deletes nodes and channels
// with the Delete key and creates stations and inserted graph files in the
// graph of the current row.

#include "flowcore/cGraph.h"

#include <QMap>
#include <QPointer>
#include <QTreeView>

class cChannel;
class cDataFlowModel;
class cDataFlowModelItem;
class cDfpNode;
class cPortBase;

class cDataFlowNavigator : public QTreeView
{
    Q_OBJECT

public:
    explicit cDataFlowNavigator(QWidget* i_parent = nullptr);
    ~cDataFlowNavigator() override;

    cGraph* currentGraph() const { return m_currentGraph; }
    QString filterText() const { return m_filterText; }

signals:
    void nodeSelected(cDfpNode* i_node);
    void portSelected(cPortBase* i_port);
    void channelSelected(cChannel* i_channel);

public slots:
    void createStation(const QString& i_path);
    void rowsInserted(const QModelIndex& i_parent, int i_start, int i_end) override;
    void renameSlot();
    void showGraphLayout();
    void nodeSelectedSlot(cDfpNode* i_node);
    void textChanged(const QString& i_text);
    void createGraphFromFile(const QString& i_filename, const QString& i_name = QString());
    void resizeColumns(const QModelIndex&);
    void expandAll();
    void collapseAll();

protected:
    void keyPressEvent(QKeyEvent* i_event) override;
    void contextMenuEvent(QContextMenuEvent* i_event) override;
    void dragEnterEvent(QDragEnterEvent* i_event) override;
    void dragMoveEvent(QDragMoveEvent* i_event) override;
    bool edit(const QModelIndex& i_index, EditTrigger i_trigger, QEvent* i_event) override;
    void currentChanged(const QModelIndex& i_current, const QModelIndex& i_previous) override;

private:
    void connectResize(bool i_on);
    // The menu of a row, built for one opening; null when the row has none.
    QMenu* menuFor(const QModelIndex& i_index);

    QPointer<cGraph> m_currentGraph;
    QString m_filterText;
    QList<QPair<QPointer<cDataFlowModelItem>, bool>> m_expansionSnapshot;
    cDataFlowModel* m_model;

    friend class cDataFlowNavigatorTestAccess;
};

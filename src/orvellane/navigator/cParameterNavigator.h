#pragma once
// The tree of the parameters of whatever the navigator selects: a node, a
// port or a channel, edited in place. Hidden entries are filtered out, the
// expansion is remembered per node for one run of the program, and a
// context menu copies, removes and adds entries and opens slider windows
// that sweep a numeric parameter.

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTreeView>

class cChannel;
class cDfpNode;
class cObj;
class cParameterModel;
class cPortBase;
class QMenu;
class QSettings;

class cParameterSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit cParameterSortFilterProxyModel(QObject* i_parent = nullptr);

protected:
    bool filterAcceptsRow(int i_sourceRow, const QModelIndex& i_sourceParent) const override;
};

class cParameterNavigator : public QTreeView
{
    Q_OBJECT

public:
    explicit cParameterNavigator(QWidget* i_parent = nullptr);
    ~cParameterNavigator() override;

    cParameterModel* parameterModel() const { return m_model; }
    cParameterSortFilterProxyModel* proxy() const { return m_proxy; }

public slots:
    void expandDataFlowItem();
    void collapseDataFlowItem();
    void rowsInserted(const QModelIndex& i_parent, int i_start, int i_end) override;
    void resizeColumns(const QModelIndex&);
    void renameSlot();
    void showGraphLayout();
    void init();
    void nodeSelected(cDfpNode* i_node);
    void portSelected(cPortBase* i_port);
    void channelSelected(cChannel* i_channel);
    // The slider window of a numeric parameter; null when it gets none.
    QWidget* addSliderObj(cObj* i_obj, const QString& i_pathname);

protected:
    void contextMenuEvent(QContextMenuEvent* i_event) override;
    void dragEnterEvent(QDragEnterEvent* i_event) override;
    void dragMoveEvent(QDragMoveEvent* i_event) override;
    bool edit(const QModelIndex& i_index, EditTrigger i_trigger, QEvent* i_event) override;

private:
    void setTitle(const QString& i_title);
    void replaceModel(cParameterModel* i_model);
    // What the tree shows goes away: a removed node, port or channel.
    void forgetShown();
    void watchShownObject(QObject* i_graph, QObject* i_shown);
    void storeExpansion(QSettings& io_settings, const QModelIndex& i_parent);
    void restoreExpansion(QSettings& io_settings, const QModelIndex& i_parent);
    // The menu for one row, built for one opening; null over an empty place.
    QMenu* menuFor(const QModelIndex& i_index);

    cParameterSortFilterProxyModel* m_proxy;
    QString m_nodePath;
    cParameterModel* m_model = nullptr;
    // The tree shows this node's parameters (not a port's or a channel's).
    bool m_showsNode = false;
    QList<QMetaObject::Connection> m_watch;

    friend class cParameterNavigatorTestAccess;
};

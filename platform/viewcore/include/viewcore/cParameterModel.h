#pragma once
// The item model of one parameter tree: a single top row for the map itself,
// shown by its owner's name, and below it one row per entry with the key in
// column 0 and the value in column 1. Rows keep guarded pointers to their
// nodes, so a tree that loses entries behind the model's back never leaves
// a dangling row; the model follows the tree's own signals and rebuilds when
// they arrive from another thread.

#include "viewcore/viewcore_export.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>

class cChannel;
class cDfpNode;
class cObj;
class cPortBase;
class cStation;
class QMimeData;

class VIEWCORE_EXPORT cParameterModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum ERole
    {
        KindRole = 32,     // 1 leaf, 2 map, 3 vector
        ObjectRole = 33,   // the node as QObject*
        KeyRole = 34,      // key in the parent (index for vector elements)
        PathRole = 35,     // keys from the map down, joined by '/'
        ChoiceRole = 36,   // the allowed values of a leaf with a "choice"
        TypeNameRole = 37, // the value type's name
        RangeRole = 38     // "range" metadata as QPointF(min, max)
    };
    enum EKind
    {
        LeafKind = 1,
        MapKind = 2,
        VectorKind = 3
    };

    explicit cParameterModel(cDfpNode* i_node);
    explicit cParameterModel(cPortBase* i_port);
    explicit cParameterModel(cChannel* i_channel);
    cParameterModel(cObj* i_root, const QString& i_title);
    ~cParameterModel() override;

    // The node shown at an index, whatever its column; null for an invalid
    // index, a row whose node is gone and the void object.
    cObj* getObjFromIndex(const QModelIndex& i_index) const;
    cObj* getRoot() const;

    QModelIndex index(int i_row, int i_column, const QModelIndex& i_parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& i_child) const override;
    int rowCount(const QModelIndex& i_parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& i_parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& i_index, int i_role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& i_index, const QVariant& i_value, int i_role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& i_index) const override;
    QVariant headerData(int i_section, Qt::Orientation i_orientation, int i_role = Qt::DisplayRole) const override;

    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* i_data, Qt::DropAction i_action, int i_row, int i_column,
                         const QModelIndex& i_parent) const override;
    bool dropMimeData(const QMimeData* i_data, Qt::DropAction i_action, int i_row, int i_column,
                      const QModelIndex& i_parent) override;

signals:
    // A drop the model did not take; the receiver may handle the files.
    void sigDropEvent(const QMimeData* i_data);

private:
    struct Item;

    void setRoot(cObj* i_root, const QString& i_title);
    void buildChildren(Item* i_item);
    void watch(cObj* i_obj);
    void unwatchAll();
    void resetTree();
    void scheduleReset();
    void syncChildren(cObj* i_container);
    void nodeChanged(const QPointer<cObj>& i_obj);
    void rootDestroyed();
    Item* itemOf(const QModelIndex& i_index) const;
    QModelIndex indexOfItem(const Item* i_item, int i_column) const;
    QString valueText(const cObj* i_obj) const;
    bool writeText(cObj* i_obj, const QString& i_text);
    bool writeVariant(cObj* i_obj, const QVariant& i_value);
    template <typename F> bool underInputMutex(F&& i_write);

    std::unique_ptr<Item> m_top;
    QPointer<cObj> m_root;
    QString m_title;
    QPointer<cStation> m_station;
    QHash<const cObj*, Item*> m_items;
    QHash<quintptr, Item*> m_byId;
    QVector<QMetaObject::Connection> m_connections;
    std::shared_ptr<std::atomic<bool>> m_resetPending;
};

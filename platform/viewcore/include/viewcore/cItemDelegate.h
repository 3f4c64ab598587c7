#pragma once
// Draws and edits the rows of a parameter tree: a combo box for values with
// a choice, an editable colour combo for colours, a check box for bools and
// a line edit with the text form for everything else. Rows of other models
// keep the standard delegate's behaviour.

#include "viewcore/viewcore_export.h"

#include <QStyledItemDelegate>

class VIEWCORE_EXPORT cItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit cItemDelegate(QObject* i_parent = nullptr);
    ~cItemDelegate() override;

    QWidget* createEditor(QWidget* i_parent, const QStyleOptionViewItem& i_option,
                          const QModelIndex& i_index) const override;
    void setEditorData(QWidget* i_editor, const QModelIndex& i_index) const override;
    void setModelData(QWidget* i_editor, QAbstractItemModel* i_model, const QModelIndex& i_index) const override;
};

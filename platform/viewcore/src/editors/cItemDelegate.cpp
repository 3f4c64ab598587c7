/*
 * Gives the value column of a parameter tree an editor that suits each row: a combo box for a
 * value with a list of choices, an editable combo of colour names for a colour, a plain line edit
 * otherwise. Qt calls createEditor when editing starts, setEditorData to fill the widget and
 * setModelData to write the result back. The three agree on a widget through its class and object
 * name. Rows without a type name pass to QStyledItemDelegate.
 */
#include "viewcore/cItemDelegate.h"

#include "viewcore/cParameterModel.h"

#include <QColor>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Rows of a parameter model, also through a proxy, carry their type's name.
bool isParameterRow(const QModelIndex& i_index)
{
    return i_index.data(cParameterModel::TypeNameRole).isValid();
}

bool isColourRow(const QModelIndex& i_index)
{
    return i_index.data(cParameterModel::TypeNameRole).toString() == QLatin1String("QColor");
}

// The object name is the mark createEditor leaves on a combo box, since both kinds share one
// class; the later calls read it to tell a colour from a choice.
const char* const kChoiceEditor = "orvChoiceEditor";
const char* const kColourEditor = "orvColourEditor";

} // namespace

cItemDelegate::cItemDelegate(QObject* i_parent) : QStyledItemDelegate(i_parent) {}

cItemDelegate::~cItemDelegate() = default;

QWidget* cItemDelegate::createEditor(QWidget* i_parent, const QStyleOptionViewItem& i_option,
                                     const QModelIndex& i_index) const
{
    if (!isParameterRow(i_index))
        return QStyledItemDelegate::createEditor(i_parent, i_option, i_index);
    // Returning null keeps the view from opening an editor, so keys cannot be edited.
    if (i_index.column() != 1)
        return nullptr;
    // A bool is its check box; the base class handles the click.
    if (i_index.data(Qt::CheckStateRole).isValid())
        return nullptr;
    const QVariant choice = i_index.data(cParameterModel::ChoiceRole);
    if (choice.userType() == QMetaType::QVariantList) {
        auto* combo = new QComboBox(i_parent);
        combo->setObjectName(QLatin1String(kChoiceEditor));
        // Each entry carries its original variant beside the text, so the value written back keeps
        // its type.
        for (const QVariant& value : choice.toList())
            combo->addItem(value.toString(), value);
        return combo;
    }
    if (isColourRow(i_index)) {
        auto* combo = new QComboBox(i_parent);
        combo->setObjectName(QLatin1String(kColourEditor));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        for (const QString& name : QColor::colorNames())
            combo->addItem(name, QColor(name));
        return combo;
    }
    auto* edit = new QLineEdit(i_parent);
    edit->setFrame(false);
    return edit;
}

void cItemDelegate::setEditorData(QWidget* i_editor, const QModelIndex& i_index) const
{
    if (!isParameterRow(i_index)) {
        QStyledItemDelegate::setEditorData(i_editor, i_index);
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(i_editor)) {
        if (combo->objectName() == QLatin1String(kColourEditor)) {
            // A valid colour opens as "#rrggbb", so red reads "#ff0000"; an invalid one opens
            // empty.
            const QColor colour = i_index.data(Qt::EditRole).value<QColor>();
            combo->setEditText(colour.isValid() ? colour.name() : QString());
            return;
        }
        const QVariant current = i_index.data(Qt::EditRole);
        // The value is matched first, then its text. With neither found the index is -1, and
        // setModelData writes nothing unless the user picks an entry.
        int at = combo->findData(current);
        if (at < 0)
            at = combo->findText(i_index.data(Qt::DisplayRole).toString());
        combo->setCurrentIndex(at);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(i_editor)) {
        edit->setText(i_index.data(Qt::DisplayRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(i_editor, i_index);
}

void cItemDelegate::setModelData(QWidget* i_editor, QAbstractItemModel* i_model, const QModelIndex& i_index) const
{
    if (!isParameterRow(i_index)) {
        QStyledItemDelegate::setModelData(i_editor, i_model, i_index);
        return;
    }
    // A refused value leaves the model as it was; the row shows the old one.
    if (auto* combo = qobject_cast<QComboBox*>(i_editor)) {
        if (combo->objectName() == QLatin1String(kColourEditor)) {
            i_model->setData(i_index, combo->currentText(), Qt::EditRole);
            return;
        }
        if (combo->currentIndex() >= 0)
            i_model->setData(i_index, combo->currentData(), cParameterModel::ChoiceRole);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(i_editor)) {
        // The text goes out as a string, which the model parses and may refuse.
        i_model->setData(i_index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(i_editor, i_model, i_index);
}

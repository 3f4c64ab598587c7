// The delegate's editors over a parameter model and over a plain model, and
// the parameter editor widget's ownership flags.

#include "viewcore/cItemDelegate.h"
#include "viewcore/cMainWindow.h"
#include "viewcore/cParameterModel.h"
#include "viewcore/cParameterWidget.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <memory>

namespace {

// A map with one leaf for the different editors, shown by a model in a view that uses the
// delegate. The tests call the delegate directly and then read the map, so they see what was
// really stored.
struct DelegateFixture : ::testing::Test
{
    void SetUp() override
    {
        map = std::make_unique<cMapObj>();
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // half-built tree.
        ASSERT_TRUE(map->readString(QStringLiteral("{mode=2; gain=1.5; name=\"n\"; on=false;}")));
        // The value 2 is the second of the listed choices. Value and list position differ for the
        // entries, which lets the choice test tell them apart.
        map->getSubObject(QStringLiteral("mode"))
            ->setEnumeration(new cDataValObj<QStringList>(QStringList({"1", "2", "4"}), 0));
        map->setSubObject(new cDataValObj<QColor>(QColor(Qt::blue), 0), QStringLiteral("colour"), true);
        model = std::make_unique<cParameterModel>(map.get(), QStringLiteral("p"));
        view.setModel(model.get());
        view.setItemDelegate(&delegate);
    }

    // Looks among the direct children of the top row by the key in column 0, but returns the index
    // of column 1, where the value is edited. An unknown key gives an invalid index.
    QModelIndex row(const QString& i_key) const
    {
        const QModelIndex top = model->index(0, 0);
        for (int r = 0; r < model->rowCount(top); ++r)
            if (model->index(r, 0, top).data(cParameterModel::KeyRole).toString() == i_key)
                return model->index(r, 1, top);
        return QModelIndex();
    }

    // Creates and fills an editor in the order a view would. The result is null when the delegate
    // offers no editor. The caller owns the widget although the viewport is its parent, and must
    // drop it before the view goes.
    std::unique_ptr<QWidget> editorFor(const QModelIndex& i_index)
    {
        QStyleOptionViewItem option;
        std::unique_ptr<QWidget> editor(delegate.createEditor(view.viewport(), option, i_index));
        if (editor)
            delegate.setEditorData(editor.get(), i_index);
        return editor;
    }

    // Members are destroyed in reverse order, so the model goes before the map it shows.
    std::unique_ptr<cMapObj> map;
    std::unique_ptr<cParameterModel> model;
    QTreeView view;
    cItemDelegate delegate;
};

} // namespace

TEST_F(DelegateFixture, ChoiceIsAComboThatStoresTheChosenValue)
{
    auto editor = editorFor(row("mode"));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("2"));
    combo->setCurrentIndex(2);
    delegate.setModelData(combo, model.get(), row("mode"));
    int mode = 0;
    EXPECT_TRUE(map->getSubObject(QStringLiteral("mode"))->getValue(mode));
    // Position 2 holds the value 4. Had the position been stored, mode would read 2, the same as
    // before the edit.
    EXPECT_EQ(mode, 4);
}

TEST_F(DelegateFixture, ColourComboTakesNamesAndHexText)
{
    auto editor = editorFor(row("colour"));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->count(), QColor::colorNames().size());
    // The current colour appears as hex text, although the list holds names and blue is one of
    // them.
    EXPECT_EQ(combo->currentText(), QStringLiteral("#0000ff"));
    combo->setEditText(QStringLiteral("#ff8000"));
    delegate.setModelData(combo, model.get(), row("colour"));
    QColor colour;
    EXPECT_TRUE(map->getSubObject(QStringLiteral("colour"))->getValue(colour));
    EXPECT_EQ(colour, QColor(255, 128, 0));
    // Text that names no colour is dropped by the write, and the orange from the previous edit
    // must survive.
    combo->setEditText(QStringLiteral("not a colour at all"));
    delegate.setModelData(combo, model.get(), row("colour"));
    EXPECT_TRUE(map->getSubObject(QStringLiteral("colour"))->getValue(colour));
    EXPECT_EQ(colour, QColor(255, 128, 0));
}

TEST_F(DelegateFixture, OtherLeavesEditTheirTextAndRefusalsKeepTheValue)
{
    auto editor = editorFor(row("gain"));
    auto* edit = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("1.50000"));
    // The display has five decimals, where this number would show as zero. Reading back 1e-9
    // proves that the typed text is parsed at full precision.
    edit->setText(QStringLiteral("0.000000001"));
    delegate.setModelData(edit, model.get(), row("gain"));
    double gain = 0;
    EXPECT_TRUE(map->getSubObject(QStringLiteral("gain"))->getValue(gain));
    EXPECT_DOUBLE_EQ(gain, 1e-9);
    // The refused text leaves the last accepted value, 1e-9, and not the 1.5 the fixture began
    // with.
    edit->setText(QStringLiteral("abc"));
    delegate.setModelData(edit, model.get(), row("gain"));
    EXPECT_TRUE(map->getSubObject(QStringLiteral("gain"))->getValue(gain));
    EXPECT_DOUBLE_EQ(gain, 1e-9);
    // A bool is edited through its check box, not an editor.
    EXPECT_EQ(editorFor(row("on")), nullptr);
}

TEST(ItemDelegate, PlainModelsKeepTheStandardBehaviour)
{
    // A model that is not a cParameterModel: the delegate has to create, fill and store the editor
    // without any of the parameter roles.
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("station1")));
    QTreeView view;
    view.setModel(&model);
    cItemDelegate delegate;
    QStyleOptionViewItem option;
    std::unique_ptr<QWidget> editor(delegate.createEditor(view.viewport(), option, model.index(0, 0)));
    ASSERT_NE(editor, nullptr);
    delegate.setEditorData(editor.get(), model.index(0, 0));
    auto* edit = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("station1"));
    edit->setText(QStringLiteral("renamed"));
    delegate.setModelData(edit, &model, model.index(0, 0));
    EXPECT_EQ(model.item(0, 0)->text(), QStringLiteral("renamed"));
}

TEST(ParameterWidget, OwnedMapGoesWithTheWindowOnClose)
{
    cMapObj original;
    ASSERT_TRUE(original.readString(QStringLiteral("{a=1; g={b=2;};}")));
    // Both guarded pointers turn null when their object is deleted, which is how the test sees the
    // widget and the map go. The clone is handed over so that the original can show it was left
    // untouched.
    QPointer<cMapObj> copy(original.clone());
    QPointer<cParameterWidget> widget(new cParameterWidget(copy.data(), true, true));
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->isWindow());
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Parameters"));
    EXPECT_TRUE(widget->getTreeView()->isExpanded(widget->getModel()->index(0, 0)));
    EXPECT_EQ(widget->getModel()->rowCount(widget->getModel()->index(0, 0)), 2);
    widget->close();
    // Closing only schedules the deletion. No event loop runs in this test, so the deferred delete
    // event has to be delivered by hand before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull());
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(original.getNumEntries(), 2u);
}

TEST(ParameterWidget, BorrowedOrMissingMapsStay)
{
    cMapObj map;
    ASSERT_TRUE(map.readString(QStringLiteral("{a=1;}")));
    {
        // The widget lives on the stack, so it must not delete itself on close. The inner scope
        // ends its life before the map is checked again.
        cParameterWidget widget(&map, false, false);
        EXPECT_FALSE(widget.isVisible());
        EXPECT_FALSE(widget.testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_EQ(widget.getModel()->rowCount(), 1);
    }
    EXPECT_EQ(map.getNumEntries(), 1u);
    // A drop the editor refuses goes on to the shell.
    cParameterWidget editor(&map, false, false);
    QSignalSpy shellDrops(&cMainWindow::instance(), &cMainWindow::sigDropEvent);
    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    // Row and column -1 mean a drop directly on the given item, here the top row. The refusal has
    // two signs: the false result and one signal from the main window.
    EXPECT_FALSE(editor.getModel()->dropMimeData(&text, Qt::CopyAction, -1, -1, editor.getModel()->index(0, 0)));
    EXPECT_EQ(shellDrops.count(), 1);
    // Without a map there is nothing to own or show, so even the top row is missing.
    cParameterWidget empty(nullptr, true, false);
    EXPECT_EQ(empty.getModel()->rowCount(), 0);
}

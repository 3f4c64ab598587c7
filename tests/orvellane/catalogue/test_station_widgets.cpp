// The station dock's tree and list: order, flags, texts, tool tips,
// filters, drag data and the "Help" entry.

#include "catalogueTestSupport.h"

#include "catalogue/cStationSelectListWidget.h"
#include "catalogue/cStationSelectWidget.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <memory>

using namespace cataloguetest;

namespace {

// "img(converter) ipp(image(arithmetic(add) logical(or)))"
QString shape(const QTreeWidgetItem* i_item)
{
    QString text = i_item->text(0);
    // An item without children is written as its bare text, which ends the recursion. A category
    // whose name is empty still gets its brackets: for "a//b" the item without text gives "(b)",
    // and "a" around it gives "a((b))".
    if (i_item->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < i_item->childCount(); ++i)
        children.append(shape(i_item->child(i)));
    return text + QLatin1Char('(') + children.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Top-level items are joined in the tree's own order, so the string pins down the sorting as well
// as the nesting.
QString shape(const QTreeWidget& i_tree)
{
    QStringList tops;
    for (int i = 0; i < i_tree.topLevelItemCount(); ++i)
        tops.append(shape(i_tree.topLevelItem(i)));
    return tops.join(QLatin1Char(' '));
}

// The texts of the items that are shown, in pre-order.
QStringList shownItems(QTreeWidget& i_tree)
{
    QStringList shown;
    // The iterator visits hidden items too, hence the check. isHidden() tells whether the item
    // itself was hidden, not whether an ancestor was, so a filter has to hide the children along
    // with their category to keep them out of this result.
    for (QTreeWidgetItemIterator it(&i_tree); *it; ++it)
        if (!(*it)->isHidden())
            shown.append(cStationSelectWidget::fullTypeName(*it));
    return shown;
}

// Reads the role rather than the text, because the text of a list item also holds the help behind
// the name.
QStringList shownItems(QListWidget& i_list)
{
    QStringList shown;
    for (int i = 0; i < i_list.count(); ++i)
        if (!i_list.item(i)->isHidden())
            shown.append(i_list.item(i)->data(cStationSelectListWidget::TypeNameRole).toString());
    return shown;
}

// Finds categories as well as leaves, for instance "ipp/image". Gives null if no item has that
// full name.
QTreeWidgetItem* findItem(QTreeWidget& i_tree, const QString& i_fullName)
{
    for (QTreeWidgetItemIterator it(&i_tree); *it; ++it)
        if (cStationSelectWidget::fullTypeName(*it) == i_fullName)
            return *it;
    return nullptr;
}

// A top-level item gets its row directly, a deeper one its row below the index of its parent,
// found by recursion. Null gives an invalid index.
QModelIndex indexOf(QTreeWidget& i_tree, QTreeWidgetItem* i_item)
{
    if (!i_item)
        return QModelIndex();
    QTreeWidgetItem* parent = i_item->parent();
    if (!parent)
        return i_tree.model()->index(i_tree.indexOfTopLevelItem(i_item), 0);
    return i_tree.model()->index(parent->indexOfChild(i_item), 0, indexOf(i_tree, parent));
}

QByteArray payload(QAbstractItemView& i_view, const QModelIndex& i_index)
{
    // mimeData() hands over an object that the caller owns. Null becomes a text that matches no
    // expected type name, so the comparison fails readably instead of crashing.
    std::unique_ptr<QMimeData> data(i_view.model()->mimeData({i_index}));
    if (!data)
        return "<no data>";
    // EXPECT rather than ASSERT, since a fatal check cannot be used in a function that returns a
    // value.
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("StationWidgetItem")});
    return data->data(QStringLiteral("StationWidgetItem"));
}

// Chooses the entry of the next menu that pops up; notes its entries.
void chooseFromNextMenu(const QString& i_entry, QStringList& o_entries)
{
    // Must be called before the menu opens: the tests read the entries right after
    // showContextMenu() returns, so the callback has to run while the menu is up. o_entries is
    // held by reference and must outlive the callback.
    QTimer::singleShot(0, [i_entry, &o_entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            o_entries.append(action->text());
        for (QAction* action : menu->actions())
            if (action->text() == i_entry) {
                // Closing a menu chooses nothing, so the action is triggered separately.
                menu->close();
                action->trigger();
                return;
            }
        // Without the wanted entry the menu is closed all the same, otherwise it would stay open
        // and hold up the test.
        menu->close();
    });
}

class StationCatalogue : public ::testing::Test
{
protected:
    // Runs before each test body, so the help file is in place before a widget is made. Calls
    // after the first return at once.
    void SetUp() override { installStationHelp(); }
};

} // namespace

TEST_F(StationCatalogue, TheTreeSortsCategoriesByTheirFirstTypeAndChildrenByName)
{
    // Stands before the widget, so that the tree is filled from these three types and is gone
    // again before the old registry comes back.
    ScopedRegistry registry(threeTypes());
    cStationSelectWidget tree;
    EXPECT_EQ(shape(tree), QStringLiteral("img(converter) ipp(image(arithmetic(add) logical(or)))"));
    EXPECT_TRUE(tree.isHeaderHidden());
    EXPECT_EQ(tree.windowTitle(), QStringLiteral("Stations"));
    EXPECT_EQ(tree.contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_TRUE(tree.dragEnabled());
}

TEST_F(StationCatalogue, UpperCaseNamesSortFirstAndTwoSlashesGiveAnEmptyCategory)
{
    // Capitals have lower character codes than small letters, so "Upper" precedes "a". Splitting
    // "a//b" at the slashes gives "a", an empty name and "b"; the full name must come back with
    // both slashes.
    ScopedRegistry registry({QStringLiteral("ipp/x"), QStringLiteral("a//b"), QStringLiteral("Upper/first")});
    cStationSelectWidget tree;
    EXPECT_EQ(shape(tree), QStringLiteral("Upper(first) a((b)) ipp(x)"));
    QTreeWidgetItem* b = findItem(tree, QStringLiteral("a//b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(payload(tree, indexOf(tree, b)), QByteArray("a//b"));
}

TEST_F(StationCatalogue, OnlyLeavesCanBeDraggedAndCarryTheirFullName)
{
    ScopedRegistry registry(threeTypes());
    cStationSelectWidget tree;
    // The three types make eight items: five categories, whose flags must match exactly, and three
    // leaves, of which just the drag flag is checked.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        SCOPED_TRACE(cStationSelectWidget::fullTypeName(item).toStdString());
        if (item->childCount() > 0)
            EXPECT_EQ(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        else
            EXPECT_TRUE(item->flags() & Qt::ItemIsDragEnabled);
    }
    QTreeWidgetItem* orItem = findItem(tree, QStringLiteral("ipp/image/logical/or"));
    ASSERT_NE(orItem, nullptr);
    EXPECT_EQ(payload(tree, indexOf(tree, orItem)), QByteArray("ipp/image/logical/or"));
    EXPECT_EQ(tree.model()->supportedDragActions(), Qt::CopyAction);
}

TEST_F(StationCatalogue, LeafToolTipsShowTheNameAndTheBriefHelp)
{
    ScopedRegistry registry({QStringLiteral("ipp/image/logical/or"), QStringLiteral("nohelp/type")});
    cStationSelectWidget tree;
    const struct
    {
        const char* type;
        const char* tip;
    } rows[] = {
        {"ipp/image/logical/or",
         "<font color = blue><b>ipp/image/logical/or</b><font color = red><br>Bitwise or of two images"},
        {"nohelp/type", "<font color = blue><b>nohelp/type</b><font color = red><br>"},
        {"ipp/image", ""},
    };
    // A leaf without help keeps the same markup and ends after the line break, while a category
    // has no tool tip at all.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        QTreeWidgetItem* item = findItem(tree, QLatin1String(row.type));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->toolTip(0), QLatin1String(row.tip));
    }
}

TEST_F(StationCatalogue, TheTreeFilterShowsMatchesWithTheirPathAndWhatIsBelowThem)
{
    ScopedRegistry registry(threeTypes());
    cStationSelectWidget tree;
    const struct
    {
        const char* text;
        QStringList shown;
    } rows[] = {
        {"IMAGE",
         {"ipp", "ipp/image", "ipp/image/arithmetic", "ipp/image/arithmetic/add", "ipp/image/logical",
          "ipp/image/logical/or"}},
        {"or", {"ipp", "ipp/image", "ipp/image/logical", "ipp/image/logical/or"}},
        {"conv", {"img", "img/converter"}},
        {"nothing like it", {}},
        {"",
         {"img", "img/converter", "ipp", "ipp/image", "ipp/image/arithmetic", "ipp/image/arithmetic/add",
          "ipp/image/logical", "ipp/image/logical/or"}},
    };
    // One tree serves all rows, so each filter must also undo the one before: the empty text has
    // to bring back all eight items after a text that hid everything. "IMAGE" matches the category
    // "image", which keeps its parent "ipp" and everything below it; "or" leaves just the one path
    // to its leaf.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        tree.textChanged(QLatin1String(row.text));
        EXPECT_EQ(shownItems(tree), row.shown);
    }
    // Checked after the last row, when the filter is empty again.
    EXPECT_TRUE(findItem(tree, QStringLiteral("ipp/image"))->isExpanded());
}

TEST_F(StationCatalogue, TheListShowsNameAndHelpInTreeOrderOncePerType)
{
    ScopedRegistry registry(threeTypes() + QStringList{QStringLiteral("nohelp/type")});
    cStationSelectListWidget list;
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        texts.append(list.item(i)->text());
        EXPECT_EQ(list.item(i)->foreground().color(), QColor(Qt::black));
    }
    // The order matches the tree's, not that of the registry argument. "nohelp/type" has no entry
    // in the help file and gets the substitute text.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("img/converter - Converts pixel types"),
                                  QStringLiteral("ipp/image/arithmetic/add - Sum of two images"),
                                  QStringLiteral("ipp/image/logical/or - Bitwise or of two images"),
                                  QStringLiteral("nohelp/type - No help available.")}));
    // Row 2 is the third text above. Role and drag data hold the bare type name, without the help.
    EXPECT_EQ(list.item(2)->data(cStationSelectListWidget::TypeNameRole).toString(),
              QStringLiteral("ipp/image/logical/or"));
    EXPECT_EQ(payload(list, list.model()->index(2, 0)), QByteArray("ipp/image/logical/or"));
    EXPECT_EQ(list.model()->supportedDragActions(), Qt::CopyAction);
    EXPECT_EQ(list.contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(StationCatalogue, TheListFilterMatchesNameAndHelpIgnoringCase)
{
    ScopedRegistry registry(threeTypes());
    cStationSelectListWidget list;
    const struct
    {
        const char* text;
        QStringList shown;
    } rows[] = {
        {"SUM", {"ipp/image/arithmetic/add"}},
        {"image", {"ipp/image/arithmetic/add", "ipp/image/logical/or"}},
        {"img/", {"img/converter"}},
        {"", {"img/converter", "ipp/image/arithmetic/add", "ipp/image/logical/or"}},
    };
    // "SUM" occurs in no type name, only in the help "Sum of two images", and in another case.
    // "image" misses the converter, whose name has "img" and whose help speaks of pixel types.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        list.textChanged(QLatin1String(row.text));
        EXPECT_EQ(shownItems(list), row.shown);
    }
}

TEST_F(StationCatalogue, HiddenCategoriesAreInNeitherView)
{
    ScopedRegistry registry(threeTypes());
    ScopedHidden hidden;
    // Has to come before the widgets are made, as both are expected to lack the category from the
    // start.
    hidden.set(QStringLiteral("ipp"), true);
    cStationSelectWidget tree;
    cStationSelectListWidget list;
    EXPECT_EQ(shape(tree), QStringLiteral("img(converter)"));
    EXPECT_EQ(shownItems(list), QStringList{QStringLiteral("img/converter")});
}

TEST_F(StationCatalogue, HelpOnALeafAsksForItsFullNameAndCategoriesGetNoMenu)
{
    ScopedRegistry registry(threeTypes());
    HelpRecorder help;
    QWidget dock;
    auto* tree = new cStationSelectWidget(&dock);
    dock.resize(300, 400);
    dock.show();
    // An item below a collapsed category has no visible rectangle, so its centre would not point
    // at it.
    tree->expandAll();

    QTreeWidgetItem* category = findItem(*tree, QStringLiteral("ipp/image"));
    QStringList entries;
    chooseFromNextMenu(QStringLiteral("Help"), entries);
    tree->showContextMenu(tree->visualItemRect(category).center());
    // No menu opened, so the timer is still pending. It is run down here, finds no popup and
    // leaves the entries empty; otherwise it could fire during the leaf's menu below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_TRUE(help.requests.isEmpty());

    QTreeWidgetItem* leaf = findItem(*tree, QStringLiteral("ipp/image/logical/or"));
    // The current item and the position both point at the leaf, so the test holds whichever of
    // them the menu goes by.
    tree->setCurrentItem(leaf);
    chooseFromNextMenu(QStringLiteral("Help"), entries);
    tree->showContextMenu(tree->visualItemRect(leaf).center());
    EXPECT_EQ(entries, QStringList{QStringLiteral("Help")});
    EXPECT_EQ(help.requests, QStringList{QStringLiteral("ipp/image/logical/or")});
}

TEST_F(StationCatalogue, HelpOnAListItemAsksForItsTypeName)
{
    ScopedRegistry registry(threeTypes());
    HelpRecorder help;
    cStationSelectListWidget list;
    list.resize(300, 400);
    list.show();
    // Row 1 is "ipp/image/arithmetic/add", since "img/converter" sorts before it.
    list.setCurrentRow(1);
    QStringList entries;
    chooseFromNextMenu(QStringLiteral("Help"), entries);
    list.showContextMenu(list.visualItemRect(list.item(1)).center());
    EXPECT_EQ(entries, QStringList{QStringLiteral("Help")});
    EXPECT_EQ(help.requests, QStringList{QStringLiteral("ipp/image/arithmetic/add")});
}

TEST_F(StationCatalogue, TheTreePlacesItselfInItsParentWithNarrowMargins)
{
    ScopedRegistry registry(threeTypes());
    QWidget dock;
    {
        auto* tree = new cStationSelectWidget(&dock);
        ASSERT_NE(dock.layout(), nullptr);
        EXPECT_EQ(dock.layout()->contentsMargins(), QMargins(2, 2, 2, 2));
        EXPECT_EQ(dock.layout()->spacing(), 2);
        EXPECT_EQ(dock.layout()->indexOf(tree), 0);
        // Deleting the tree must also take the layout out of the parent, which the check below
        // relies on. A deleted child leaves its parent's child list, so the dock does not delete
        // it again.
        delete tree;
    }
    EXPECT_EQ(dock.layout(), nullptr);
}

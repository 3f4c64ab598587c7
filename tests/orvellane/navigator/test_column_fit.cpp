// Tree columns widen to what their rows show when rows first appear, and a
// column the user made wider stays so: a target or a value cut to "a…"
// tells nothing.
#include "common/columnFit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

int textWidth(const QTreeView& i_view, const QString& i_text)
{
    return i_view.fontMetrics().horizontalAdvance(i_text);
}

} // namespace

TEST(ColumnFit, ColumnsWidenToNewRowsAndKeepAWiderChoice)
{
    QStandardItemModel model(0, 3);
    QTreeView view;
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    for (int column = 0; column < 3; ++column)
        view.header()->resizeSection(column, 20);
    orvellane::fitColumnsToNewRows(&view);

    const QString target = QStringLiteral("number.o1 -> add.i1");
    const QString value = QStringLiteral("10.000000000");
    model.appendRow({new QStandardItem(QStringLiteral("a")), new QStandardItem(target), new QStandardItem(value)});
    QApplication::processEvents();
    EXPECT_GE(view.header()->sectionSize(1), textWidth(view, target));
    EXPECT_GE(view.header()->sectionSize(2), textWidth(view, value));

    // The user's wider column stays; a shorter row shrinks nothing.
    view.header()->resizeSection(1, 400);
    model.appendRow({new QStandardItem(QStringLiteral("b")), new QStandardItem(QStringLiteral("x")),
                     new QStandardItem(QStringLiteral("1"))});
    QApplication::processEvents();
    EXPECT_EQ(view.header()->sectionSize(1), 400);
    EXPECT_GE(view.header()->sectionSize(2), textWidth(view, value));
}

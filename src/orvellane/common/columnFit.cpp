/*
 * Resizes the columns of a tree view to their contents without making one narrower, either at once
 * or whenever the view's model reports new rows, a reset or a new layout.
 */
#include "common/columnFit.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

namespace orvellane {

void widenColumnsToContents(QTreeView* i_view)
{
    QAbstractItemModel* model = i_view ? i_view->model() : nullptr;
    if (!model)
        return;
    QHeaderView* header = i_view->header();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (i_view->isColumnHidden(column))
            continue;
        const int before = header->sectionSize(column);
        i_view->resizeColumnToContents(column);
        // Fitting can also shrink: a 200 pixel column whose rows need 120 goes back to 200.
        if (header->sectionSize(column) < before)
            header->resizeSection(column, before);
    }
}

void fitColumnsToNewRows(QTreeView* i_view)
{
    QAbstractItemModel* model = i_view ? i_view->model() : nullptr;
    if (!model)
        return;
    // Restarting a pending timer makes a burst of inserts lead to one resize. The signals are
    // those of the present model, so it must be set before this call.
    auto* pending = new QTimer(i_view);
    pending->setSingleShot(true);
    pending->setInterval(0);
    QObject::connect(pending, &QTimer::timeout, i_view, [i_view] { widenColumnsToContents(i_view); });
    const auto later = [pending] { pending->start(); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, pending, later);
    QObject::connect(model, &QAbstractItemModel::modelReset, pending, later);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, pending, later);
}

} // namespace orvellane

/*
 * Shows the visible station types as a tree split at the slashes of their names, so
 * "sink/imageSplitter" becomes the leaf "imageSplitter" under "sink". The constructor builds the
 * tree once. An item carries just its own part of the name, so fullTypeName() and mimeData() climb
 * from it to the root to put the type name together again for help and dragging. textChanged()
 * hides and shows items without altering the tree's structure.
 */
#include "catalogue/cStationSelectWidget.h"

#include "catalogue/getVisibleStationTypes.h"

#include "flowcore/cProjectManager.h"

#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Without ItemIsDragEnabled, which a new QTreeWidgetItem has by default, a category cannot be
// dragged.
const Qt::ItemFlags kCategoryFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;

QTreeWidgetItem* childWithText(QTreeWidgetItem* i_parent, const QString& i_text)
{
    for (int i = 0; i < i_parent->childCount(); ++i)
        if (i_parent->child(i)->text(0) == i_text)
            return i_parent->child(i);
    return nullptr;
}

} // namespace

cStationSelectWidget::cStationSelectWidget(QWidget* parent)
    : QTreeWidget(parent)
{
    // A parent without a layout gets one that holds this tree, and the destructor deletes it; a
    // parent that already has one is left as it is.
    if (parent && !parent->layout()) {
        m_layout = new QVBoxLayout(parent);
        m_layout->setContentsMargins(2, 2, 2, 2);
        m_layout->setSpacing(2);
        m_layout->addWidget(this);
    }
    setColumnCount(1);
    header()->hide();
    setWindowTitle(tr("Stations"));
    buildTree();
    setDragEnabled(true);
    connect(this, &QWidget::customContextMenuRequested, this, &cStationSelectWidget::showContextMenu);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

cStationSelectWidget::~cStationSelectWidget()
{
    delete m_layout.data();
}

void cStationSelectWidget::buildTree()
{
    QStringList types = getVisibleStationTypes();
    std::sort(types.begin(), types.end());

    for (const QString& type : qAsConst(types)) {
        // Keeping empty parts lets fullTypeName() restore the exact name, and it makes parts[0]
        // valid even for an empty string. A part that is already in the tree is reused, so a
        // repeated type adds no second leaf.
        const QStringList parts = type.split(QLatin1Char('/'), Qt::KeepEmptyParts);
        QTreeWidgetItem* current = nullptr;
        for (int i = 0; i < topLevelItemCount(); ++i)
            if (topLevelItem(i)->text(0) == parts[0]) {
                current = topLevelItem(i);
                break;
            }
        if (!current) {
            current = new QTreeWidgetItem(QStringList(parts[0]));
            addTopLevelItem(current);
        }
        if (parts.size() > 1)
            current->setFlags(kCategoryFlags);
        for (int p = 1; p < parts.size(); ++p) {
            QTreeWidgetItem* child = childWithText(current, parts[p]);
            if (!child)
                child = new QTreeWidgetItem(current, QStringList(parts[p]));
            if (p + 1 < parts.size())
                child->setFlags(kCategoryFlags);
            current = child;
        }
    }

    cProjectManager* manager = &cProjectManager::instance();
    // Whether an item is a leaf is known only when the whole tree stands, so the tooltips are set
    // in a second pass.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (item->childCount() > 0)
            continue;
        const QString name = fullTypeName(item);
        item->setToolTip(0, QStringLiteral("<font color = blue><b>%1</b><font color = red><br>%2")
                                .arg(name, manager->getHelpInfo(name, nullptr)));
    }
}

QString cStationSelectWidget::fullTypeName(const QTreeWidgetItem* i_item)
{
    if (!i_item)
        return QString();
    QString name = i_item->text(0);
    for (const QTreeWidgetItem* up = i_item->parent(); up; up = up->parent())
        name = up->text(0) + QLatin1Char('/') + name;
    return name;
}

void cStationSelectWidget::showHelp()
{
    if (QTreeWidgetItem* item = currentItem())
        orvellane::showStationHelp(fullTypeName(item));
}

void cStationSelectWidget::showContextMenu(QPoint i_pos)
{
    QTreeWidgetItem* item = itemAt(i_pos);
    if (!item || item->childCount() > 0)
        return;
    QMenu menu;
    menu.addAction(tr("Help"), this, &cStationSelectWidget::showHelp);
    menu.exec(mapToGlobal(i_pos));
}

void cStationSelectWidget::textChanged(QString i_text)
{
    expandAll();
    // One pre-order walk: an item is shown when it or an ancestor matches,
    // and a shown item keeps the path to it open. Only changes are set, as
    // each one costs the view a layout pass.
    std::function<bool(QTreeWidgetItem*, bool)> visit = [&](QTreeWidgetItem* i_item, bool i_ancestorMatched) {
        // Typing "split" shows "imageSplitter" and, through childShown, its parent "sink"; typing
        // "sink" shows "sink" with everything below it. An empty text matches every item.
        const bool matched = i_ancestorMatched || i_item->text(0).contains(i_text, Qt::CaseInsensitive);
        bool childShown = false;
        // The call stands before the ||, since the children after a shown one would otherwise not
        // be visited and would keep their old state.
        for (int i = 0; i < i_item->childCount(); ++i)
            childShown = visit(i_item->child(i), matched) || childShown;
        const bool shown = matched || childShown;
        // Equal values mean that the item is in the wrong state, as one says hidden and the other
        // shown.
        if (i_item->isHidden() == shown)
            i_item->setHidden(!shown);
        return shown;
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        visit(topLevelItem(i), false);
}

QMimeData* cStationSelectWidget::mimeData(const QList<QTreeWidgetItem*> items) const
{
    QString payload;
    for (const QTreeWidgetItem* item : items) {
        payload.prepend(item->text(0));
        // Ancestors are put in front one by one: "imageSplitter" becomes "sink/imageSplitter".
        for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            payload.prepend(up->text(0) + QLatin1Char('/'));
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("StationWidgetItem"), payload.toUtf8());
    return data;
}

Qt::DropActions cStationSelectWidget::supportedDropActions() const
{
    return Qt::CopyAction;
}

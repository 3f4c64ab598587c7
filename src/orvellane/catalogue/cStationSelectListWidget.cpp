/*
 * Fills a flat list with the visible station types, sorted and without duplicates, and lets the
 * user filter it, ask for help and drag a type out. The visible line joins the type name and its
 * help text, so the bare name is kept under TypeNameRole, where showHelp() and mimeData() fetch
 * it.
 */
#include "catalogue/cStationSelectListWidget.h"

#include "catalogue/getVisibleStationTypes.h"

#include "flowcore/cProjectManager.h"

#include <QMenu>
#include <QMimeData>

#include <algorithm>

cStationSelectListWidget::cStationSelectListWidget(QWidget* parent)
    : QListWidget(parent)
{
    QStringList types = getVisibleStationTypes();
    types.removeDuplicates();
    std::sort(types.begin(), types.end());

    cProjectManager* manager = &cProjectManager::instance();
    for (const QString& type : qAsConst(types)) {
        QString brief = manager->getHelpInfo(type, nullptr);
        if (brief.isEmpty())
            brief = QStringLiteral("No help available.");
        auto* item = new QListWidgetItem(type + QStringLiteral(" - ") + brief, this);
        item->setForeground(Qt::black);
        item->setData(TypeNameRole, type);
    }
    connect(this, &QWidget::customContextMenuRequested, this, &cStationSelectListWidget::showContextMenu);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void cStationSelectListWidget::textChanged(QString i_text)
{
    const QString wanted = i_text.toLower();
    // The search covers the help text as well as the type name, and an empty text shows all lines
    // again.
    for (int i = 0; i < count(); ++i)
        item(i)->setHidden(!item(i)->text().toLower().contains(wanted));
}

void cStationSelectListWidget::showContextMenu(QPoint i_pos)
{
    // Empty space below the items gets no menu. The position serves only this test, as showHelp()
    // works on the current item.
    if (!itemAt(i_pos))
        return;
    QMenu menu;
    menu.addAction(tr("Help"), this, &cStationSelectListWidget::showHelp);
    menu.exec(mapToGlobal(i_pos));
}

void cStationSelectListWidget::showHelp()
{
    if (QListWidgetItem* item = currentItem())
        orvellane::showStationHelp(item->data(TypeNameRole).toString());
}

QMimeData* cStationSelectListWidget::mimeData(const QList<QListWidgetItem*> items) const
{
    QString payload;
    for (const QListWidgetItem* item : items)
        payload.prepend(item->data(TypeNameRole).toString());
    auto* data = new QMimeData;
    data->setData(QStringLiteral("StationWidgetItem"), payload.toUtf8());
    return data;
}

Qt::DropActions cStationSelectListWidget::supportedDropActions() const
{
    return Qt::CopyAction;
}

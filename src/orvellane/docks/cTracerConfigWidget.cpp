/*
 * Builds a tree of tracers from their slash-separated names once the application has started, and
 * switches output and trace files for whatever is selected in it. addTracer fills two maps that
 * the other methods share: m_tracers leads from an item to its tracer, m_groupItems from a path to
 * the item whose expansion is stored. Menu actions go through selectedTracerItems, change the
 * tracers, then call setStateIcon so that the icons follow. Both maps hold plain item pointers,
 * which are valid only as long as the tree keeps its items.
 */
#include "docks/cTracerConfigWidget.h"

#include "docks/dockResources.h"

#include "basecore/cReg.h"
#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"
#include "flowcore/cPrompt.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace {

// One settings group holds the expansion flags, keyed by item path, and the last trace file under
// "selectfile".
const char* const kGroup = "TracerView";

// Walks from the item up to its top-level ancestor and prepends each text, so item c below b below
// a gives "a/b/c". A null item gives an empty string.
QString itemPath(const QTreeWidgetItem* i_item)
{
    QStringList parts;
    for (const QTreeWidgetItem* item = i_item; item; item = item->parent())
        parts.prepend(item->text(0));
    return parts.join(QLatin1Char('/'));
}

// The items of the subtree below i_item, any depth, in tree order.
void collectSubtree(QTreeWidgetItem* i_item, QList<QTreeWidgetItem*>& o_items)
{
    for (int i = 0; i < i_item->childCount(); ++i) {
        QTreeWidgetItem* child = i_item->child(i);
        o_items.append(child);
        collectSubtree(child, o_items);
    }
}

} // namespace

cTracerConfigWidget::cTracerConfigWidget()
    : QWidget(nullptr),
      m_currentItem(nullptr),
      m_filterEdit(nullptr),
      m_treeWidget(nullptr)
{
    orvellane::initDockResources();
    connect(&cReg::instance(), &cReg::applicationStarted, this, &cTracerConfigWidget::init);
}

// The tree is a descendant widget, which ~QWidget deletes after this body, so the items can still
// be asked for their expansion here.
cTracerConfigWidget::~cTracerConfigWidget()
{
    storeExpansion();
}

void cTracerConfigWidget::closeEvent(QCloseEvent* i_event)
{
    storeExpansion();
    QWidget::closeEvent(i_event);
}

// May run again: old connections are cut and both maps emptied before the new tree is filled, so
// that no slot fires twice and no pointer to a deleted item stays.
void cTracerConfigWidget::init()
{
    QLineEdit* filter = findChild<QLineEdit*>(QStringLiteral("tracerConfigLineEdit"));
    QTreeWidget* tree = findChild<QTreeWidget*>(QStringLiteral("tracerTreeWidget"));
    if (m_treeWidget)
        disconnect(m_treeWidget, nullptr, this, nullptr);
    if (m_filterEdit)
        disconnect(m_filterEdit, nullptr, this, nullptr);
    m_filterEdit = filter;
    m_treeWidget = tree;
    m_groupItems.clear();
    m_tracers.clear();
    m_currentItem = nullptr;
    if (!m_treeWidget)
        return;
    // Without this policy the tree does not emit customContextMenuRequested, and itemClicked would
    // not be called.
    m_treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    m_treeWidget->setIconSize(QSize(16, 16));
    connect(m_treeWidget, &QTreeWidget::customContextMenuRequested, this, &cTracerConfigWidget::itemClicked);
    connect(m_treeWidget, &QTreeWidget::itemDoubleClicked, this, &cTracerConfigWidget::itemDoubleClicked);
    if (m_filterEdit)
        connect(m_filterEdit, &QLineEdit::textEdited, this, &cTracerConfigWidget::textEdited);
    m_treeWidget->clear();

    QStringList names;
    cTracerManager& manager = cTracerManager::instance();
    for (auto it = manager.tracerBegin(); it != manager.tracerEnd(); ++it)
        if (it.value() && !it.value()->isHidden())
            names.append(it.key());
    for (const QString& name : qAsConst(names))
        addTracer(nullptr, name);

    QSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    // Runs after the last addTracer, when m_groupItems is complete. A path with no stored value
    // starts collapsed.
    for (auto it = m_groupItems.constBegin(); it != m_groupItems.constEnd(); ++it)
        it.value()->setExpanded(settings.value(it.key(), false).toBool());
}

// Takes one name part per call and recurses with the rest. For "a/b/c" it finds or creates a, then
// b below it, then the leaf c, which is looked up as a tracer; m_groupItems then has "a" and
// "a/b". i_parent is null for the top level.
void cTracerConfigWidget::addTracer(QTreeWidgetItem* i_parent, const QString& i_remaining)
{
    const int slash = i_remaining.indexOf(QLatin1Char('/'));
    const QString part = slash < 0 ? i_remaining : i_remaining.left(slash);
    const bool leaf = slash < 0;

    QTreeWidgetItem* item = nullptr;
    if (!i_parent) {
        // An item with the same text is reused, so tracers "a/b" and "a/c" share one item a.
        for (int i = 0; i < m_treeWidget->topLevelItemCount() && !item; ++i)
            if (m_treeWidget->topLevelItem(i)->text(0) == part)
                item = m_treeWidget->topLevelItem(i);
    } else {
        for (int i = 0; i < i_parent->childCount() && !item; ++i)
            if (i_parent->child(i)->text(0) == part)
                item = i_parent->child(i);
    }
    if (!item) {
        if (!i_parent) {
            item = new QTreeWidgetItem(m_treeWidget);
            // Top-level items are entered even when they are leaves; deeper ones only when more
            // name parts follow.
            m_groupItems.insert(part, item);
        } else {
            item = new QTreeWidgetItem(i_parent);
        }
        // The text comes before itemPath(item), which reads it from the item.
        item->setText(0, part);
        if (i_parent && !leaf)
            m_groupItems.insert(itemPath(item), item);
    }
    if (leaf) {
        // An item whose path finds no tracer stays out of m_tracers; it gets no icon and the
        // tracer actions pass over it.
        const QList<cTracer*> found = cTracerManager::instance().findMatchingTracer(itemPath(item));
        if (!found.isEmpty()) {
            m_tracers.insert(item, found.first());
            setStateIcon(item);
        }
        return;
    }
    addTracer(item, i_remaining.mid(slash + 1));
}

void cTracerConfigWidget::setStateIcon(QTreeWidgetItem* i_item)
{
    const cTracer* tracer = m_tracers.value(i_item);
    if (!tracer)
        return;
    const cTracer::ETracerStates state = tracer->getState();
    const bool shown = state.testFlag(cTracer::TracerStateEnabled);
    const bool file = state.testFlag(cTracer::TracerStateFile);
    const char* icon = shown ? (file ? ":/Resources/08_Tracer_Datei_Fenster.png"
                                     : ":/Resources/05_Tracer_Ausgabe_Fenster.png")
                             : (file ? ":/Resources/04_Tracer_Ausgabe_Datei.png" : ":/Resources/06_Tracer_aus.png");
    i_item->setIcon(0, QIcon(QString::fromLatin1(icon)));
}

// Enable, Disable and the file entries work on the whole selection, while Expand and Collapse work
// on m_currentItem, the item under the pointer. i_pos is in viewport coordinates, as itemAt and
// mapToGlobal need it.
void cTracerConfigWidget::itemClicked(const QPoint& i_pos)
{
    if (!m_treeWidget)
        return;
    m_currentItem = m_treeWidget->itemAt(i_pos);
    if (!m_currentItem)
        return;
    const QList<QTreeWidgetItem*> selection = m_treeWidget->selectedItems();
    const cTracer* tracer = m_tracers.value(m_currentItem);
    // Entries are greyed by state only for a single selected tracer; several may differ in state,
    // so then all entries stay open.
    const bool judge = tracer && selection.size() == 1;
    const cTracer::ETracerStates state = tracer ? tracer->getState() : cTracer::ETracerStates();
    const bool shown = state.testFlag(cTracer::TracerStateEnabled);
    const bool file = state.testFlag(cTracer::TracerStateFile);

    QMenu menu;
    QAction* enable = menu.addAction(tr("Enable"), this, &cTracerConfigWidget::setEnabled);
    QAction* disable = menu.addAction(tr("Disable"), this, &cTracerConfigWidget::setDisabled);
    QMenu* fileMenu = menu.addMenu(tr("File"));
    QAction* select = fileMenu->addAction(tr("Select"), this, &cTracerConfigWidget::selectFile);
    QAction* closeFile = fileMenu->addAction(tr("Disable"), this, &cTracerConfigWidget::disableFile);
    if (judge) {
        enable->setEnabled(!shown);
        disable->setEnabled(shown);
        // A tracer that already writes to a file shows the file's name here, greyed; the file has
        // to be disabled before another is chosen.
        if (file) {
            select->setText(tracer->getFileName());
            select->setEnabled(false);
        }
        closeFile->setEnabled(file);
    }
    if (m_currentItem->childCount() > 0) {
        menu.addSeparator();
        if (m_currentItem->isExpanded())
            menu.addAction(tr("Collapse"), this, &cTracerConfigWidget::collapseItem);
        else
            menu.addAction(tr("Expand"), this, &cTracerConfigWidget::expandItem);
        menu.addSeparator();
        menu.addAction(tr("Expand All"), m_treeWidget.data(), &QTreeWidget::expandAll);
        menu.addAction(tr("Collapse All"), m_treeWidget.data(), &QTreeWidget::collapseAll);
    }
    // The chosen slot runs before exec() returns, so m_currentItem is still set for expandItem and
    // collapseItem. exec() gives null when the menu is dismissed.
    if (!menu.exec(m_treeWidget->viewport()->mapToGlobal(i_pos)))
        m_currentItem = nullptr;
}

void cTracerConfigWidget::itemDoubleClicked(QTreeWidgetItem* i_item, int i_col)
{
    Q_UNUSED(i_col);
    cTracer* tracer = m_tracers.value(i_item);
    if (!tracer)
        return;
    tracer->enableTracer(!tracer->getState().testFlag(cTracer::TracerStateEnabled));
    setStateIcon(i_item);
}

QList<QTreeWidgetItem*> cTracerConfigWidget::selectedTracerItems() const
{
    QList<QTreeWidgetItem*> items;
    if (!m_treeWidget)
        return items;
    for (QTreeWidgetItem* selected : m_treeWidget->selectedItems()) {
        if (selected->childCount() == 0) {
            if (m_tracers.contains(selected))
                items.append(selected);
            continue;
        }
        QList<QTreeWidgetItem*> below;
        collectSubtree(selected, below);
        for (QTreeWidgetItem* item : qAsConst(below))
            if (m_tracers.contains(item))
                items.append(item);
    }
    return items;
}

// Gives one tracer per item in the same order. An item missing from m_tracers would give a null
// entry, so callers pass the result of selectedTracerItems().
QList<cTracer*> cTracerConfigWidget::tracersOf(const QList<QTreeWidgetItem*>& i_items) const
{
    QList<cTracer*> tracers;
    for (QTreeWidgetItem* item : i_items)
        tracers.append(m_tracers.value(item));
    return tracers;
}

// Hides QWidget::setEnabled(bool), so &cTracerConfigWidget::setEnabled in itemClicked names this
// slot without a cast. The tracer is used without a null test, as selectedTracerItems() lists only
// items with an entry in m_tracers.
void cTracerConfigWidget::setEnabled()
{
    for (QTreeWidgetItem* item : selectedTracerItems()) {
        m_tracers.value(item)->enableTracer(true);
        setStateIcon(item);
    }
}

void cTracerConfigWidget::setDisabled()
{
    for (QTreeWidgetItem* item : selectedTracerItems()) {
        m_tracers.value(item)->enableTracer(false);
        setStateIcon(item);
    }
}

// The last chosen file name is offered again as the start of the next dialog. A cancelled dialog
// gives an empty name and leaves settings and tracers as they are.
void cTracerConfigWidget::selectFile()
{
    QSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    cPrompt::SaveFileRequest request;
    request.title = tr("Tracer File");
    request.directory = settings.value(QStringLiteral("selectfile")).toString();
    request.confirmOverwrite = false;
    request.parent = this;
    const QString name = cPrompt::getSaveFileName(request);
    if (name.isEmpty())
        return;
    settings.setValue(QStringLiteral("selectfile"), name);
    // Exactly the selected tracers, and one file for all of them: a name
    // pattern would also reach tracers whose names merely begin alike.
    const QList<QTreeWidgetItem*> items = selectedTracerItems();
    cTracerManager::instance().setFileTrace(tracersOf(items), name);
    for (QTreeWidgetItem* item : items)
        setStateIcon(item);
}

void cTracerConfigWidget::disableFile()
{
    const QList<QTreeWidgetItem*> items = selectedTracerItems();
    cTracerManager::instance().closeFilestream(tracersOf(items));
    for (QTreeWidgetItem* item : items)
        setStateIcon(item);
}

void cTracerConfigWidget::expandItem()
{
    if (m_currentItem)
        m_currentItem->setExpanded(true);
}

void cTracerConfigWidget::collapseItem()
{
    if (m_currentItem)
        m_currentItem->setExpanded(false);
}

// Filters by a case-insensitive part of the item text. With net above tcp and udp, "tcp" shows net
// and tcp, and "net" shows all three. An empty text shows every item again and leaves the
// expansion as it is.
void cTracerConfigWidget::textEdited(const QString& i_text)
{
    if (!m_treeWidget)
        return;
    if (i_text.isEmpty()) {
        for (QTreeWidgetItemIterator it(m_treeWidget); *it; ++it)
            (*it)->setHidden(false);
        return;
    }
    // Matches inside collapsed groups would otherwise stay out of sight.
    m_treeWidget->expandAll();
    const QString wanted = i_text.toLower();
    // Visible: the item matches, an ancestor matches or a descendant does.
    std::function<bool(QTreeWidgetItem*, bool)> apply = [&](QTreeWidgetItem* i_item, bool i_ancestorMatches) {
        const bool matches = i_item->text(0).toLower().contains(wanted);
        bool below = false;
        // The recursive call stands left of ||, so it runs for every child; the other way round
        // the first match would keep later siblings from being shown or hidden.
        for (int i = 0; i < i_item->childCount(); ++i)
            below = apply(i_item->child(i), i_ancestorMatches || matches) || below;
        i_item->setHidden(!(matches || i_ancestorMatches || below));
        return matches || below;
    };
    for (int i = 0; i < m_treeWidget->topLevelItemCount(); ++i)
        apply(m_treeWidget->topLevelItem(i), false);
}

// Does nothing once the tree is gone, since the items in m_groupItems went with it.
void cTracerConfigWidget::storeExpansion()
{
    if (m_groupItems.isEmpty() || !m_treeWidget)
        return;
    QSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    for (auto it = m_groupItems.constBegin(); it != m_groupItems.constEnd(); ++it)
        settings.setValue(it.key(), it.value()->isExpanded());
}

/*
 * Turns the current row of the node tree into selection signals and keeps the tree usable while
 * nodes come and go. A newly inserted graph row becomes current, which stores its graph in
 * m_currentGraph; new stations go there. That pointer is a QPointer, so it turns null when the
 * graph is destroyed. Filtering keeps the active text and a snapshot of the expanded rows, which
 * has to be taken before the model is filtered. While the project plays, the Delete key removes
 * nothing and drags are refused.
 */
#include "navigator/cDataFlowNavigator.h"

#include "common/columnFit.h"

#include "navigator/cDataFlowModel.h"
#include "navigator/cDataFlowModelItem.h"

#include "basecore/cMapObj.h"
#include "basecore/cTracer.h"
#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"
#include "viewcore/cItemDelegate.h"
#include "window/OrvellaneWidget.h"
#include "popups/cChannelPopup.h"
#include "popups/cGraphPopup.h"
#include "popups/cLinkPopup.h"
#include "popups/cPortPopup.h"
#include "popups/cStationPopup.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

namespace {

bool projectPlays()
{
    cProject* project = cProjectManager::instance().getProject();
    return project && project->isPlaying();
}

} // namespace

cDataFlowNavigator::cDataFlowNavigator(QWidget* i_parent)
    : QTreeView(i_parent)
{
    setItemDelegate(new cItemDelegate(this));
    setAcceptDrops(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_model = cDataFlowModel::instance();
    setModel(m_model);
    m_model->setView(this);
    connectResize(true);
    orvellane::fitColumnsToNewRows(this);
}

// The view deletes the model it took from cDataFlowModel::instance(), and detaches first so that
// it holds no model during the deletion.
cDataFlowNavigator::~cDataFlowNavigator()
{
    setModel(nullptr);
    delete m_model;
}

// Qt::UniqueConnection keeps a repeated call with true from connecting twice, which would resize
// the columns twice per click.
void cDataFlowNavigator::connectResize(bool i_on)
{
    if (i_on) {
        connect(this, &QTreeView::expanded, this, &cDataFlowNavigator::resizeColumns, Qt::UniqueConnection);
        connect(this, &QTreeView::collapsed, this, &cDataFlowNavigator::resizeColumns, Qt::UniqueConnection);
    } else {
        disconnect(this, &QTreeView::expanded, this, &cDataFlowNavigator::resizeColumns);
        disconnect(this, &QTreeView::collapsed, this, &cDataFlowNavigator::resizeColumns);
    }
}

void cDataFlowNavigator::resizeColumns(const QModelIndex&)
{
    resizeColumnToContents(0);
    orvellane::widenColumnsToContents(this);
}

// Hides the base slot, which is not virtual. Resizing is off during the bulk change to avoid a
// column pass per row; textChanged() adjusts the width afterwards.
void cDataFlowNavigator::expandAll()
{
    connectResize(false);
    QTreeView::expandAll();
    connectResize(true);
}

void cDataFlowNavigator::collapseAll()
{
    connectResize(false);
    QTreeView::collapseAll();
    connectResize(true);
}

// Filters by the trimmed text. m_filterText holds the previous text until the end, so an empty one
// means that filtering is just starting. Typing "a", then "ab", then clearing takes the snapshot
// before "a" is applied, keeps it through "ab" and restores it at the end.
void cDataFlowNavigator::textChanged(const QString& i_text)
{
    const QString text = i_text.trimmed();
    // Blanks while no filter is active change nothing; taking a snapshot
    // here would make the next clearing restore an expanded tree.
    if (text.isEmpty() && m_filterText.isEmpty())
        return;
    // Has to come before applyFilter() and expandAll(), which change what the user had expanded.
    // The rows are held by QPointer because they can be deleted while the filter is active.
    if (m_filterText.isEmpty()) {
        m_expansionSnapshot.clear();
        for (cDataFlowModelItem* item : m_model->allItems())
            if (item->childCount() > 0 && item->parentItem())
                m_expansionSnapshot.append({QPointer<cDataFlowModelItem>(item), isExpanded(m_model->indexOfItem(item))});
    }
    m_model->applyFilter(text);
    if (!text.isEmpty() || m_filterText.isEmpty()) {
        expandAll();
    } else {
        // setExpanded() emits a signal per changed row, so resizing is off here too. Rows deleted
        // meanwhile are skipped, and rows added during filtering have no entry and keep their
        // present state.
        connectResize(false);
        for (const auto& entry : qAsConst(m_expansionSnapshot))
            if (entry.first)
                setExpanded(m_model->indexOfItem(entry.first), entry.second);
        connectResize(true);
    }
    m_filterText = text;
    resizeColumnToContents(0);
}

// The base class goes first, because expanding and selecting need a view that knows the new rows.
// Making a graph current leads to currentChanged(), which remembers it as the target for new
// stations. The first row of the range decides; the others are not tested.
void cDataFlowNavigator::rowsInserted(const QModelIndex& i_parent, int i_start, int i_end)
{
    QTreeView::rowsInserted(i_parent, i_start, i_end);
    const QModelIndex first = m_model->index(i_start, 0, i_parent);
    if (first.data(cDataFlowModelItem::TypeRole).toInt() == cDataFlowModelItem::eGraph) {
        cGraph* graph = cDataFlowModelItem::graphOf(first.data(cDataFlowModelItem::GraphRole));
        if (graph && graph->isProject())
            expand(first);
        setCurrentIndex(first);
    }
    // A row below a collapsed one takes no width, so the column would stay
    // as it is; skipping it saves a pass over the shown rows per insertion.
    for (QModelIndex above = i_parent; above.isValid(); above = above.parent())
        if (!isExpanded(above))
            return;
    resizeColumnToContents(0);
}

// Port and channel rows leave m_currentGraph alone, so a station created after a click on a port
// still goes to the graph chosen before. An invalid index reads as type 0, which is eText, and so
// emits nothing and keeps the remembered graph.
void cDataFlowNavigator::currentChanged(const QModelIndex& i_current, const QModelIndex& i_previous)
{
    switch (i_current.data(cDataFlowModelItem::TypeRole).toInt()) {
    case cDataFlowModelItem::eGraph:
        if (cGraph* graph = cDataFlowModelItem::graphOf(i_current.data(cDataFlowModelItem::GraphRole))) {
            m_currentGraph = graph;
            emit nodeSelected(graph);
        } else {
            m_currentGraph = nullptr;
        }
        break;
    case cDataFlowModelItem::eStation:
        if (cStation* station = cDataFlowModelItem::stationOf(i_current.data(cDataFlowModelItem::StationRole))) {
            m_currentGraph = station->getGraph();
            emit nodeSelected(station);
        } else {
            m_currentGraph = nullptr;
        }
        break;
    case cDataFlowModelItem::eInport:
    case cDataFlowModelItem::eOutport:
        if (cPortBase* port = cDataFlowModelItem::portOf(i_current.data(cDataFlowModelItem::PortRole)))
            emit portSelected(port);
        break;
    case cDataFlowModelItem::eChannel:
        if (cChannel* channel = cDataFlowModelItem::channelOf(i_current.data(cDataFlowModelItem::ChannelRole)))
            emit channelSelected(channel);
        break;
    default:
        break;
    }
    QTreeView::currentChanged(i_current, i_previous);
}

// When the current row changes, currentChanged() emits as well, so listeners can get the same node
// twice. A null node is passed on, which makes cParameterNavigator clear itself.
void cDataFlowNavigator::nodeSelectedSlot(cDfpNode* i_node)
{
    if (i_node) {
        setCurrentIndex(m_model->indexOfNode(i_node));
        // Set here as well, because currentChanged() does not run when the node's row is already
        // current.
        m_currentGraph = i_node->isGraph() ? static_cast<cGraph*>(i_node) : i_node->getGraph();
    }
    emit nodeSelected(i_node);
}

// Uses the remembered graph, else the project, else a new project. Nothing here assigns
// m_currentGraph after newProject(): it is filled when the project's row arrives and
// rowsInserted() makes it current, before this method goes on. If it is still null, no station is
// created.
void cDataFlowNavigator::createStation(const QString& i_path)
{
    if (!m_currentGraph) {
        // A remembered graph that is gone leaves the user's data flow alone:
        // the station goes into the project.
        if (cProject* project = cProjectManager::instance().getProject())
            m_currentGraph = project;
        else
            cProjectManager::instance().newProject(QString());
    }
    if (!m_currentGraph)
        return;
    m_currentGraph->addStation(i_path, QString(), nullptr, -1);
}

// The target comes from the current row, not from m_currentGraph: a graph row gives its own graph,
// a station row the enclosing one. Without such a target the call reports an error and inserts
// nothing.
void cDataFlowNavigator::createGraphFromFile(const QString& i_filename, const QString& i_name)
{
    const QModelIndex current = currentIndex();
    cGraph* target = nullptr;
    const int type = current.data(cDataFlowModelItem::TypeRole).toInt();
    if (current.isValid() && type == cDataFlowModelItem::eGraph)
        target = cDataFlowModelItem::graphOf(current.data(cDataFlowModelItem::GraphRole));
    else if (current.isValid() && type == cDataFlowModelItem::eStation)
        if (cStation* station = cDataFlowModelItem::stationOf(current.data(cDataFlowModelItem::StationRole)))
            target = station->getGraph();
    if (!target) {
        cTracer::cerr << i_filename + QStringLiteral("could not be inserted. Please select the destination graph before.");
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    cGraph* graph = target->createGraphFromFile(i_filename);
    if (graph && !i_name.isEmpty())
        graph->setName(i_name);
}

// The base class is named because edit() below hides the one-argument overload. That overload
// passes AllEditTriggers, so the double click test there does not stop the rename of a row with
// children.
void cDataFlowNavigator::renameSlot()
{
    QTreeView::edit(currentIndex());
}

void cDataFlowNavigator::showGraphLayout()
{
    OrvellaneWidget* window = OrvellaneWidget::instance();
    if (window)
        window->showGraphWindow(cProjectManager::instance().getProject());
}

// Refusing the double click on a row with children lets Qt expand or collapse it instead. Children
// hang on column 0, hence the sibling.
bool cDataFlowNavigator::edit(const QModelIndex& i_index, EditTrigger i_trigger, QEvent* i_event)
{
    if (i_trigger == QAbstractItemView::DoubleClicked && m_model->rowCount(i_index.siblingAtColumn(0)) > 0)
        return false;
    return QTreeView::edit(i_index, i_trigger, i_event);
}

void cDataFlowNavigator::keyPressEvent(QKeyEvent* i_event)
{
    if (i_event->key() == Qt::Key_Delete && !projectPlays()) {
        const QModelIndex current = currentIndex().siblingAtColumn(0);
        switch (current.data(cDataFlowModelItem::TypeRole).toInt()) {
        case cDataFlowModelItem::eGraph:
            if (cGraph* graph = cDataFlowModelItem::graphOf(current.data(cDataFlowModelItem::GraphRole))) {
                if (graph->isProject()) {
                    cProjectManager::instance().newProject(QString());
                } else if (cGraph* parentGraph = graph->getGraph()) {
                    // The parent graph was fetched before destroy(), because removeChild() needs
                    // it afterwards.
                    graph->destroy();
                    parentGraph->removeChild(graph);
                }
            }
            break;
        case cDataFlowModelItem::eStation:
            if (cStation* station = cDataFlowModelItem::stationOf(current.data(cDataFlowModelItem::StationRole)))
                if (cGraph* graph = station->getGraph()) {
                    station->destroy();
                    graph->removeChild(station);
                }
            break;
        case cDataFlowModelItem::eChannel:
            if (cChannel* channel = cDataFlowModelItem::channelOf(current.data(cDataFlowModelItem::ChannelRole)))
                channel->removeFromGraphAndDelete();
            break;
        default:
            break;
        }
    }
    QTreeView::keyPressEvent(i_event);
}

// The caller owns the menu. Rename edits currentIndex(), not i_index, so it relies on the right
// click having made the row current.
QMenu* cDataFlowNavigator::menuFor(const QModelIndex& i_index)
{
    switch (i_index.data(cDataFlowModelItem::TypeRole).toInt()) {
    case cDataFlowModelItem::eGraph: {
        cGraph* graph = cDataFlowModelItem::graphOf(i_index.data(cDataFlowModelItem::GraphRole));
        if (!graph)
            return nullptr;
        bool hidden = false;
        // A graph without this parameter counts as visible.
        if (!graph->getParams().getValue<bool>(hidden, QStringLiteral("hidden")))
            hidden = false;
        auto* menu = new cGraphPopup(graph, true, !hidden);
        menu->addSeparator();
        if (graph->isProject()) {
            menu->addAction(QStringLiteral("Expand"), this, &cDataFlowNavigator::expandAll);
            menu->addAction(QStringLiteral("Collapse"), this, &cDataFlowNavigator::collapseAll);
        }
        menu->addAction(QStringLiteral("Rename"), this, &cDataFlowNavigator::renameSlot);
        return menu;
    }
    case cDataFlowModelItem::eStation: {
        cStation* station = cDataFlowModelItem::stationOf(i_index.data(cDataFlowModelItem::StationRole));
        if (!station)
            return nullptr;
        auto* menu = new cStationPopup(station);
        menu->addAction(QStringLiteral("Rename"), this, &cDataFlowNavigator::renameSlot);
        return menu;
    }
    case cDataFlowModelItem::eChannel:
        if (cChannel* channel = cDataFlowModelItem::channelOf(i_index.data(cDataFlowModelItem::ChannelRole)))
            return new cChannelPopup(channel, true);
        return nullptr;
    case cDataFlowModelItem::eInport:
    case cDataFlowModelItem::eOutport:
        if (cPortBase* port = cDataFlowModelItem::portOf(i_index.data(cDataFlowModelItem::PortRole)))
            return new cPortPopup(port);
        return nullptr;
    case cDataFlowModelItem::eLink:
        if (cPortBase* port = cDataFlowModelItem::portOf(i_index.data(cDataFlowModelItem::PortRole)))
            return new cLinkPopup(port);
        return nullptr;
    default:
        return nullptr;
    }
}

void cDataFlowNavigator::contextMenuEvent(QContextMenuEvent* i_event)
{
    const QModelIndex index = indexAt(i_event->pos()).siblingAtColumn(0);
    if (!index.isValid())
        return;
    if (QMenu* menu = menuFor(index)) {
        menu->exec(QCursor::pos());
        delete menu;
    }
}

// Accepted during playback because Qt sends no move events to a widget that refused the enter.
// dragMoveEvent() then refuses the moves for as long as the project plays.
void cDataFlowNavigator::dragEnterEvent(QDragEnterEvent* i_event)
{
    if (projectPlays()) {
        i_event->acceptProposedAction();
        return;
    }
    QTreeView::dragEnterEvent(i_event);
}

void cDataFlowNavigator::dragMoveEvent(QDragMoveEvent* i_event)
{
    if (projectPlays()) {
        i_event->ignore();
        return;
    }
    QTreeView::dragMoveEvent(i_event);
}


/*
 * Presents the running project to Qt views as a tree of graphs, stations, ports, channels and
 * links. Slots connected to the graphs' signals keep the tree in step: rows enter through
 * insertItem and leave through removeItem, which also maintain the hashes from object to rows that
 * nodeRow, portRow and channelRow search. Drops change the project only, and the rows follow
 * through the same signals. applyFilter decides which rows the attached view shows, and a timer
 * refreshes the time column.
 */
#include "navigator/cDataFlowModel.h"

#include "navigator/cDataFlowModelItem.h"

#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "flowcore/cChannel.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"
#include "viewcore/cMainWindow.h"

#include <QMimeData>
#include <QRegExp>
#include <QSet>
#include <QTimerEvent>
#include <QTreeView>
#include <QVarLengthArray>

#include <algorithm>
#include <mutex>

namespace {

const QString performanceKey = QStringLiteral("globals/GUI/showPerformance");

cDataFlowModel*& modelPointer()
{
    // Set by instance() and cleared by the destructor, so a call after the model's deletion builds
    // a new one.
    static cDataFlowModel* model = nullptr;
    return model;
}

std::mutex& modelMutex()
{
    static std::mutex mutex;
    return mutex;
}

// i_item is i_below or lies below it; every row lies below the root (null).
bool isWithin(const cDataFlowModelItem* i_item, const cDataFlowModelItem* i_below)
{
    if (!i_below)
        return true;
    for (const cDataFlowModelItem* up = i_item; up; up = up->parentItem())
        if (up == i_below)
            return true;
    return false;
}

// i_a comes before i_b in a depth-first pre-order walk of their tree.
bool precedes(const cDataFlowModelItem* i_a, const cDataFlowModelItem* i_b)
{
    // Each chain runs from the item up to the root, so the shared ancestors are at the back and
    // the comparison below starts there. For the first root row's third child against the second
    // root row, the root is shared and rows 0 and 1 decide: true.
    QVarLengthArray<const cDataFlowModelItem*, 16> a;
    QVarLengthArray<const cDataFlowModelItem*, 16> b;
    for (const cDataFlowModelItem* up = i_a; up; up = up->parentItem())
        a.append(up);
    for (const cDataFlowModelItem* up = i_b; up; up = up->parentItem())
        b.append(up);
    int i = a.size() - 1;
    int j = b.size() - 1;
    while (i >= 0 && j >= 0 && a[i] == b[j]) {
        --i;
        --j;
    }
    if (i < 0)
        return true; // i_a is i_b or one of its ancestors
    // i_b is an ancestor of i_a here and therefore comes first.
    if (j < 0)
        return false;
    return a[i]->row() < b[j]->row(); // siblings below the last shared item
}

cDataFlowModelItem* firstOf(const QVector<cDataFlowModelItem*>* i_rows, const cDataFlowModelItem* i_below)
{
    if (!i_rows)
        return nullptr;
    // The vector holds rows in the order they were registered, which later inserts and moves need
    // not follow, so the first row in tree order has to be searched for.
    cDataFlowModelItem* first = nullptr;
    for (cDataFlowModelItem* row : *i_rows)
        if (isWithin(row, i_below) && (!first || precedes(row, first)))
            first = row;
    return first;
}

void addRow(QHash<const void*, QVector<cDataFlowModelItem*>>& io_hash, const void* i_key, cDataFlowModelItem* i_row)
{
    // An item stands for one kind of object and has null for the others, so callers can offer each
    // of its pointers without asking for its type.
    if (i_key)
        io_hash[i_key].append(i_row);
}

void dropRow(QHash<const void*, QVector<cDataFlowModelItem*>>& io_hash, const void* i_key, cDataFlowModelItem* i_row)
{
    if (!i_key)
        return;
    auto it = io_hash.find(i_key);
    if (it == io_hash.end())
        return;
    // Dropping a row that is not in the list changes nothing; unindexRows relies on this. An
    // emptied entry goes too, so no key remains for an object that may soon be deleted and its
    // address used again.
    it->removeOne(i_row);
    if (it->isEmpty())
        io_hash.erase(it);
}

} // namespace

cDataFlowModel* cDataFlowModel::instance()
{
    // The mutex is held while the constructor runs and is not recursive, so nothing the
    // constructor calls may come back to instance().
    std::lock_guard<std::mutex> lock(modelMutex());
    cDataFlowModel*& model = modelPointer();
    if (!model)
        model = new cDataFlowModel;
    return model;
}

cDataFlowModel::cDataFlowModel()
    : QAbstractItemModel(nullptr)
{
    // The root is never shown: it stands for the invalid index, and the project's row goes below
    // it.
    m_root = new cDataFlowModelItem(QStringLiteral("..."), nullptr);
    readPerformanceFlag();
    cObj* setting = cReg::instance().getData(performanceKey);
    // A missing setting yields null or the shared void object; neither is worth listening to, and
    // the flag then stays false.
    if (setting && setting != cObj::voidObject())
        connect(setting, &cObj::changed, this, [this] {
            readPerformanceFlag();
            if (m_showPerformance)
                m_timer.start(1000, this);
            else
                m_timer.stop();
        });
    // The tree holds nothing but its root until this signal, or a direct call of newProject,
    // brings a project.
    connect(&cProjectManager::instance(), &cProjectManager::projectCreated, this, &cDataFlowModel::newProject);
    m_titles << QString() << QStringLiteral("Time") << QStringLiteral("Free Buffers");
    m_timer.start(1000, this);
}

cDataFlowModel::~cDataFlowModel()
{
    {
        // The inner block releases the mutex before the rest of the teardown. The pointer is
        // cleared only if it names this object.
        std::lock_guard<std::mutex> lock(modelMutex());
        if (modelPointer() == this)
            modelPointer() = nullptr;
    }
    m_timer.stop();
    delete m_root;
}

void cDataFlowModel::readPerformanceFlag()
{
    cObj* setting = cReg::instance().getData(performanceKey);
    bool on = false;
    // A setting without a readable bool counts as switched off, the same as a missing one.
    if (setting && setting != cObj::voidObject() && setting->getValue<bool>(on))
        m_showPerformance = on;
    else
        m_showPerformance = false;
}

// ---- item model ----

cDataFlowModelItem* cDataFlowModel::itemOf(const QModelIndex& i_index) const
{
    // Qt names the top level by an invalid index, so it maps to the root. A valid index must come
    // from this model and its item must still exist, because the pointer in it is used unchecked.
    if (!i_index.isValid())
        return m_root;
    return static_cast<cDataFlowModelItem*>(i_index.internalPointer());
}

QModelIndex cDataFlowModel::indexOfItem(cDataFlowModelItem* i_item, int i_column) const
{
    // The counterpart of itemOf: the root turns back into the invalid index. The row is looked up
    // now, so the result holds only until the structure changes next.
    if (!i_item || i_item == m_root)
        return QModelIndex();
    return createIndex(i_item->row(), i_column, i_item);
}

QModelIndex cDataFlowModel::index(int i_row, int i_column, const QModelIndex& i_parent) const
{
    // hasIndex checks row and column against rowCount and columnCount, which keeps child() within
    // its range.
    if (!hasIndex(i_row, i_column, i_parent))
        return QModelIndex();
    cDataFlowModelItem* child = itemOf(i_parent)->child(i_row);
    return child ? createIndex(i_row, i_column, child) : QModelIndex();
}

QModelIndex cDataFlowModel::parent(const QModelIndex& i_index) const
{
    if (!i_index.isValid())
        return QModelIndex();
    cDataFlowModelItem* parentItem = itemOf(i_index)->parentItem();
    if (!parentItem || parentItem == m_root)
        return QModelIndex();
    // Parents are given in column 0 because rowCount lets only that column have children.
    return createIndex(parentItem->row(), 0, parentItem);
}

int cDataFlowModel::rowCount(const QModelIndex& i_parent) const
{
    if (i_parent.column() > 0)
        return 0;
    return itemOf(i_parent)->childCount();
}

int cDataFlowModel::columnCount(const QModelIndex&) const
{
    // Must agree with the three entries of m_titles and with the section limit in headerData.
    return 3;
}

QVariant cDataFlowModel::data(const QModelIndex& i_index, int i_role) const
{
    if (!i_index.isValid())
        return QVariant();
    // Without the performance setting the time column shows an empty text; other roles and the
    // other columns still come from the item.
    if (i_role == Qt::DisplayRole && i_index.column() == 1 && !m_showPerformance)
        return QString();
    return itemOf(i_index)->data(i_index.column(), i_role);
}

bool cDataFlowModel::setData(const QModelIndex& i_index, const QVariant& i_value, int i_role)
{
    if (!i_index.isValid() || i_role != Qt::EditRole)
        return false;
    // The view is told only after the item has accepted the value, so a refused edit leaves the
    // old text in place.
    if (!itemOf(i_index)->setData(i_value))
        return false;
    emit dataChanged(i_index, i_index);
    return true;
}

QVariant cDataFlowModel::headerData(int i_section, Qt::Orientation i_orientation, int i_role) const
{
    if (i_role != Qt::DisplayRole || i_section < 0 || i_section > 2)
        return QVariant();
    if (i_orientation == Qt::Vertical && i_section >= m_root->childCount())
        return QVariant();
    return m_titles.value(i_section);
}

Qt::ItemFlags cDataFlowModel::flags(const QModelIndex& i_index) const
{
    // The other columns and the empty area below the rows can only be dropped on; selecting,
    // editing and dragging depend on the item's flags in column 0.
    if (!i_index.isValid() || i_index.column() != 0)
        return Qt::ItemIsDropEnabled;
    return itemOf(i_index)->flags();
}

Qt::DropActions cDataFlowModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList cDataFlowModel::mimeTypes() const
{
    // A file list is taken here although dropMimeData has no use for it itself: it ends in refuse
    // there and so reaches the main window through sigDropEvent.
    return {QStringLiteral("StationWidgetItem"), QStringLiteral("text/uri-list"), QStringLiteral("DataFlowModelItem")};
}

QMimeData* cDataFlowModel::mimeData(const QModelIndexList& i_indexes) const
{
    auto* mime = new QMimeData;
    QByteArray paths;
    for (const QModelIndex& index : i_indexes) {
        if (!index.isValid())
            continue;
        if (cStation* station = cDataFlowModelItem::stationOf(index.data(cDataFlowModelItem::StationRole)))
            paths += station->getPathName().toUtf8();
        else if (cGraph* graph = cDataFlowModelItem::graphOf(index.data(cDataFlowModelItem::GraphRole)))
            // The project's own row has no path below the project.
            if (!graph->isProject())
                paths += graph->getPathName().toUtf8();
    }
    mime->setData(QStringLiteral("DataFlowModelItem"), paths);
    return mime;
}

bool cDataFlowModel::canDropMimeData(const QMimeData*, Qt::DropAction, int i_row, int, const QModelIndex& i_parent) const
{
    // An invalid parent with row -1 is the empty area, which stands for the project. A place
    // between top-level rows has an invalid parent and a real row, and is turned down.
    return i_parent.isValid() || i_row == -1;
}

bool cDataFlowModel::dropMimeData(const QMimeData* i_data, Qt::DropAction, int i_row, int, const QModelIndex& i_parent)
{
    // A drop that finds no use here is offered to listeners of the main window's signal, while the
    // view is told that nothing was dropped.
    auto refuse = [i_data] {
        emit cMainWindow::instance().sigDropEvent(i_data);
        return false;
    };
    if (!i_data)
        return false;
    cProject* project = cProjectManager::instance().getProject();
    cDataFlowModelItem* target = nullptr;
    if (i_parent.isValid()) {
        // A drop on the empty area goes to the end of the project. The row count may exceed the
        // number of child nodes, since port rows count too; it is limited further down.
        target = itemOf(i_parent);
    } else if (project) {
        target = nodeRow(project);
        if (target)
            i_row = target->childCount();
    }
    if (!target)
        return refuse();
    cGraph* graph = target->getGraph();
    // A station cannot hold nodes, so a drop on one goes to the graph it belongs to.
    if (!graph && target->getStation())
        graph = target->getStation()->getGraph();
    if (!graph)
        return refuse();

    const QByteArray type = i_data->data(QStringLiteral("StationWidgetItem"));
    if (!type.isEmpty()) {
        // No row is made here: the graph's stationCreated signal leads to addStation, which
        // inserts it.
        graph->addStation(QString::fromUtf8(type), QString(), nullptr, -1);
        return true;
    }
    const QString path = QString::fromUtf8(i_data->data(QStringLiteral("DataFlowModelItem")));
    cDfpNode* node = (project && !path.isEmpty()) ? project->findNode(path) : nullptr;
    // A node without a graph, such as the project itself, has no parent to be moved out of.
    if (!node || !node->getGraph())
        return refuse();
    // Within one graph the node leaves its old place first, so one position fewer remains: with 4
    // children the last index is 3, and a drop at row 4 becomes 3. A negative row, a drop onto the
    // item itself, means the end.
    int n = int(graph->getNumChildren());
    if (node->getGraph() == graph)
        --n;
    const int destination = i_row >= 0 ? std::min(i_row, n) : n;
    if (!node->getGraph()->moveChildTo(node, graph, destination))
        return refuse();
    return true;
}

void cDataFlowModel::setView(QTreeView* i_view)
{
    // The set records what the previous view hides, and that says nothing about another view.
    // Setting the same view again keeps it, because that view's hidden rows are still hidden.
    if (i_view != m_view)
        m_hiddenRows.clear();
    m_view = i_view;
}

// ---- lookups ----

QList<cDataFlowModelItem*> cDataFlowModel::allItems() const
{
    return m_root->descendants();
}

QModelIndex cDataFlowModel::indexOfNode(cDfpNode* i_node) const
{
    return indexOfItem(nodeRow(i_node));
}

QModelIndex cDataFlowModel::indexOfPort(cPortBase* i_port) const
{
    if (!i_port)
        return QModelIndex();
    // The search is confined to the rows below the port's own node; without a node there is no row
    // and the index is invalid.
    cDataFlowModelItem* nodeItem = nodeRow(i_port->getNode());
    if (!nodeItem)
        return QModelIndex();
    return indexOfItem(portRow(i_port, false, nodeItem));
}

// ---- filtering ----

void cDataFlowModel::applyFilter(const QString& i_text)
{
    // The pattern is searched for anywhere in a key, so it needs no wildcards at its ends, and an
    // empty text is found in every key.
    const QRegExp pattern(i_text, Qt::CaseInsensitive, QRegExp::Wildcard);
    // Ports are compared only when the text has a dot and channels only when it has an arrow, so a
    // plain word selects graphs and stations; port rows then show because their node does.
    const bool withPorts = i_text.contains('.');
    const bool withChannels = i_text.contains(QStringLiteral("->"));

    // The rows in pre-order, each with its parent's place, its own row and
    // the end of its run of rows below.
    struct Row {
        cDataFlowModelItem* item;
        int parent;
        int row;
        int end;
        bool matched;
        bool shown;
    };
    QVector<Row> rows;
    rows.reserve(m_lastRowCount);
    rows.append({m_root, -1, 0, 0, false, false});
    QVector<QPair<int, int>> open{{0, 0}}; // (place of a row, its next child)
    // Walks the tree with its own stack instead of recursion. For a root with children A and B,
    // where A has P and Q, the places are root 0, A 1, P 2, Q 3 and B 4.
    while (!open.isEmpty()) {
        QPair<int, int>& top = open.last();
        cDataFlowModelItem* item = rows[top.first].item;
        // All rows below this one have been placed, so the current size is one past its run: in
        // the example A ends at 4 and the root at 5.
        if (top.second >= item->childCount()) {
            rows[top.first].end = rows.size();
            open.removeLast();
            continue;
        }
        // top refers into the stack, and the append to it below may move its storage, so top must
        // not be used after that.
        const int child = top.second++;
        rows.append({item->child(child), top.first, child, 0, false, false});
        open.append({rows.size() - 1, 0});
    }
    m_lastRowCount = rows.size();

    // Every (key, row) pair counts: several rows may share a key (all
    // stations of one type, both rows of a channel), and each shows.
    auto matches = [&pattern](const QString& i_key) { return pattern.indexIn(i_key) >= 0; };
    for (Row& row : rows) {
        cDataFlowModelItem* item = row.item;
        if (item->getPort()) {
            row.matched = withPorts && matches(item->getPort()->getPortPath());
        } else if (cGraph* graph = item->getGraph()) {
            if (graph->isProject())
                row.shown = true; // always shown, and alone
            else
                row.matched = matches(graph->getPathName());
        } else if (cStation* station = item->getStation()) {
            // The type is searched with "@" in front, so "@Name" finds stations by type without
            // also hitting paths that merely contain the name.
            row.matched = matches(station->getPathName()) || matches(QStringLiteral("@") + station->getTypename());
        } else if (cChannel* channel = item->getChannel()) {
            row.matched = withChannels && channel->getOutport() && channel->getInport() &&
                          matches(channel->getOutport()->getPortPath() + QStringLiteral("->") +
                                  channel->getInport()->getPortPath());
        }
    }

    // A match shows its rows below (its pre-order run) and above (up to the
    // first row already shown through another match).
    int shownUntil = 0;
    // If only Q at place 3 matches in the example, A and the root become shown from below,
    // shownUntil becomes A's sibling boundary at Q's own end, 4, and B at 4 stays hidden. The
    // climb may stop at a shown row because its visible ancestors are shown already.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].matched) {
            shownUntil = std::max(shownUntil, rows[i].end);
            for (int up = rows[i].parent; up >= 0 && !rows[up].shown; up = rows[up].parent)
                rows[up].shown = true;
        }
        if (i < shownUntil)
            rows[i].shown = true;
    }
    if (!m_view)
        return;
    // Starts behind the root, which has no row in the view. The stored row numbers spare a search
    // among the siblings for each index.
    for (int i = 1; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const Row& above = rows[row.parent];
        const QModelIndex parent = row.parent == 0 ? QModelIndex() : createIndex(above.row, 0, above.item);
        // Only changes reach the view: each call costs it a persistent index.
        if (m_hiddenRows.contains(row.item) != row.shown)
            continue;
        m_view->setRowHidden(row.row, parent, !row.shown);
        if (row.shown)
            m_hiddenRows.remove(row.item);
        else
            m_hiddenRows.insert(row.item);
    }
}

// ---- structure ----

void cDataFlowModel::insertItem(cDataFlowModelItem* i_parent, int i_position, cDataFlowModelItem* i_item)
{
    // Any position out of range, -1 included, means the end.
    if (i_position < 0 || i_position > i_parent->childCount())
        i_position = i_parent->childCount();
    // The view must hear of the insertion before the tree changes. The rows are registered before
    // endInsertRows, so that whoever reacts to it can already find them. An item may bring
    // children along; they are registered with it and need no announcement of their own.
    beginInsertRows(indexOfItem(i_parent), i_position, i_position);
    i_parent->insertChild(i_position, i_item);
    indexRows(i_item);
    endInsertRows();
}

void cDataFlowModel::removeItem(cDataFlowModelItem* i_item)
{
    // The root has no parent and cannot be removed.
    cDataFlowModelItem* parentItem = i_item->parentItem();
    if (!parentItem)
        return;
    const int row = i_item->row();
    beginRemoveRows(indexOfItem(parentItem), row, row);
    // Must come before the item leaves the tree, as it reads the objects of the item and of all
    // rows below it.
    unindexRows(i_item);
    parentItem->removeChild(i_item);
    endRemoveRows();
}

int cDataFlowModel::nodeRowPosition(cDataFlowModelItem* i_graphItem, cGraph* i_graph, int i_index) const
{
    // A graph's child index is not a row number, because hidden stations have no row. For children
    // A, H, B and C with H hidden, index 3 counts A and B and gives row 2.
    QSet<const cDfpNode*> withRows;
    for (cDataFlowModelItem* child : i_graphItem->children())
        if (cDfpNode* node = child->getNode())
            withRows.insert(node);
    int position = 0;
    int at = 0;
    for (auto it = i_graph->childBegin(); it != i_graph->childEnd() && at < i_index; ++it, ++at)
        position += withRows.contains(*it);
    return position;
}

void cDataFlowModel::newProject(cProject* i_project, bool)
{
    if (!i_project)
        return;
    // The unique connections keep a second announcement of the same project from running each slot
    // twice.
    connect(i_project, &cGraph::stationCreated, this, &cDataFlowModel::addStation, Qt::UniqueConnection);
    connect(i_project, &cGraph::graphAdded, this, &cDataFlowModel::addGraph, Qt::UniqueConnection);
    connect(i_project, &cGraph::nodeRemoved, this, &cDataFlowModel::nodeRemoved, Qt::UniqueConnection);
    connect(i_project, &cGraph::channelCreated, this, &cDataFlowModel::addChannel, Qt::UniqueConnection);
    createGraphItem(i_project, m_root);
}

void cDataFlowModel::createGraphItem(cGraph* i_graph, cDataFlowModelItem* i_parent)
{
    auto* item = new cDataFlowModelItem(i_graph, nullptr);
    connect(i_graph, &cGraph::nodeMoved, this, &cDataFlowModel::nodeMoved, Qt::UniqueConnection);
    int position = 0;
    if (i_parent != m_root && i_parent->getGraph()) {
        // The graph is the last child of its parent; only siblings with rows
        // count, and the parent's port rows stay behind the node rows.
        int index = 0;
        for (auto it = i_parent->getGraph()->childBegin(); it != i_parent->getGraph()->childEnd(); ++it, ++index)
            if (*it == i_graph)
                break;
        position = nodeRowPosition(i_parent, i_parent->getGraph(), index);
    }
    // The graph's row goes in before its children are visited, so each of them finds its parent in
    // the tree and, through nodeRowPosition, the rows of its earlier siblings.
    insertItem(i_parent, position, item);
    for (auto it = i_graph->childBegin(); it != i_graph->childEnd(); ++it) {
        cDfpNode* child = *it;
        // connectGraph calls back into this method, and so the whole hierarchy below is built
        // depth first.
        if (child->isGraph())
            connectGraph(static_cast<cGraph*>(child), item);
        else if (auto* station = qobject_cast<cStation*>(child))
            createStationItem(station, item);
    }
}

void cDataFlowModel::connectGraph(cGraph* i_graph, cDataFlowModelItem* i_parent)
{
    // A node's removal is announced by the graph that holds it. Every sibling asks for this same
    // connection, and without the unique flag one removal would call the slot once per sibling.
    if (cGraph* parentGraph = i_graph->getGraph())
        connect(parentGraph, &cGraph::nodeRemoved, this, &cDataFlowModel::nodeRemoved, Qt::UniqueConnection);
    connect(i_graph, &cGraph::channelCreated, this, &cDataFlowModel::addChannel, Qt::UniqueConnection);
    connect(i_graph, &cGraph::stationCreated, this, &cDataFlowModel::addStation, Qt::UniqueConnection);
    connect(i_graph, &cGraph::graphAdded, this, &cDataFlowModel::addGraph, Qt::UniqueConnection);
    connect(i_graph, &cDfpNode::portAdded, this, &cDataFlowModel::addPort, Qt::UniqueConnection);
    connect(i_graph, &cDfpNode::portRemoved, this, &cDataFlowModel::removePort, Qt::UniqueConnection);
    connect(i_graph, &cGraph::linkRemoved, this, &cDataFlowModel::removeLink, Qt::UniqueConnection);
    connect(i_graph, &cGraph::linkCreated, this, &cDataFlowModel::addLink, Qt::UniqueConnection);
    connect(i_graph, &cDfpNode::enableToggled, this, &cDataFlowModel::doUpdate, Qt::UniqueConnection);
    createGraphItem(i_graph, i_parent);
}

void cDataFlowModel::createStationItem(cStation* i_station, cDataFlowModelItem* i_parent)
{
    if (cGraph* graph = i_station->getGraph())
        connect(graph, &cGraph::nodeRemoved, this, &cDataFlowModel::nodeRemoved, Qt::UniqueConnection);
    connect(i_station, &cDfpNode::enableToggled, this, &cDataFlowModel::doUpdate, Qt::UniqueConnection);
    connect(i_station, &cDfpNode::portAdded, this, &cDataFlowModel::addPort, Qt::UniqueConnection);
    connect(i_station, &cDfpNode::portRemoved, this, &cDataFlowModel::removePort, Qt::UniqueConnection);
    // A hidden station keeps its connections but gets no row; addPort and doUpdate then find no
    // item for it and do nothing.
    if (i_station->isHidden())
        return;
    auto* item = new cDataFlowModelItem(i_station, nullptr);
    // The ports are attached before the station is inserted, so the view hears of one new row with
    // children. Inputs come before outputs, the order addPort counts on.
    for (auto it = i_station->inportsBegin(); it != i_station->inportsEnd(); ++it)
        item->appendChild(new cDataFlowModelItem(*it, cDataFlowModelItem::eInport, nullptr));
    for (auto it = i_station->outportsBegin(); it != i_station->outportsEnd(); ++it)
        item->appendChild(new cDataFlowModelItem(*it, cDataFlowModelItem::eOutport, nullptr));
    int index = 0;
    cGraph* graph = i_station->getGraph();
    if (graph) {
        for (auto it = graph->childBegin(); it != graph->childEnd(); ++it, ++index)
            if (*it == i_station)
                break;
        insertItem(i_parent, nodeRowPosition(i_parent, graph, index), item);
    } else {
        // Without a graph there is no sibling order to follow, so the row goes to the end.
        insertItem(i_parent, -1, item);
    }
}

void cDataFlowModel::addStation(cStation* i_station)
{
    if (!i_station)
        return;
    // nodeRow answers null for a null graph as well as for one without a row, and both leave the
    // tree unchanged.
    if (cDataFlowModelItem* graphItem = nodeRow(i_station->getGraph()))
        createStationItem(i_station, graphItem);
}

void cDataFlowModel::addGraph(cGraph* i_graph)
{
    if (!i_graph)
        return;
    if (cDataFlowModelItem* parentItem = nodeRow(i_graph->getGraph()))
        connectGraph(i_graph, parentItem);
}

void cDataFlowModel::appendChannelRow(cDataFlowModelItem* i_portItem, cChannel* i_channel)
{
    insertItem(i_portItem, -1, new cDataFlowModelItem(i_channel, nullptr));
    // A channel can have a row under each of its two ports; the unique connections keep the second
    // row from doubling the slots.
    connect(i_channel, &cChannel::channelDeleted, this, &cDataFlowModel::removeChannel, Qt::UniqueConnection);
    connect(i_channel, &cChannel::enableToggled, this, &cDataFlowModel::doUpdate, Qt::UniqueConnection);
}

void cDataFlowModel::addPort(cPortBase* i_port)
{
    if (!i_port || !i_port->getNode())
        return;
    cDfpNode* node = i_port->getNode();
    cDataFlowModelItem* nodeItem = nodeRow(node);
    if (!nodeItem)
        return;
    if (node->isGraph()) {
        // For graphs this method can be repeated: an existing port row is used again and only the
        // missing channel rows are added.
        cDataFlowModelItem* portItem = portRow(i_port, false, nodeItem);
        if (!portItem) {
            if (i_port->isOutport()) {
                portItem = new cDataFlowModelItem(i_port, cDataFlowModelItem::eOutport, nullptr);
                insertItem(nodeItem, -1, portItem);
            } else {
                // After the node rows and the earlier imports.
                int nodeRows = 0;
                // With 3 node rows and 2 inputs the new input goes to row 5, ahead of the outputs.
                // Keeping the node rows in front is what lets nodeRowPosition serve as a row
                // number.
                for (cDataFlowModelItem* child : nodeItem->children())
                    nodeRows += child->getNode() != nullptr;
                portItem = new cDataFlowModelItem(i_port, cDataFlowModelItem::eInport, nullptr);
                insertItem(nodeItem, nodeRows + nodeItem->inportCount(), portItem);
            }
        }
        // Channels connected before the port had a row were passed over by addChannel, so they are
        // picked up here.
        for (auto it = i_port->channelBegin(); it != i_port->channelEnd(); ++it)
            if (!channelRow(*it, portItem))
                appendChannelRow(portItem, *it);
        return;
    }
    if (!node->isStation())
        return;
    // With 2 inputs and 1 output, a new input goes to row 2 and a new output to row 3.
    if (i_port->isInport())
        insertItem(nodeItem, nodeItem->inportCount(),
                   new cDataFlowModelItem(i_port, cDataFlowModelItem::eInport, nullptr));
    else if (i_port->isOutport())
        insertItem(nodeItem, nodeItem->inportCount() + nodeItem->outportCount(),
                   new cDataFlowModelItem(i_port, cDataFlowModelItem::eOutport, nullptr));
}

void cDataFlowModel::removePort(cPortBase* i_port)
{
    if (!i_port)
        return;
    // The port may be listed as a link partner under several other ports. Each removal also takes
    // the row out of the hash, and that is what ends both loops.
    while (cDataFlowModelItem* link = portRow(i_port, true))
        removeItem(link);
    while (cDataFlowModelItem* row = portRow(i_port, false))
        removeItem(row);
}

void cDataFlowModel::addChannel(cChannel* i_channel)
{
    if (!i_channel)
        return;
    // The channel is listed under both of its ports; an end whose port has no row is left out.
    if (cDataFlowModelItem* out = portRow(i_channel->getOutport(), false))
        appendChannelRow(out, i_channel);
    if (cDataFlowModelItem* in = portRow(i_channel->getInport(), false))
        appendChannelRow(in, i_channel);
}

void cDataFlowModel::removeChannel(cChannel* i_channel)
{
    if (!i_channel)
        return;
    // One pass for each row of the channel; the loop ends because removeItem unregisters the row
    // it was given.
    while (cDataFlowModelItem* row = channelRow(i_channel))
        removeItem(row);
}

void cDataFlowModel::nodeRemoved(cDfpNode* i_node)
{
    // The node must still be intact when the signal arrives, since its port lists are read after
    // its row has gone.
    cDataFlowModelItem* item = nodeRow(i_node);
    if (!item)
        return;
    removeItem(item);
    for (auto it = i_node->inportsBegin(); it != i_node->inportsEnd(); ++it) {
        cDataFlowModelItem* row = portRow(*it, false);
        if (!row)
            break;
        removeItem(row);
    }
    for (auto it = i_node->outportsBegin(); it != i_node->outportsEnd(); ++it) {
        cDataFlowModelItem* row = portRow(*it, false);
        if (!row)
            break;
        removeItem(row);
    }
}

void cDataFlowModel::nodeMoved(cDfpNode* i_node, cGraph* i_srcGraph, cGraph* i_dstGraph, int, int i_dstIndex)
{
    cDataFlowModelItem* srcItem = nodeRow(i_srcGraph);
    cDataFlowModelItem* dstItem = nodeRow(i_dstGraph);
    if (!srcItem || !dstItem)
        return;
    // The node's own row, wherever it stands among its siblings' rows.
    cDataFlowModelItem* nodeItem = nullptr;
    for (cDataFlowModelItem* child : srcItem->children())
        if (child->getNode() == i_node)
            nodeItem = child;
    if (!nodeItem)
        return;
    const int from = nodeItem->row();
    // The node stands at i_dstIndex already; its row goes after the rows of
    // the siblings now before it, so the count is the row's final place.
    int to = nodeRowPosition(dstItem, i_dstGraph, i_dstIndex);
    if (srcItem == dstItem) {
        // beginMoveRows refuses a move onto the row's own place, and there would be nothing to
        // change.
        if (to == from)
            return;
        // beginMoveRows wants the row to insert before, counted while the moved row is still in
        // place. Moving from 1 to 3 therefore passes 4, while moving from 3 to 1 passes 1.
        const int before = to > from ? to + 1 : to;
        if (!beginMoveRows(indexOfItem(srcItem), from, from, indexOfItem(srcItem), before))
            return;
        // Once the row has been taken out, to is its final index. The hashes need no change,
        // because they lead from objects to items and not to positions.
        srcItem->takeChild(nodeItem);
        srcItem->insertChild(to, nodeItem);
        endMoveRows();
        return;
    }
    // The row is not yet among those of the other parent, so to needs no correction here.
    if (!beginMoveRows(indexOfItem(srcItem), from, from, indexOfItem(dstItem), to))
        return;
    nodeItem->reparent(dstItem, to);
    endMoveRows();
}

void cDataFlowModel::addLinkEntry(cDataFlowModelItem* i_portItem, const QString& i_folder, cPortBase* i_partner)
{
    // A partner is listed once under a port, however often the link is announced.
    if (portRow(i_partner, true, i_portItem))
        return;
    cDataFlowModelItem* folder = i_portItem->findChild(i_folder);
    // The folder is recognised by its text and is created with the first link that needs it.
    if (!folder) {
        folder = new cDataFlowModelItem(i_folder, nullptr);
        insertItem(i_portItem, -1, folder);
    }
    insertItem(folder, -1, new cDataFlowModelItem(i_partner, cDataFlowModelItem::eLink, nullptr));
}

void cDataFlowModel::addLink(cGraph* i_graph, cPortBase* i_port, cPortBase* i_link)
{
    cDataFlowModelItem* graphItem = nodeRow(i_graph);
    if (!graphItem || !i_port || !i_link)
        return;
    QString innerFolder, linkFolder;
    // i_link is the port on the graph's border. For an export, the inner port sends to it and it
    // gets from the inner port; an import has the folders the other way round.
    if (i_link->isExport()) {
        innerFolder = QStringLiteral("Send To");
        linkFolder = QStringLiteral("Get From");
    } else if (i_link->isImport()) {
        innerFolder = QStringLiteral("Get From");
        linkFolder = QStringLiteral("Send To");
    } else {
        return;
    }
    if (cDataFlowModelItem* inner = portRow(i_port, false))
        addLinkEntry(inner, innerFolder, i_link);
    // Limited to this graph's rows, where the border port has its own row.
    if (cDataFlowModelItem* border = portRow(i_link, false, graphItem))
        addLinkEntry(border, linkFolder, i_port);
}

void cDataFlowModel::removeLink(cGraph* i_graph, cPortBase* i_port, cPortBase* i_link)
{
    cDataFlowModelItem* graphItem = nodeRow(i_graph);
    if (!graphItem)
        return;
    if (cDataFlowModelItem* inner = portRow(i_port, false, graphItem)) {
        if (!i_link)
            return;
        // The search stays below the one port's row, so entries that name the same partner under
        // other ports remain.
        if (cDataFlowModelItem* entry = portRow(i_link, true, inner))
            removeItem(entry);
    }
    if (cDataFlowModelItem* border = portRow(i_link, false, graphItem)) {
        if (i_port)
            if (cDataFlowModelItem* entry = portRow(i_port, true, border))
                removeItem(entry);
    }
}

void cDataFlowModel::doUpdate()
{
    // Works only as a slot: called directly there is no sender, and nothing is updated.
    QObject* source = sender();
    cDataFlowModelItem* item = nullptr;
    if (auto* node = qobject_cast<cDfpNode*>(source))
        item = nodeRow(node);
    else if (auto* channel = qobject_cast<cChannel*>(source))
        item = channelRow(channel);
    if (!item)
        return;
    const QModelIndex index = indexOfItem(item);
    emit dataChanged(index, index);
}

void cDataFlowModel::timerEvent(QTimerEvent* i_event)
{
    QAbstractItemModel::timerEvent(i_event);
    // Announces a change of the time column for stations and inputs, so that views ask data() for
    // the text again; other kinds of rows are passed over.
    for (cDataFlowModelItem* item : m_root->descendants()) {
        if (item->getType() != cDataFlowModelItem::eStation && item->getType() != cDataFlowModelItem::eInport)
            continue;
        const QModelIndex index = indexOfItem(item, 1);
        emit dataChanged(index, index);
    }
}

// ---- rows by object ----

cDataFlowModelItem* cDataFlowModel::nodeRow(const cDfpNode* i_node, const cDataFlowModelItem* i_below) const
{
    if (!i_node)
        return nullptr;
    // The hash is keyed by untyped address. The parameter's type makes sure that a station or
    // graph is looked up under its cDfpNode address, the one getNode() supplied when the row was
    // registered.
    const auto it = m_nodeRows.constFind(i_node);
    return it == m_nodeRows.constEnd() ? nullptr : firstOf(&*it, i_below);
}

cDataFlowModelItem* cDataFlowModel::portRow(const cPortBase* i_port, bool i_link,
                                            const cDataFlowModelItem* i_below) const
{
    if (!i_port)
        return nullptr;
    // A link row refers to the same port as the port's own row. Two hashes keep them apart, so
    // that a search for a port never ends at a mention of it under a partner.
    const RowHash& rows = i_link ? m_linkRows : m_portRows;
    const auto it = rows.constFind(i_port);
    return it == rows.constEnd() ? nullptr : firstOf(&*it, i_below);
}

cDataFlowModelItem* cDataFlowModel::channelRow(const cChannel* i_channel, const cDataFlowModelItem* i_below) const
{
    if (!i_channel)
        return nullptr;
    // With both ends listed, the result is the row that comes first in the tree, unless i_below
    // narrows the search.
    const auto it = m_channelRows.constFind(i_channel);
    return it == m_channelRows.constEnd() ? nullptr : firstOf(&*it, i_below);
}

void cDataFlowModel::indexRows(cDataFlowModelItem* i_item)
{
    addRow(m_nodeRows, i_item->getNode(), i_item);
    if (i_item->getType() == cDataFlowModelItem::eLink)
        addRow(m_linkRows, i_item->getPort(), i_item);
    else if (i_item->getType() == cDataFlowModelItem::eInport || i_item->getType() == cDataFlowModelItem::eOutport)
        addRow(m_portRows, i_item->getPort(), i_item);
    addRow(m_channelRows, i_item->getChannel(), i_item);
    // Takes in rows attached before the insertion, such as the ports of a new station.
    for (cDataFlowModelItem* child : i_item->children())
        indexRows(child);
}

void cDataFlowModel::unindexRows(cDataFlowModelItem* i_item)
{
    // Forgetting the item here matters: another item created later at the same address would pass
    // for hidden, and applyFilter would skip it or show it needlessly.
    m_hiddenRows.remove(i_item);
    dropRow(m_nodeRows, i_item->getNode(), i_item);
    // The port is dropped from both hashes without asking for the row's type, since a row that is
    // not listed is ignored.
    dropRow(m_linkRows, i_item->getPort(), i_item);
    dropRow(m_portRows, i_item->getPort(), i_item);
    dropRow(m_channelRows, i_item->getChannel(), i_item);
    for (cDataFlowModelItem* child : i_item->children())
        unindexRows(child);
}

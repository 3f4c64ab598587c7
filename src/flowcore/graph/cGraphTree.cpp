// The tree half of the graph: children are created, inserted, removed and
// moved here, and stations are found by their type names.
#include "flowcore/cGraph.h"

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cStation.h"

#include "basecore/cMapObj.h"

#include <QRegExp>

namespace {

void markProjectChanged(const cDfpNode* i_node)
{
    if (cProject* project = i_node->getProject())
        project->setChanged();
}

// Every channel and every border link of the node's own ports goes.
void detachPorts(cDfpNode* i_node)
{
    QList<cPortBase*> ports;
    for (auto it = i_node->inportsBegin(); it != i_node->inportsEnd(); ++it)
        ports.append(*it);
    for (auto it = i_node->outportsBegin(); it != i_node->outportsEnd(); ++it)
        ports.append(*it);
    for (cPortBase* port : qAsConst(ports)) {
        port->removeChannels();
        port->removeLink(nullptr);
    }
}

// The graph's inputs and outputs that no inner port holds any more
// (declared ones, or made without a link): nothing else deletes them.
void deleteBorderPorts(cGraph* i_graph)
{
    QList<cPortBase*> ports;
    for (auto it = i_graph->inportsBegin(); it != i_graph->inportsEnd(); ++it)
        if ((*it)->isImport())
            ports.append(*it);
    for (auto it = i_graph->outportsBegin(); it != i_graph->outportsEnd(); ++it)
        if ((*it)->isExport())
            ports.append(*it);
    for (cPortBase* port : qAsConst(ports)) {
        i_graph->removePort(port);
        delete port;
    }
}

void collectStations(const cGraph* i_graph, const QRegExp& i_pattern, bool i_onlyEnabled, QList<cStation*>& o_found)
{
    for (auto it = i_graph->childBegin(); it != i_graph->childEnd(); ++it) {
        cDfpNode* child = *it;
        if (i_onlyEnabled && !child->isEnabled())
            continue;
        if (child->isStation()) {
            cStation* station = static_cast<cStation*>(child);
            if (i_pattern.exactMatch(station->getTypename()))
                o_found.append(station);
        } else if (child->isGraph()) {
            collectStations(static_cast<const cGraph*>(child), i_pattern, i_onlyEnabled, o_found);
        }
    }
}

} // namespace

// A graph deleted without destroy() (a project deleted directly, a parent's
// destructor) still frees what its tree made: the channels of every port,
// which no port frees, and its own inputs and outputs. Links go while the
// inner ports they name are alive.
cGraph::~cGraph()
{
    detachPorts(this);
    const QList<cDfpNode*> children = m_children;
    m_children.clear();
    m_childByName.clear();
    m_startedChildren.clear();
    for (cDfpNode* child : children) {
        detachPorts(child);
        delete child;
    }
    deleteBorderPorts(this);
}

cGraph* cGraph::createGraph(cObj* i_params, const QString& i_name)
{
    cGraph* graph = new cGraph(this, checkName(i_name));
    cMapObj params;
    if (i_params && i_params->isValid())
        params.merge(i_params, ObjMergeDefault);
    graph->initialize(params);
    m_children.append(graph);
    listChild(graph);
    emit graphAdded(graph);
    markProjectChanged(this);
    return graph;
}

cStation* cGraph::addStation(const QString& i_typeName, const QString& i_name, const cObj* i_params, int i_position)
{
    QString wanted = i_name.isEmpty() ? i_typeName : i_name;
    // A type path names the station after its last part; a name whose only
    // '/' leads stays whole.
    const int slash = wanted.lastIndexOf(QLatin1Char('/'));
    if (slash > 0)
        wanted = wanted.mid(slash + 1);
    wanted = checkName(wanted);

    cStation* station = cStation::createStation(i_params, i_typeName, this, wanted);
    if (!station)
        return nullptr;
    addStation(station, i_position);
    emit stationCreated(station);
    // The sub-map a graph file handed to this child is used up.
    // A key of the map has no '/'; a name with one would be read as a path.
    cMapObj& own = getParams();
    const QString name = station->getName();
    if (!name.contains(QLatin1Char('/')) && own.getSubObject(name)->isValid())
        own.remove(name);
    return station;
}

void cGraph::addStation(cStation* i_station, int i_position)
{
    if (!i_station)
        return;
    insertChild(i_station, i_position);
    markProjectChanged(this);
}

void cGraph::removeChild(cDfpNode* i_node)
{
    // Only a child of ours is ours to delete.
    if (!i_node || !m_childByName.contains(i_node->getName(), i_node))
        return;

    cGraph* graph = i_node->isGraph() ? static_cast<cGraph*>(i_node) : nullptr;
    if (graph) {
        while (!graph->m_children.isEmpty())
            graph->removeChild(graph->m_children.first());
    }

    // Ports free only their own members: a node deleted without destroy()
    // would leave channels and links to freed ports behind. Views hear of
    // the channels going before the node does.
    detachPorts(i_node);
    // A source deleted without destroy() would stay in the project's table,
    // and the project would later stop a freed station.
    if (auto* source = qobject_cast<cDataSourceStation*>(i_node)) {
        if (cProject* project = i_node->getProject())
            project->removeDataSource(source);
    }

    emit nodeRemoved(i_node);
    m_children.removeOne(i_node);
    unlistChild(i_node);
    m_startedChildren.remove(i_node);

    if (graph)
        deleteBorderPorts(graph);
    delete i_node;
    markProjectChanged(this);
}

bool cGraph::moveChildTo(cDfpNode* i_node, cGraph* i_target, int i_position)
{
    if (!i_node || !i_target)
        return false;
    const int oldIndex = m_children.indexOf(i_node);
    if (i_target == i_node)
        return false;

    if (i_target == this) {
        if (oldIndex < 0 || i_position == oldIndex)
            return false;
        m_children.removeAt(oldIndex);
        int newIndex;
        if (i_position < 0 || i_position >= m_children.size()) {
            m_children.append(i_node);
            newIndex = m_children.size() - 1;
        } else {
            m_children.insert(i_position, i_node);
            newIndex = i_position;
        }
        emit nodeMoved(i_node, this, this, oldIndex, newIndex);
        return true;
    }

    if (oldIndex < 0)
        return false;
    if (i_node->isGraph() && static_cast<cGraph*>(i_node)->getChildren(true).contains(i_target))
        return false;

    emit nodeAboutToMove(i_node, this, i_target);
    markProjectChanged(this);

    // Nothing is reconnected: channels that crossed the move are gone.
    detachPorts(i_node);

    m_children.removeAt(oldIndex);
    unlistChild(i_node);
    m_startedChildren.remove(i_node);
    i_node->setParentGraph(i_target);
    adoptProject(i_node, i_target->rootProject());
    i_node->setName(i_node->getName());

    int newIndex;
    if (i_position < 0 || i_position >= i_target->m_children.size()) {
        i_target->m_children.append(i_node);
        newIndex = i_target->m_children.size() - 1;
    } else {
        i_target->m_children.insert(i_position, i_node);
        newIndex = i_position;
    }
    i_target->listChild(i_node);
    emit nodeMoved(i_node, this, i_target, oldIndex, newIndex);
    return true;
}

cStation* cGraph::findStation(const QString& i_typePrefix, bool i_onlyEnabled) const
{
    for (cDfpNode* child : m_children) {
        if (child->isStation()) {
            cStation* station = static_cast<cStation*>(child);
            if (station->getTypename().startsWith(i_typePrefix) && (!i_onlyEnabled || station->isEnabled()))
                return station;
        } else if (child->isGraph()) {
            if (i_onlyEnabled && !child->isEnabled())
                continue;
            if (cStation* found = static_cast<const cGraph*>(child)->findStation(i_typePrefix, i_onlyEnabled))
                return found;
        }
    }
    return nullptr;
}

QList<cStation*> cGraph::findAllStations(const QString& i_pattern, bool i_onlyEnabled) const
{
    // Qt's wildcard syntax: '*' matches across '/' as well.
    const QRegExp pattern(i_pattern, Qt::CaseInsensitive, QRegExp::Wildcard);
    QList<cStation*> found;
    collectStations(this, pattern, i_onlyEnabled, found);
    return found;
}

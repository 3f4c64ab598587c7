/*
 * Implements the common base of graphs, stations and projects: a named, nestable element with
 * parameters, ports, an enabled flag and a hidden flag. Initialization sorts what it is given into
 * declared parameters, flags and port entries. Names and the enabled state depend on the parent,
 * which hands out free names, is told of renames, and disables everything below it when it is
 * disabled. A process-wide set under a mutex records which nodes exist, so that a pointer can be
 * checked before it is followed. Cutting the connections is a step of its own, separate from the
 * destructor, which deletes only the owned ports.
 */
#include "flowcore/cDfpNode.h"

#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"
#include "ports/leaveNode.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cErrorPos.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracer.h"
#include "basecore/cTypeConverterBase.h"

#include <QFileInfo>
#include <QMetaType>

#include <memory>
#include <mutex>
#include <unordered_set>

namespace {

// The nodes not yet destroyed: a port deleted after its node (by whoever made
// it) must not reach back into the freed node. Never freed itself, since
// nodes may still go during static teardown.
struct LiveNodes
{
    std::mutex mutex;
    std::unordered_set<const cDfpNode*> nodes;
};

// The static pointer is initialized once even when several threads get here first. Callers lock
// the mutex themselves before they touch the set.
LiveNodes& liveNodes()
{
    static LiveNodes* const live = new LiveNodes;
    return *live;
}

const QString kEnabled = QStringLiteral("enabled");
const QString kHidden = QStringLiteral("hidden");
const QString kInports = QStringLiteral("inports");
const QString kOutports = QStringLiteral("outports");

// Nodes and graphs travel in queued signals.
void registerNodeMetaTypes()
{
    // The initializer of the static does the registration, so it runs once per process however
    // many nodes are built.
    static const bool registered = [] {
        qRegisterMetaType<cDfpNode*>("cDfpNode*");
        qRegisterMetaType<cGraph*>("cGraph*");
        return true;
    }();
    Q_UNUSED(registered);
}

// A missing key shows as an invalid object, so remove is called only for keys that are there.
void removeIfPresent(cMapObj& i_map, const QString& i_key)
{
    if (i_map.getSubObject(i_key)->isValid())
        i_map.remove(i_key);
}

// The child of a given map under key when it is a map, else null.
const cObj* mapChild(const cObj* i_parent, const QString& i_key)
{
    if (!i_parent || !i_parent->isValid() || !i_parent->isMap())
        return nullptr;
    const cObj* child = i_parent->getSubObject(i_key);
    return child && child->isValid() && child->isMap() ? child : nullptr;
}

template <typename Port>
void applyPortParams(const QList<Port*>& i_ports, const cObj* i_given)
{
    // A port without an entry keeps its parameters, and an entry that matches no port is passed
    // over silently.
    if (!i_given)
        return;
    for (Port* port : i_ports) {
        if (const cObj* params = mapChild(i_given, port->getName()))
            port->setParams(*static_cast<const cMapObj*>(params));
    }
}

// Puts a station of the type the spec names ("type" or "type:inport") right
// behind the node and connects the output to it; both editing operations
// announce the new station as a viewer.
void attachStation(cDfpNode* i_node, cOPortBase* i_out, const QString& i_spec)
{
    // Example: "Scope:in" gives the type "Scope" and the port "in"; "Scope" alone gives an empty
    // port name, and the first fitting inport is looked up further down.
    const int colon = i_spec.indexOf(QLatin1Char(':'));
    const QString type = colon < 0 ? i_spec : i_spec.left(colon);
    const QString portName = colon < 0 ? QString() : i_spec.mid(colon + 1);
    cGraph* graph = i_node->getGraph();
    if (type.isEmpty() || !graph)
        return;

    // A node at index 2 has its station asked for at position 3. For a node that is not a direct
    // child indexOf gives -1, which makes the position 0.
    const int index = graph->getChildren(false).indexOf(i_node);
    cStation* station = graph->addStation(type, QString(), nullptr, index + 1);
    if (!station)
        return;

    const std::type_info& outType = i_out->getTypeID();
    cIPortBase* in = nullptr;
    if (!portName.isEmpty()) {
        in = station->getInport(portName);
    } else {
        // The first inport in list order that has the output's type or can be converted to from it
        // is taken; an exact match later in the list does not beat an earlier convertible one.
        for (auto it = station->inportsBegin(); it != station->inportsEnd() && !in; ++it) {
            const std::type_info& inType = (*it)->getTypeID();
            if (inType == outType || cTypeConverterBase::getTypeConverter(outType, inType))
                in = *it;
        }
    }
    // The station stays in the graph at this point; only the channel and the viewer signal are
    // left out.
    if (!in) {
        cTracer::cerr << station->getName() << " does not have an inport of type " << demangledTypeName(outType);
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    graph->createChannel(i_out, in);
    emit graph->viewerAdded(station);
}

} // namespace

cDfpNode::cDfpNode(cGraph* i_parent, const QString& i_name)
    : m_name(i_name), m_parent(i_parent)
{
    registerNodeMetaTypes();
    // Taken while only the base part is built, so parameters declared by a derived constructor are
    // not in it yet. cProject calls storeDefaultParams after adding its own.
    m_defaultParams = m_params;
    std::lock_guard<std::mutex> lock(liveNodes().mutex);
    liveNodes().nodes.insert(this);
}

cDfpNode::~cDfpNode()
{
    // While the node is still live, so that each port leaves its lists.
    const QList<cPortBase*> owned = m_ownedPorts;
    // The loop below runs over a copy, and the member is emptied first, so a port that calls
    // removePort while it is deleted does not change the list being walked.
    m_ownedPorts.clear();
    qDeleteAll(owned);
    std::lock_guard<std::mutex> lock(liveNodes().mutex);
    liveNodes().nodes.erase(this);
}

// Compares the pointer without following it, so the address of a deleted node may be passed. The
// answer describes the moment of the call; it does not keep the node alive afterwards.
bool isLiveNode(const cDfpNode* i_node)
{
    std::lock_guard<std::mutex> lock(liveNodes().mutex);
    return liveNodes().nodes.count(i_node) != 0;
}

// A given value the declared leaf cannot read (text for a rectangle, say)
// leaves the declared value in place; the merge would drop it without a word.
void cDfpNode::warnIfUnreadable(const cObj& i_declared, const cObj& i_given, const QString& i_key) const
{
    if (i_declared.isContainer())
        return;
    // The read is tried on a clone, so the declared value stays as it is whether assign succeeds
    // or not.
    const std::unique_ptr<cObj> probe(i_declared.clone());
    if (!probe || probe->assign(i_given))
        return;
    cTracer::cerr << "Warning: " << m_name << " parameter " << i_key << " cannot be read from "
                  << i_given.toString(false) << " (a " << i_declared.getObjType().getName()
                  << " is expected); it keeps " << i_declared.toString(false) << ".";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

// The order matters: unknown leaves are dropped first, then the flags are read and the rest is
// merged, and only then do the port entries go to the ports and into m_portParams.
void cDfpNode::initialize(const cMapObj& i_params)
{
    // Unknown keys are removed from this copy, while i_params stays whole for the loop over its
    // keys and for the port entries read later.
    cMapObj scratch(i_params);

    // Only declared leaves are taken; containers pass without the test.
    for (const QString& key : i_params.getKeys()) {
        if (key == kHidden || key == kEnabled)
            continue;
        const cObj* entry = i_params.getSubObject(key);
        if (entry->isContainer())
            continue;
        const cObj* declared = m_params.getSubObject(key);
        if (declared->isValid()) {
            warnIfUnreadable(*declared, *entry, key);
            continue;
        }
        cTracer::cerr << "Warning: " << m_name << " parameter " << key << " not defined!";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        scratch.remove(key);
    }

    // A missing or unreadable value counts as not hidden.
    bool hidden = false;
    if (!scratch.getValue(hidden, kHidden))
        hidden = false;
    m_hidden = hidden;

    m_params.merge(scratch, ObjMergeDefault);

    // Without an entry the node asks to be enabled; an entry that cannot be read as a bool counts
    // as false. Reading after the merge lets a declared value count when none was given.
    bool requested = true;
    if (m_params.getSubObject(kEnabled)->isValid() && !m_params.getValue(requested, kEnabled))
        requested = false;

    // The project has no parent and counts as under an enabled one. The
    // field is forced off first, so setEnabled always sees a change: the
    // project is marked changed and enableToggled(true) goes out once.
    if (requested && (!m_parent || m_parent->isEnabled())) {
        m_enabled = false;
        setEnabled(true);
    }
    // The state is held in m_enabled. An entry left among the parameters would be a second copy
    // that setEnabled does not update.
    removeIfPresent(m_params, kEnabled);

    const cObj* givenOut = mapChild(&i_params, kOutports);
    const cObj* givenIn = mapChild(&i_params, kInports);
    applyPortParams(m_outPortList, givenOut);
    applyPortParams(m_inPortList, givenIn);

    // The stored entries are replaced, not merged, so those of an earlier call go even when the
    // new parameters have none. The entry is cloned whole, which also keeps values for ports that
    // do not exist at this time.
    removeIfPresent(m_portParams, kInports);
    removeIfPresent(m_portParams, kOutports);
    const cObj* inEntry = i_params.getSubObject(kInports);
    if (inEntry->isValid())
        m_portParams.setSubObject(inEntry->clone(), kInports, true);
    const cObj* outEntry = i_params.getSubObject(kOutports);
    if (outEntry->isValid())
        m_portParams.setSubObject(outEntry->clone(), kOutports, true);

    // The merge may have brought the port maps into the node's own parameters; they are to be held
    // in m_portParams alone.
    removeIfPresent(m_params, kInports);
    removeIfPresent(m_params, kOutports);
}

bool cDfpNode::canStart()
{
    return true;
}

void cDfpNode::start(QFlags<EStartReason>)
{
}

void cDfpNode::postStart(QFlags<EStartReason>)
{
}

void cDfpNode::stop()
{
}

void cDfpNode::destroy()
{
    m_destroying = true;
    // Both kinds of port are gathered in a separate list, so the loop does not depend on the
    // member lists staying unchanged while channels and links are removed. The ports themselves
    // are not deleted here.
    QList<cPortBase*> ports;
    for (cIPortBase* port : qAsConst(m_inPortList))
        ports.append(port);
    for (cOPortBase* port : qAsConst(m_outPortList))
        ports.append(port);
    for (cPortBase* port : qAsConst(ports)) {
        port->removeChannels();
        port->removeLink(nullptr);
    }
}

bool cDfpNode::isProject() const
{
    return false;
}

bool cDfpNode::isGraph() const
{
    return false;
}

bool cDfpNode::isStation() const
{
    return false;
}

cIPortBase* cDfpNode::getInport(const QString& i_name) const
{
    return m_inPortMap.value(i_name, nullptr);
}

cOPortBase* cDfpNode::getOutport(const QString& i_name) const
{
    return m_outPortMap.value(i_name, nullptr);
}

QString cDfpNode::checkName(const QString&) const
{
    return QString();
}

// Changes the node's own flag only, whereas isEnabled also asks the graphs above. Setting the
// value it already has neither marks the project changed nor emits a signal.
void cDfpNode::setEnabled(bool i_on)
{
    const bool previous = m_enabled;
    m_enabled = i_on;
    if (previous == i_on)
        return;
    if (cProject* project = getProject())
        project->setChanged();
    emit enableToggled(i_on);
}

// Example: node c in graph b of project p gives "b/c" here and "p/b/c" from
// getPathNameWithProject. A direct child of the project gives just its name.
QString cDfpNode::getPathName() const
{
    if (isProject() || !m_parent || m_parent->isProject())
        return m_name;
    return m_parent->getPathName() + QLatin1Char('/') + m_name;
}

QString cDfpNode::getPathNameWithProject() const
{
    if (isProject() || !m_parent)
        return m_name;
    return m_parent->getPathNameWithProject() + QLatin1Char('/') + m_name;
}

void cDfpNode::setName(const QString& i_name)
{
    const QString old = m_name;
    if (m_parent) {
        // The node's own name is not taken by someone else: renaming a node
        // to the name it has keeps it.
        m_name = m_parent->checkName(i_name, this);
    } else {
        m_name = i_name;
    }
    if (m_name == old)
        return;
    // The parent is told after m_name has changed, because it reads the new name from the node and
    // needs the old one passed in to find the existing entry.
    if (m_parent)
        m_parent->childRenamed(this, old);
    emit nameChanged(old, m_name);
}

// One disabled graph on the way up is enough to make the result false, while the node's own flag
// keeps its value for when that graph is enabled again.
bool cDfpNode::isEnabled() const
{
    if (!m_parent)
        return m_enabled;
    return m_parent->isEnabled() && m_enabled;
}

bool cDfpNode::isHidden() const
{
    for (const cDfpNode* node = this; node; node = node->m_parent) {
        if (node->m_hidden)
            return true;
        if (node->isProject())
            break;
    }
    return false;
}

// Climbs to the topmost node. When that is not a project, as for a graph still being put together,
// the project being built on this thread is given, or else the current one.
cProject* cDfpNode::getProject() const
{
    const cDfpNode* node = this;
    while (node->m_parent)
        node = node->m_parent;
    if (node->isProject())
        return static_cast<cProject*>(const_cast<cDfpNode*>(node));
    return cProjectManager::instance().getBuildProject();
}

cObj* cDfpNode::getParam(const QString& i_name) const
{
    cObj* found = m_params.getSubObject(i_name);
    return found ? found : cObj::voidObject();
}

// The map serves lookup by name and the list keeps the order of adding; both must hold the same
// ports. A second port with a taken name enters neither and sends no signal.
void cDfpNode::addInPort(cIPortBase* i_port)
{
    const QString name = i_port->getName();
    if (m_inPortMap.contains(name)) {
        cTracer::cerr << "A port with the same name " << name << " already exists!";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    m_inPortMap.insert(name, i_port);
    m_inPortList.append(i_port);
    emit portAdded(i_port);
}

void cDfpNode::addOutPort(cOPortBase* i_port)
{
    const QString name = i_port->getName();
    if (m_outPortMap.contains(name)) {
        cTracer::cerr << "A port with the same name " << name << " already exists!";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    m_outPortMap.insert(name, i_port);
    m_outPortList.append(i_port);
    emit portAdded(i_port);
}

// Each port is recorded once, since the destructor would otherwise delete it twice.
void cDfpNode::ownPort(cPortBase* i_port)
{
    if (i_port && !m_ownedPorts.contains(i_port))
        m_ownedPorts.append(i_port);
}

// Also ends the node's ownership, so the destructor no longer deletes this port. The map entry is
// found by the port's current name, which therefore has to be the one it was added under.
void cDfpNode::removePort(cPortBase* i_port)
{
    m_ownedPorts.removeAll(i_port);
    if (i_port->isInport()) {
        m_inPortMap.remove(i_port->getName());
        m_inPortList.removeAll(static_cast<cIPortBase*>(i_port));
    } else if (i_port->isOutport()) {
        m_outPortMap.remove(i_port->getName());
        m_outPortList.removeAll(static_cast<cOPortBase*>(i_port));
    }
    emit portRemoved(i_port);
}

// Gives a piece of text to append to a message, such as " - /dir/a.cgraph", or nothing when no
// file is on top of the error positions.
QString cDfpNode::getParsedFile()
{
    if (cErrorPos::instance().isEmpty())
        return QString();
    const QString file = cErrorPos::instance().topFilename();
    if (file.isEmpty())
        return QString();
    return QStringLiteral(" - ") + QFileInfo(file).canonicalFilePath();
}

// The output's type decides which station is attached; an empty answer from the lookup ends in
// attachStation without any change to the graph.
void cDfpNode::addConverter(cOPortBase* i_out)
{
    if (i_out)
        attachStation(this, i_out, cStation::findConverter(&i_out->getTypeID()));
}

void cDfpNode::addViewer(cOPortBase* i_out)
{
    if (i_out)
        attachStation(this, i_out, cStation::findViewer(&i_out->getTypeID()));
}

/*
 * Implements what a port does whatever its data type: its name and place in a node, its channels,
 * its links across graph borders, its parameters and its history. Connecting runs through
 * connect(), which may first replace a declared placeholder port, then asks canConnect() and lets
 * the graph around the output's node create the channel. Both isConnectedTo() and LoopSearch
 * follow channels as well as border links, so the two link lists of a border must agree. Removal
 * unhooks a channel from both its ports and its graph before deleting it.
 */
#include "flowcore/cPortBase.h"

#include "flowcore/cChannel.h"
#include "ports/pendingExports.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracer.h"
#include "basecore/cTypeConverterBase.h"

#include <QSet>
#include <QThread>

namespace {

// Walks downstream from an input port, across graph borders, looking for
// one of the stations that feed the output port of a new channel.
class LoopSearch
{
public:
    // The feeders are gathered once, before the walk; if there are none, as for an export without
    // sources, no loop can be found.
    explicit LoopSearch(const cPortBase* i_out) { addFeeders(i_out); }

    // The result and the seen ports are kept between calls, so one object serves one search.
    bool reaches(const cPortBase* i_in)
    {
        fromInput(i_in);
        return m_found;
    }

private:
    // An export is only a border, so its sources are followed inward until they belong to a
    // station. An export fed by A.out and B.out gives the feeders A and B.
    void addFeeders(const cPortBase* i_out)
    {
        if (i_out->isExport()) {
            for (const cPortBase* source : i_out->getExportSources())
                addFeeders(source);
        } else if (i_out->getNode()) {
            m_feeders.insert(i_out->getNode());
        }
    }

    // Walks depth first. With a channel A.out to B.in in place, a new one from B.out to A.in has
    // the feeder B: the walk goes from A.in to A, over its output to B.in, and finds B.
    void fromInput(const cPortBase* i_in)
    {
        // Without this test, ports that are reachable by several paths would be walked again for
        // each path.
        if (m_found || m_seen.contains(i_in))
            return;
        m_seen.insert(i_in);
        // An import passes the walk on to its targets; the node it sits on is not compared with
        // the feeders.
        if (i_in->isImport()) {
            for (const cPortBase* target : i_in->getImportTargets())
                fromInput(target);
            return;
        }
        const cDfpNode* node = i_in->getNode();
        if (!node)
            return;
        // Compared before the node's outputs are walked, so a channel from a node to itself is
        // found at the first step.
        if (m_feeders.contains(node)) {
            m_found = true;
            return;
        }
        // A node with several inputs is expanded once. Each of its outputs counts as depending on
        // each of its inputs.
        if (m_visited.contains(node))
            return;
        m_visited.insert(node);
        for (auto it = node->outportsBegin(); it != node->outportsEnd() && !m_found; ++it)
            fromOutput(*it);
    }

    void fromOutput(const cPortBase* i_out)
    {
        if (m_found || m_seen.contains(i_out))
            return;
        m_seen.insert(i_out);
        // Only channels that start at this port lead downstream; others in its list are passed
        // over.
        for (const cChannel* channel : i_out->getChannels())
            if (channel->getOutport() == i_out)
                fromInput(channel->getInport());
        // The outward links are the exports of the surrounding graph, whose channels carry the
        // same data on outside.
        for (const cPortBase* link : i_out->getOutwardLinks())
            fromOutput(link);
    }

    // Filled by the constructor and unchanged afterwards; meeting one of these nodes is what
    // proves the loop.
    QSet<const cDfpNode*> m_feeders;
    QSet<const cDfpNode*> m_visited;
    // Holds inputs and outputs alike, border ports included, while m_visited holds the nodes
    // already expanded.
    QSet<const cPortBase*> m_seen;
    bool m_found = false;
};

// Port and type for an error message, such as "Filter.in:double".
QString typeText(const cPortBase* i_port)
{
    return i_port->getPortName() + QStringLiteral(":") + demangledTypeName(i_port->getTypeID());
}

} // namespace

// The list is built at the first call, so it is ready whatever the order in which static objects
// are set up. It is handed out by reference because connect() removes resolved records in place.
QList<PendingExport>& pendingExports()
{
    static QList<PendingExport> list;
    return list;
}

cPortBase::cPortBase(const QString& i_name) : m_name(i_name)
{
    // Keys entered here count as declared for setParams(), which drops the keys it does not find
    // in m_params.
    m_params["audit"].setRefData(m_audit, cObj::ObjFlagNone);
    m_params["enabled"].setRefData(m_enabled, cObj::ObjFlagActive | cObj::ObjFlagNotSaved);
}

cPortBase::~cPortBase()
{
}

// A plain port has no direction. canConnect() sorts its two ends by isInport() and isOutport(), so
// a port that keeps these defaults is taken for neither.
bool cPortBase::isExport() const
{
    return false;
}

bool cPortBase::isImport() const
{
    return false;
}

bool cPortBase::isInport() const
{
    return false;
}

bool cPortBase::isOutport() const
{
    return false;
}

// typeid(void) means that the port has no type. It differs from typeid(void*), which connect() and
// canConnect() take as the mark of a placeholder.
const std::type_info& cPortBase::getTypeID() const
{
    return typeid(void);
}

// The tip is rich text, so the angle brackets of a template type are escaped: QList<double> would
// otherwise be read as a tag.
QString cPortBase::getTooltip() const
{
    QString type = demangledTypeName(getTypeID());
    type.replace(QLatin1Char('<'), QLatin1String("&lt;")).replace(QLatin1Char('>'), QLatin1String("&gt;"));
    QString tip = QStringLiteral("<font color=red><b>") + type;
    if (!m_helpText.isEmpty())
        tip += QStringLiteral("</b><br><font color=blue>%1").arg(m_helpText);
    return tip;
}

// Null means that this port cannot make an output; connect() then keeps the pending export for a
// later call.
cOPortBase* cPortBase::makeOutport(cDfpNode*, const QString&)
{
    return nullptr;
}

cIPortBase* cPortBase::makeExport(cIPortBase*, cDfpNode*, const QString&)
{
    return nullptr;
}

cOPortBase* cPortBase::makeExport(cOPortBase*, cDfpNode*, const QString&)
{
    return nullptr;
}

void cPortBase::removeLink(cPortBase*)
{
}

bool cPortBase::isJustDeclared() const
{
    return false;
}

void cPortBase::enableAudit(bool i_on)
{
    m_audit = i_on;
}

// Asked by canConnect() only when both ports have the same type, to let a derived port refuse a
// partner over more than the type.
bool cPortBase::checkStaticData(const cPortBase*) const
{
    return true;
}

// Port "in" on node "Filter" gives "Filter.in"; without a node, or with a nameless one, the bare
// port name is left. connect() matches pending exports against this form, so the separator must
// stay the same in both places.
QString cPortBase::getPortName() const
{
    if (!m_node || m_node->getName().isEmpty())
        return m_name;
    return m_node->getName() + QStringLiteral(".") + m_name;
}

QString cPortBase::getPortPath() const
{
    const QString path = m_node ? m_node->getPathName() : QString();
    if (path.isEmpty())
        return m_name;
    return path + QStringLiteral(".") + m_name;
}

void cPortBase::setParams(const cMapObj& i_params)
{
    // A port takes only the parameters it declared.
    cMapObj scratch(i_params);
    for (const QString& key : scratch.getKeys())
        if (!m_params.getSubObject(key)->isValid())
            scratch.remove(key);
    // Assigned before the merge and at each call, so it takes the state just before this call, not
    // the one at construction.
    m_defaultParams = m_params;
    m_params.merge(scratch, ObjMergeDefault);
    bool audit = false;
    // Read from the merged map rather than from i_params, and passed to enableAudit() so that the
    // switch follows the parameter.
    m_params.getValue<bool>(audit, QStringLiteral("audit"));
    enableAudit(audit);
}

// Switching on and switching off both drop the entries, so whoever wants them calls getHistory()
// before switching off.
void cPortBase::enableAndClearHistory(bool i_on)
{
    std::lock_guard<std::mutex> lock(m_historyMutex);
    m_history.clear();
    m_collectHistory.store(i_on, std::memory_order_relaxed);
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording.
cPortBase::HistoryMap cPortBase::getHistory() const
{
    std::lock_guard<std::mutex> lock(m_historyMutex);
    return m_history;
}

void cPortBase::recordHistory(GraphHistoryEntry::HistoryEntryType i_type, qint64 i_stamp, int i_usedBuffers)
{
    // Tested before anything is built or locked, which keeps a port that is not recorded cheap.
    if (!collectHistory())
        return;
    const cProject* project = cProjectManager::instance().getProject();
    GraphHistoryEntry entry(QThread::currentThread(), i_type, i_stamp, project ? project->getStamp() : 0,
                            getPortPath(), i_usedBuffers);
    // The id comes from the project manager, not from the port, so the entries of several ports
    // draw on one source of ids. It is fetched before the lock is taken, which keeps the locked
    // part to the insertion.
    const unsigned int id = unsigned(cProjectManager::instance().nextHistoryId());
    std::lock_guard<std::mutex> lock(m_historyMutex);
    m_history.insert(id, entry);
}

// Only takes the channel out of this port's list; deleting it is left to the caller. A channel
// that is not listed changes nothing.
void cPortBase::removeChannel(const cChannel* i_channel)
{
    m_channels.removeAll(const_cast<cChannel*>(i_channel));
}

void cPortBase::removeChannels()
{
    // The own list goes at once: taking the channels out of it one by one
    // would cost their number each.
    const QList<cChannel*> channels = m_channels;
    // With the list already empty, the removeChannel() call below that comes back to this port
    // finds nothing to do.
    m_channels.clear();
    for (cChannel* channel : channels) {
        if (cPortBase* in = channel->getInport())
            in->removeChannel(channel);
        if (cPortBase* out = channel->getOutport())
            out->removeChannel(channel);
        if (channel->getGraph())
            channel->getGraph()->removeChannel(channel);
    }
    // A second pass, so that nothing is deleted while a port or graph may still list one of these
    // channels.
    for (cChannel* channel : channels)
        delete channel;
}

// A port without channels of its own still counts as connected when a port linked to it across a
// border has one.
bool cPortBase::hasConnectedChannels() const
{
    if (!m_channels.isEmpty())
        return true;
    for (const cPortBase* link : m_outwardLinks)
        if (link->hasConnectedChannels())
            return true;
    for (const cPortBase* link : m_inwardLinks)
        if (link->hasConnectedChannels())
            return true;
    return false;
}

// Tells whether data from this port already reaches i_port through channels and borders, without
// passing through a station. If a channel leads to an import whose target is X.in, the answer for
// X.in is true, so canConnect() refuses a direct channel beside it.
bool cPortBase::isConnectedTo(const cIPortBase* i_port) const
{
    // Also ends the recursion: a target or link asked about itself answers here.
    if (this == static_cast<const cPortBase*>(i_port))
        return true;
    // An import stands for its targets, also as the target of an outer import.
    if (isImport())
        for (const cPortBase* target : m_importTargets)
            if (target->isConnectedTo(i_port))
                return true;
    for (const cChannel* channel : m_channels) {
        const cPortBase* in = channel->getInport();
        if (!in)
            continue;
        if (in == static_cast<const cPortBase*>(i_port))
            return true;
        for (const cPortBase* target : in->getImportTargets())
            if (target->isConnectedTo(i_port))
                return true;
    }
    // What this port sends also leaves through the exports it is linked to, so their channels
    // count too.
    for (const cPortBase* link : m_outwardLinks)
        if (link->isConnectedTo(i_port))
            return true;
    return false;
}

// The first channel decides; only a port without channels asks its inward links, in their order.
// Null means that nothing feeds the port.
cOPortBase* cPortBase::findFirstOutport() const
{
    if (!m_channels.isEmpty())
        return m_channels.first()->getOutport();
    for (const cPortBase* link : m_inwardLinks)
        if (cOPortBase* out = link->findFirstOutport())
            return out;
    return nullptr;
}

// Passes the news inward to the import targets and export sources, so that the ports behind a
// border learn of a connection made outside it.
void cPortBase::hasConnected()
{
    emit connected();
    for (cPortBase* target : m_importTargets)
        target->hasConnected();
    for (cPortBase* source : m_exportSources)
        source->hasConnected();
}

bool cPortBase::closesLoop(const cPortBase* i_out, const cPortBase* i_in) const
{
    return LoopSearch(i_out).reaches(i_in);
}

// May be asked from either end. A null partner is refused with an empty o_error, so callers must
// go by the return value and not by the text.
bool cPortBase::canConnect(cPortBase* i_other, QString& o_error)
{
    o_error.clear();
    if (!i_other)
        return false;
    const std::type_info& placeholder = typeid(void*);
    if (i_other->getTypeID() == placeholder)
        return true;

    // Both stay null when the directions do not pair, as with two inputs; the test on out then
    // refuses the pair before either pointer is used.
    const cPortBase* out = nullptr;
    const cPortBase* in = nullptr;
    if (i_other->isInport() && isOutport()) {
        out = this;
        in = i_other;
    } else if (i_other->isOutport() && isInport()) {
        out = i_other;
        in = this;
    }
    if (!out || out->isConnectedTo(static_cast<const cIPortBase*>(in))) {
        o_error = QStringLiteral("Already connected: ") + getPortName() + QStringLiteral(" - ") + i_other->getPortName();
        return false;
    }
    if (getTypeID() != placeholder) {
        if (getTypeID() != i_other->getTypeID()) {
            // Only the direction in which data flows needs a converter. If this is a double output
            // and the other a QString input, toThis holds because this is no input, and fromThis
            // needs a converter from double to QString.
            const bool toThis = cTypeConverterBase::getTypeConverter(i_other->getTypeID(), getTypeID()) || !isInport();
            const bool fromThis = cTypeConverterBase::getTypeConverter(getTypeID(), i_other->getTypeID()) || !isOutport();
            if (!toThis || !fromThis) {
                o_error = QStringLiteral("Not connected because of different port types: ") + typeText(this)
                        + QStringLiteral(" - ") + typeText(i_other);
                return false;
            }
        } else if (!checkStaticData(i_other)) {
            o_error = QStringLiteral("not connected -> link types: ") + typeText(this) + QStringLiteral(" - ")
                    + typeText(i_other);
            return false;
        }
    }
    // A loop would deadlock on its first skipped stamp: the skip finishes a
    // port whose sent list the same thread is delivering.
    if (closesLoop(out, in)) {
        o_error = QStringLiteral("Not connected because the channel would close a loop: ") + getPortName()
                + QStringLiteral(" - ") + i_other->getPortName();
        return false;
    }
    return true;
}

// May replace io_out or io_in by a new port and delete the old one, so callers must go on with the
// references and drop other pointers to those ports. Returns null when a port is null, the pair is
// refused or no graph creates the channel.
cChannel* cPortBase::connect(cOPortBase*& io_out, cIPortBase*& io_in, cMapObj& io_params)
{
    bool simple = false;
    io_params.getValue<bool>(simple, QStringLiteral("__simple__"));
    // The switch is meant for this call alone; it is taken out so that it does not reach the
    // channel's parameters below.
    io_params.remove(QStringLiteral("__simple__"));
    if (!io_out || !io_in)
        return nullptr;

    const std::type_info& placeholder = typeid(void*);
    if (!simple) {
        cDfpNode* outNode = io_out->getNode();
        cDfpNode* inNode = io_in->getNode();
        // A replacement needs one declared placeholder on a graph node facing a port that is not
        // just declared; two declared ports are left as they are.
        if (io_out->isJustDeclared() && !io_in->isJustDeclared() && io_out->getTypeID() == placeholder && outNode
            && outNode->isGraph()) {
            // The declared placeholder becomes an export of the receiver's type.
            const QString name = io_out->getName();
            // The node gives up the old port before the new one of the same name is made on it.
            outNode->removePort(io_out);
            cOPortBase* made = io_in->makeExport(io_out, outNode, name);
            if (made) {
                // Whatever sources makeExport() entered are dropped before io_out is deleted, so
                // none of them can point at the freed port.
                made->getExportSources().clear();
                delete io_out;
                io_out = made;
            }
        } else if (!io_out->isJustDeclared() && io_in->isJustDeclared() && io_in->getTypeID() == placeholder
                   && inNode && inNode->isGraph()) {
            // The mirror case: a declared placeholder input becomes an import made by the sender.
            // The name is copied first because the port holding it is deleted.
            const QString name = io_in->getName();
            inNode->removePort(io_in);
            cIPortBase* made = io_out->makeExport(io_in, inNode, name);
            if (made) {
                made->getImportTargets().clear();
                delete io_in;
                io_in = made;
            }
        }
    }

    QString error;
    // Asked of the output, so it is a converter from the output's type to the input's that counts.
    if (!io_out->canConnect(io_in, error)) {
        cTracer::cerr << error;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return nullptr;
    }

    cDfpNode* outNode = io_out->getNode();
    cGraph* graph = outNode ? outNode->getGraph() : nullptr;
    cChannel* channel = graph ? graph->createChannel(io_out, io_in) : nullptr;
    if (channel)
        channel->setParams(io_params);

    // Exports declared before their inner port existed get that port now.
    QList<PendingExport>& pending = pendingExports();
    // The index advances only when a record stays. After a removal the next record has moved to
    // the same index and would otherwise be skipped.
    for (int i = 0; i < pending.size();) {
        PendingExport& record = pending[i];
        cGraph* exportGraph = record.graph.data();
        // Graph "Sub" with export "result" matches the output named "Sub.result". The QPointer
        // turns null once its graph is deleted, and such a record is passed over.
        if (!exportGraph || !outNode
            || exportGraph->getName() + QStringLiteral(".") + record.exportName != io_out->getPortName()) {
            ++i;
            continue;
        }
        // When the output sits on a graph, the station is looked up inside that graph, otherwise
        // in the graph that holds the output's node.
        cGraph* container = outNode->isGraph() ? static_cast<cGraph*>(outNode) : outNode->getGraph();
        cDfpNode* station = container ? container->findNode(record.stationPath) : nullptr;
        // The receiver makes the inner port. A missing station or a null result keeps the record
        // for a later connect().
        cOPortBase* made = station ? io_in->makeOutport(station, record.portName) : nullptr;
        if (!made) {
            ++i;
            continue;
        }
        station->ownPort(made);
        // Both directions are entered: LoopSearch finds feeders through the export sources, while
        // isConnectedTo() goes outward through the links.
        io_out->getExportSources().append(made);
        made->getOutwardLinks().append(io_out);
        emit exportGraph->linkCreated(exportGraph, made, io_out);
        // Resolved once: a later connect must not make a second port of that name.
        pending.removeAt(i);
    }
    return channel;
}

// Unhooks the port from its node, its links and its channels, but leaves the object itself to the
// caller.
void cPortBase::removePort()
{
    if (m_node)
        m_node->removePort(this);
    removeLink(nullptr);
    removeChannels();
}

bool cPortBase::isStationEnabled(const cPortBase* i_port)
{
    return i_port && i_port->m_node && i_port->m_node->isEnabled();
}

// Works once: a bound port refuses a second node or name and keeps the first. A null node or an
// empty name is refused without using up that one chance.
bool cPortBase::bind(cDfpNode* i_node, const QString& i_name)
{
    if (m_bound || !i_node || i_name.isEmpty())
        return false;
    m_name = i_name;
    m_bound = true;
    m_node = i_node;
    return true;
}

cBufferConverterBase* cPortBase::channelConverter(const cChannel* i_channel)
{
    return i_channel ? i_channel->getConverter() : nullptr;
}

// Cuts a border port off from the outside and then from i_inner. It deletes the port when no inner
// port is left, so it needs a port made with new, and the caller must not touch the port after the
// call.
void cPortBase::unlinkBorder(cPortBase* i_inner, QList<cPortBase*>& io_outerLinks, QList<cPortBase*>& io_innerPorts)
{
    // Each link leaves the list before its removeLink() runs, so a call that comes back here does
    // not meet it again.
    while (!io_outerLinks.isEmpty())
        io_outerLinks.takeFirst()->removeLink(this);
    // Without an inner port only the outer links are cut, and the port lives on.
    if (!i_inner)
        return;
    io_innerPorts.removeOne(i_inner);
    cGraph* graph = m_node && m_node->isGraph() ? static_cast<cGraph*>(m_node) : nullptr;
    if (graph)
        emit graph->linkRemoved(graph, i_inner, this);
    // Of two inner ports, the first to go leaves the border port standing and the second ends it.
    if (io_innerPorts.isEmpty()) {
        removeChannels();
        if (m_node)
            m_node->removePort(this);
        delete this;
    }
}

/*
 * Takes in buffers and stamps for a node's input and decides when a stamp may be announced.
 * resetActiveSenders follows channels, exports and borders to list and count the senders; the
 * merging of stamps relies on these counts, so they have to be rebuilt when connections or enabled
 * states change. With two or more senders, stamps wait per sender in m_pending until
 * findMasterStamp finds one that the waiting senders have all reached. m_pendingSenders must equal
 * the number of senders whose list is not empty.
 */
#include "flowcore/cIPortBase.h"
#include "flowcore/cIPortDelivery.h"

#include "flowcore/briefLock.h"
#include "flowcore/cBufferConverterBase.h"
#include "flowcore/cChannel.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "leaveNode.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObjTypedAccess.h"

#include <algorithm>
#include <functional>

cBufferConverterBase::~cBufferConverterBase()
{
}

const std::type_info& cBufferConverterBase::getTypeInfoSrc() const
{
    return m_typeConverter ? m_typeConverter->getTypeInfoSrc() : typeid(void);
}

cIPortBase::cIPortBase(cDfpNode* i_node, const QString& i_name) : cPortBase(QString())
{
    getParams()["resetPort"].setRefData(m_resetPort, cObj::ObjFlagNone);
    init(i_node, nullptr, i_name);
}

cIPortBase::~cIPortBase()
{
    cDfpNode* node = getNode();
    if (node && isLiveNode(node))
        leaveNode(node, this, node->inportsBegin(), node->inportsEnd());
    if (m_resetConnection)
        QObject::disconnect(m_resetConnection);
}

bool cIPortBase::isInport() const
{
    return true;
}

// Answers from the list that resetActiveSenders built, so a new channel shows only after the next
// rebuild.
bool cIPortBase::isConnected() const
{
    return !m_activeSenders.isEmpty();
}

void cIPortBase::removeLink(cPortBase*)
{
    // Removes every inward link, whichever port asked. Each link leaves the list before its own
    // removeLink runs, so the loop ends even if that call comes back to this port.
    while (!getInwardLinks().isEmpty())
        getInwardLinks().takeFirst()->removeLink(this);
    if (getChannels().isEmpty())
        emit disconnected();
}

cIPortBase::ReceiverList cIPortBase::getReceiver(const std::type_info&) const
{
    return ReceiverList();
}

void cIPortBase::init(cDfpNode* i_node, cPortGroupBase* i_group, const QString& i_name)
{
    // A port that cannot be bound is neither given its group nor added to the node.
    if (!bind(i_node, i_name))
        return;
    m_group = i_group;
    i_node->addInPort(this);
    // The port's own entry, as output ports take theirs: the "inports" map
    // as a whole holds port names, none of which a port declares.
    cMapObj own;
    const cObj* entry = i_node->getPortParams().getSubObject(QStringLiteral("inports/") + i_name);
    if (entry->isValid() && entry->isMap())
        own.merge(entry, ObjMergeDefault);
    setParams(own);
}

bool cIPortBase::receivesData() const
{
    return isStationEnabled(this) && isConnected();
}

// Counts the enabled senders that reach the port, looking through exports and imports instead of
// counting them. One channel from a plain port and one from an export with two sources inside give
// 3. io_async is only added to, so the caller starts it at 0.
unsigned int cIPortBase::countConnectedPorts(const cIPortBase* i_port, unsigned int& io_async)
{
    unsigned int count = 0;
    for (const cChannel* channel : i_port->getChannels())
        if (channel->getInport() == i_port && !channel->isBlocked())
            count += countConnectedPorts(channel->getOutport(), io_async);
    for (const cPortBase* link : i_port->getInwardLinks()) {
        if (link->isImport())
            count += countConnectedPorts(static_cast<const cIPortBase*>(link), io_async);
        else if (isStationEnabled(link))
            ++count;
    }
    return count;
}

unsigned int cIPortBase::countConnectedPorts(const cOPortBase* i_port, unsigned int& io_async)
{
    if (i_port->isExport()) {
        unsigned int count = 0;
        for (const cPortBase* source : i_port->getExportSources())
            if (source->isOutport())
                count += countConnectedPorts(static_cast<const cOPortBase*>(source), io_async);
        return count;
    }
    if (!isStationEnabled(i_port))
        return 0;
    // Only an enabled sender announces stamps; a disabled asynchronous one
    // counted here would let stamps pass before every sender announced them.
    if (i_port->isAsync())
        ++io_async;
    return 1;
}

void cIPortBase::resetActiveSenders()
{
    m_activeSenders.clear();
    m_asyncCount = 0;
    m_activeCount = countConnectedPorts(this, m_asyncCount);
    for (cChannel* channel : getChannels()) {
        if (channel->getInport() != this || channel->isBlocked())
            continue;
        cOPortBase* out = channel->getOutport();
        if (!out->isExport())
            m_activeSenders.append(out);
        else
            m_activeSenders.append(out->getSender(getTypeID()));
    }
    for (cPortBase* link : getInwardLinks()) {
        cIPortBase* border = static_cast<cIPortBase*>(link);
        // The border port is rebuilt first because its list is copied right after.
        border->resetActiveSenders();
        m_activeSenders.append(border->getActiveSenders());
    }
}

void cIPortBase::clearPendingStamps()
{
    std::lock_guard<std::mutex> lock(m_stampMutex);
    // The entries stay and only their stamps go, so the memory reserved per sender is used again.
    for (PendingSender& pending : m_pending)
        pending.stamps.clear();
    m_pendingSenders = 0;
}

// m_pending is kept sorted by sender address for the binary search; std::less gives a reliable
// order for unrelated pointers where a plain comparison does not. The returned reference holds
// only until the next sender is inserted.
cIPortBase::PendingSender& cIPortBase::pendingOf(const cOPortBase* i_sender)
{
    auto it = std::lower_bound(m_pending.begin(), m_pending.end(), i_sender,
                               [](const PendingSender& p, const cOPortBase* s) {
                                   return std::less<const cOPortBase*>()(p.sender, s);
                               });
    if (it != m_pending.end() && it->sender == i_sender)
        return *it;
    PendingSender fresh{i_sender, {}};
    fresh.stamps.reserve(8);
    return *m_pending.insert(it, std::move(fresh));
}

void cIPortBase::receiveStamp(const cBufferStamp& i_stamp, const cOPortBase* i_sender, bool i_async)
{
    passStamp(i_stamp, i_sender, [&](const cBufferStamp* i_passed) {
        if (i_passed && m_stampCallback)
            m_stampCallback(*i_passed, i_async);
    });
}

void cIPortBase::receiveFinish(cBufferSpan i_buffers, cBufferConverterBase* i_converter, bool i_audit,
                               const cBufferStamp& i_stamp, const cOPortBase* i_sender, bool i_async)
{
    // The buffers come before the stamp, whose callback may already want them. A port with a
    // direct callback gets no stamp from here.
    receiveBuffer(i_buffers, i_converter, i_audit);
    if (!hasDirectCallback())
        receiveStamp(i_stamp, i_sender, i_async);
}

// Returns true with the stamp to announce in o_passed, or false while senders are still awaited.
// It changes the lists that clearPendingStamps guards with m_stampMutex, so the caller must hold
// that lock.
bool cIPortBase::mergeStampLocked(const cBufferStamp& i_stamp, const cOPortBase* i_sender, cBufferStamp& o_passed)
{
    // With fewer than two senders there is nothing to wait for. The default stamp -1 passes at
    // once as well and leaves the waiting stamps untouched.
    if (m_activeCount < 2 || i_stamp.getStamp() == -1) {
        if (collectHistory())
            updateHistory(i_stamp.getStamp(), GraphHistoryEntry::ReceiveFinish);
        o_passed = i_stamp;
        return true;
    }

    PendingSender& pending = pendingOf(i_sender);
    std::vector<cBufferStamp>& stamps = pending.stamps;
    if (stamps.empty())
        ++m_pendingSenders;
    // Keeps each list sorted and free of duplicates, which findMasterStamp needs to take front as
    // the oldest and back as the newest; an equal stamp replaces the one waiting.
    auto at = std::lower_bound(stamps.begin(), stamps.end(), i_stamp);
    if (at != stamps.end() && *at == i_stamp)
        *at = i_stamp;
    else
        stamps.insert(at, i_stamp);

    // Asynchronous senders are not waited for: with 3 active senders, 1 of them asynchronous, the
    // search starts once 2 have stamps waiting.
    if (m_pendingSenders + m_asyncCount != m_activeCount)
        return false;
    bool found = false;
    o_passed = findMasterStamp(found);
    if (!found)
        return false;
    if (collectHistory())
        updateHistory(o_passed.getStamp(), GraphHistoryEntry::ReceiveFinish);
    return true;
}

// The master is the latest of the senders' oldest stamps, and each waiting sender must have a
// stamp at least as late. With A {10, 20} and B {20, 30} the master is 20: it is returned, A
// becomes empty and B keeps {30}. With A {10} and B {20} the master is 20 too, but A has not
// reached it, so nothing is found or removed.
cBufferStamp cIPortBase::findMasterStamp(bool& o_found)
{
    o_found = false;
    cBufferStamp candidate;
    qint64 master = -1;
    for (const PendingSender& pending : m_pending) {
        if (pending.stamps.empty())
            continue;
        const cBufferStamp& oldest = pending.stamps.front();
        if (oldest.getStamp() > master) {
            master = oldest.getStamp();
            candidate = oldest;
        }
    }
    unsigned int reached = 0;
    for (const PendingSender& pending : m_pending)
        if (!pending.stamps.empty() && pending.stamps.back().getStamp() >= master)
            ++reached;
    if (reached != m_pendingSenders)
        return cBufferStamp();

    o_found = true;
    for (PendingSender& pending : m_pending) {
        std::vector<cBufferStamp>& stamps = pending.stamps;
        if (stamps.empty())
            continue;
        // The upper bound lies behind a stamp equal to the master, so that one goes together with
        // the older ones, which can no longer be matched.
        auto end = std::upper_bound(stamps.begin(), stamps.end(), cBufferStamp(master),
                                    [](const cBufferStamp& a, const cBufferStamp& b) { return a < b; });
        stamps.erase(stamps.begin(), end);
        if (stamps.empty())
            --m_pendingSenders;
    }
    return candidate;
}

void cIPortBase::initResetPorts()
{
    cObj* parameter = getParams().getSubObject(QStringLiteral("resetPort"));
    if (parameter->isValid())
        parameter->setFlag(cObj::ObjFlagActive, true);
    // The old connection goes first, so repeated calls leave at most one, and none when the reset
    // port is unset or cannot be found.
    if (m_resetConnection)
        QObject::disconnect(m_resetConnection);
    m_resetConnection = QMetaObject::Connection();
    if (!hasResetPort() || !m_group)
        return;

    // "camera.out" is split into station "camera" and port "out"; without a dot the port name is
    // empty.
    const QString stationName = m_resetPort.section(QLatin1Char('.'), 0, 0);
    const QString portName = m_resetPort.section(QLatin1Char('.'), 1, 1);
    cProject* project = getNode() ? getNode()->getProject() : cProjectManager::instance().getBuildProject();
    cDfpNode* station = project ? project->findNode(stationName) : nullptr;
    cOPortBase* out = station ? station->getOutport(portName) : nullptr;
    if (!out)
        return;
    // The direct connection runs disableDropping in the thread that emits aboutToFinish, before
    // the emit returns, so the sender continues only after the group has been told.
    m_resetConnection = QObject::connect(out, &cOPortBase::aboutToFinish, m_group, &cPortGroupBase::disableDropping,
                                         Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
}

void cIPortBase::updateHistory(qint64 i_stamp, GraphHistoryEntry::HistoryEntryType i_type)
{
    recordHistory(i_type, i_stamp, -1);
}

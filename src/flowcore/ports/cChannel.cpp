/*
 * Joins one out port to one in port and clears up what is under way between them. The constructor
 * registers the channel at both ports and adds a converter if their buffer types differ. Disabling
 * or deleting the channel makes the port groups behind the in port forget the buffers of the
 * senders behind the out port, across exports and imports. Both ports are used up to the end of
 * the destructor, so they must outlive the channel.
 */
#include "flowcore/cChannel.h"

#include "flowcore/cBufferConverterBase.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObjTypedAccess.h"

#include <QMetaType>

cChannel::cChannel(cGraph* i_graph, cOPortBase* i_out, cIPortBase* i_in)
    : m_out(i_out), m_in(i_in), m_graph(i_graph)
{
    static const int metaType = qRegisterMetaType<cChannel*>("cChannel *");
    Q_UNUSED(metaType);

    if (m_out->getTypeID() != m_in->getTypeID())
        m_converter = m_in->makeBufferConverter(m_out->getTypeID());
    // Both ports list the channel before either hears hasConnected, so whatever reacts to that
    // call finds it at both ends.
    m_out->addChannel(this);
    m_in->addChannel(this);
    m_out->hasConnected();
    m_in->hasConnected();
    m_params["force"].setRefData(m_force, cObj::ObjFlagNone);
    m_defaultParams = m_params;
}

cChannel::~cChannel()
{
    // Must come before the converter is deleted, because groups may still hold buffers from its
    // pool.
    dropBuffersInFlight();
    delete m_converter;
    m_converter = nullptr;
    emit m_out->disconnected();
    emit m_in->disconnected();
    emit channelDeleted(this);
}

void cChannel::setParams(const cMapObj& i_params)
{
    if (i_params.getSubObject(QStringLiteral("force"))->isValid()) {
        bool force = false;
        i_params.getValue<bool>(force, QStringLiteral("force"));
        m_force = force;
    }
    // Only false has an effect: parameters can switch a channel off but not on again.
    if (i_params.getSubObject(QStringLiteral("enabled"))->isValid()) {
        bool enabled = true;
        if (i_params.getValue<bool>(enabled, QStringLiteral("enabled")) && !enabled)
            setEnabled(false);
    }
    if (i_params.getSubObject(QStringLiteral("volatile"))->isValid()) {
        bool isVolatile = false;
        i_params.getValue<bool>(isVolatile, QStringLiteral("volatile"));
        m_volatile = isVolatile;
    }
}

bool cChannel::isBlocked() const
{
    return !m_enabled || !cPortBase::isStationEnabled(m_out) || !cPortBase::isStationEnabled(m_in)
        || !m_out->isEnabled() || !m_in->isEnabled();
}

QString cChannel::getSymbolicName() const
{
    if (!m_out || !m_in)
        return QString();
    return m_out->getPortName() + QStringLiteral("->") + m_in->getPortName();
}

// The graph goes first, since its removeChannel still reads the channel's ports. The channel must
// have been made with new, and nobody may use it after this call.
void cChannel::removeFromGraphAndDelete()
{
    if (m_graph)
        m_graph->removeChannel(this);
    delete this;
}

void cChannel::setEnabled(bool i_on)
{
    // m_enabled changes last, so a slot called directly by enableToggled still sees the old state
    // and has to go by the argument.
    if (i_on != m_enabled) {
        emit enableToggled(i_on);
        dropBuffersInFlight();
    }
    m_enabled = i_on;
}

namespace {

// The ports whose buffers travel over a channel from this port: an export
// stands for the ports inside that feed it.
void collectSenders(cOPortBase* i_out, QList<cOPortBase*>& io_senders)
{
    // The check lists a port reached through two exports once, and also ends the recursion should
    // links form a circle.
    if (!i_out || io_senders.contains(i_out))
        return;
    io_senders.append(i_out);
    for (cPortBase* source : i_out->getExportSources())
        if (source->isOutport())
            collectSenders(static_cast<cOPortBase*>(source), io_senders);
}

// The groups a channel into this port feeds: an import feeds the groups of
// the ports behind it.
void collectGroups(cIPortBase* i_in, QList<cIPortBase*>& io_seen, QList<cPortGroupBase*>& io_groups)
{
    if (!i_in || io_seen.contains(i_in))
        return;
    io_seen.append(i_in);
    cPortGroupBase* group = i_in->getPortGroup();
    if (group && !io_groups.contains(group))
        io_groups.append(group);
    for (cPortBase* target : i_in->getImportTargets())
        if (target->isInport())
            collectGroups(static_cast<cIPortBase*>(target), io_seen, io_groups);
}

} // namespace

void cChannel::dropBuffersInFlight()
{
    QList<cPortGroupBase*> groups;
    QList<cIPortBase*> seen;
    collectGroups(m_in, seen, groups);
    if (groups.isEmpty())
        return;
    QList<cOPortBase*> senders;
    collectSenders(m_out, senders);
    // Converted buffers belong to the converter's pool, which goes with the
    // channel: no group may keep any of them.
    if (m_converter && m_converter->getPoolPort())
        senders.append(m_converter->getPoolPort());
    for (cPortGroupBase* group : groups)
        for (cOPortBase* sender : senders)
            group->clearSender(sender);
    m_out->releaseOutBuffers();
}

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
    m_out->addChannel(this);
    m_in->addChannel(this);
    m_out->hasConnected();
    m_in->hasConnected();
    m_params["force"].setRefData(m_force, cObj::ObjFlagNone);
    m_defaultParams = m_params;
}

cChannel::~cChannel()
{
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

void cChannel::removeFromGraphAndDelete()
{
    if (m_graph)
        m_graph->removeChannel(this);
    delete this;
}

void cChannel::setEnabled(bool i_on)
{
    if (i_on != m_enabled) {
        emit enableToggled(i_on);
        dropBuffersInFlight();
    }
    m_enabled = i_on;
}

void cChannel::dropBuffersInFlight()
{
    cPortGroupBase* group = m_in ? m_in->getPortGroup() : nullptr;
    if (!group)
        return;
    group->clearSender(m_out);
    // Converted buffers belong to the converter's pool, which goes with the
    // channel: the group must not keep any of them.
    if (m_converter && m_converter->getPoolPort())
        group->clearSender(m_converter->getPoolPort());
    m_out->releaseOutBuffers();
}

/*
 * Holds the part of a buffer that does not depend on its data type: it prints stamps in seconds,
 * passes release requests on to the out port it was created with, and writes audit lines to their
 * own tracer channel.
 */
#include "flowcore/cBuffer.h"

#include "flowcore/cOPortBase.h"
#include "flowcore/cPortBase.h"

#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include <QTextStream>

QTextStream& operator<<(QTextStream& stream, const cBufferStamp& stamp)
{
    // Stamps count nanoseconds, so 1500000000 prints as 1.5; -1 is the default stamp and stands
    // for no time.
    if (stamp.getStamp() == -1)
        stream << "Default";
    else
        stream << double(stamp.getStamp()) * 1e-9;
    return stream;
}

cBuffer::cBuffer(cOPortBase* i_parent) : m_parent(i_parent)
{
}

cBuffer::~cBuffer()
{
}

const std::type_info& cBuffer::getTypeID() const
{
    return typeid(void);
}

void cBuffer::releaseAndUnrefBufferAtPort()
{
    m_parent->releaseAndUnrefBuffer(this);
}

void cBuffer::audit(cPortBase* i_port, const cBufferStamp& i_stamp, const QString& i_text) const
{
    const QString line = QStringLiteral("(") + QString::number(double(i_stamp.getStamp()) * 1e-9, 'g', 6)
                       + QStringLiteral("s): ") + i_port->getPortPath() + QStringLiteral(": ") + i_text;
    cTracer& channel = cTracerManager::instance().getTracer(QStringLiteral("Orvellane/DataFlow/Audit"));
    channel << line;
    channel.endMessage(__FILE__, __LINE__);
}

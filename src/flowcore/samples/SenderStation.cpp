#include "samples/SenderStation.h"

#include <QRandomGenerator>

SenderStation::SenderStation()
    : cDataSourceStation(QString())
{
}

SenderStation::~SenderStation() = default;

bool SenderStation::createData()
{
    const cBufferStamp stamp(getCycleCounter(), 0);
    const unsigned int count = QRandomGenerator::global()->bounded(100u);
    // send() waits for a free buffer and skips the value when none comes.
    for (unsigned int i = 0; i < count; ++i)
        m_data.send(double(i), stamp);
    m_data.sendFinish(stamp);
    m_size.send(count, stamp);
    m_size.sendFinish(stamp);
    return true;
}

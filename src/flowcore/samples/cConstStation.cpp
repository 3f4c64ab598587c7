/*
 * Sends the parameter "val" once per createData() call, stamped with the cycle counter, and then
 * finishes that stamp.
 */
#include "samples/cConstStation.h"

cConstStation::cConstStation()
    : cDataSourceStation(QString())
{
    getParams()[QStringLiteral("val")].setRefData(m_value, cObj::ObjFlagNone);
    setDataRate(10.0);
}

cConstStation::~cConstStation() = default;

bool cConstStation::createData()
{
    const cBufferStamp stamp(getCycleCounter(), 0);
    m_out.send(m_value, stamp);
    m_out.sendFinish(stamp);
    return true;
}

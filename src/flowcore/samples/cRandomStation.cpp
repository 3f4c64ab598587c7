/*
 * Sends one random number between "min" and "max" per createData() call, under the cycle counter's
 * stamp.
 */
#include "samples/cRandomStation.h"

#include "basecore/cMathOP.h"

#include <QDateTime>

#include <cstdlib>

cRandomStation::cRandomStation()
    : cDataSourceStation(QString())
{
    getParams()[QStringLiteral("min")].setRefData(m_min, cObj::ObjFlagNone);
    getParams()[QStringLiteral("max")].setRefData(m_max, cObj::ObjFlagNone);
    setDataRate(10.0);
    // Reseeds std::rand() for the whole process, with a seed that changes once a second.
    std::srand(unsigned(QDateTime::currentSecsSinceEpoch()));
}

cRandomStation::~cRandomStation() = default;

bool cRandomStation::createData()
{
    const cBufferStamp stamp(getCycleCounter(), 0);
    m_out.send(cMathOP::cStatistic::randInRange(m_min, m_max), stamp);
    m_out.sendFinish(stamp);
    return true;
}

/*
 * One functor call yields both block images, which go out with the same stamp.
 */
#include "cBlockMinMaxStation.h"

cBlockMinMaxStation::cBlockMinMaxStation()
    : cFunctorStationT(QString()),
      m_group(this, &cBlockMinMaxStation::process, "img"),
      m_localMin(this, QStringLiteral("localMin"), 5),
      m_localMax(this, QStringLiteral("localMax"), 5)
{
    m_functor.initSupportedTypes(m_group.getPort<0>());
}

cBlockMinMaxStation::~cBlockMinMaxStation() = default;

void cBlockMinMaxStation::process()
{
    // If just one output is wanted, the call still computes both.
    if (!m_localMin.requestsData() && !m_localMax.requestsData())
        return;
    cImg minimum, maximum;
    // The functor's signature asks for these, but the station has no output for them and drops
    // them.
    QVariant globalMin, globalMax;
    m_functor(m_group.getValue<0>(), &minimum, &maximum, globalMin, globalMax);
    m_localMin.send(minimum, m_group.getStamp());
    m_localMax.send(maximum, m_group.getStamp());
}

/*
 * Turns one image into two integral images in a single functor call, and skips that call when
 * neither output takes data.
 */
#include "cSqrIntegralStation.h"

cSqrIntegralStation::cSqrIntegralStation()
    : cFunctorStationT(QString()),
      m_group(this, &cSqrIntegralStation::process, "img"),
      m_integral(this, QStringLiteral("integral"), 5),
      m_sqrIntegral(this, QStringLiteral("sqrIntegral"), 5)
{
    m_functor.initSupportedTypes(m_group.getPort<0>());
}

cSqrIntegralStation::~cSqrIntegralStation() = default;

// The buffer argument stays unnamed because image and stamp are both read through the group.
void cSqrIntegralStation::process(cBufferT<cImg>*)
{
    if (!m_integral.requestsData() && !m_sqrIntegral.requestsData())
        return;
    cImg integral, sqrIntegral;
    // The invalid image of an empty queue is the functor's to report.
    m_functor(m_group.getValue<0>(), integral, sqrIntegral);
    m_integral.send(integral, m_group.getStamp());
    m_sqrIntegral.send(sqrIntegral, m_group.getStamp());
}

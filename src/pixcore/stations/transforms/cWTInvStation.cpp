/*
 * Rebuilds one image from four sub-bands that arrive through one port group.
 */
#include "cWTInvStation.h"

#include "flowcore/cPortGroup_impl.h"

cWTInvStation::cWTInvStation()
    : cFunctorStationT(QString()),
      m_group(this, &cWTInvStation::process, "approxDst", "detailXDst", "detailYDst", "detailXYDst"),
      m_result(this, QStringLiteral("result"), 5)
{
    // Only the "approxDst" port is passed to the functor here.
    m_functor.initSupportedTypes(m_group.getPort<0>());
}

cWTInvStation::~cWTInvStation() = default;

void cWTInvStation::process()
{
    if (!m_result.requestsData())
        return;
    // The argument order follows the port order given in the constructor, so change both together.
    m_result.send(m_functor(m_group.getValue<0>(), m_group.getValue<1>(), m_group.getValue<2>(), m_group.getValue<3>()),
                  m_group.getStamp());
}

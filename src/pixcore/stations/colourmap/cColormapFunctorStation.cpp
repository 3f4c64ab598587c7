/*
 * Colours each requested image, reading the optional count afresh in every run instead of storing
 * it in the functor.
 */
#include "cColormapFunctorStation.h"

#include "../optionalInput.h"

#include "flowcore/cPortGroup_impl.h"

cColormapFunctorStation::cColormapFunctorStation()
    : cFunctorStationT(QString()),
      m_group(this, &cColormapFunctorStation::process, "img", optionalInput("usedColors")),
      m_out(this, QStringLiteral("img"), 5)
{
    m_functor.initSupportedTypes(m_group.getPort<0>());
}

cColormapFunctorStation::~cColormapFunctorStation() = default;

void cColormapFunctorStation::process()
{
    if (!m_out.requestsData())
        return;
    const cImg& input = m_group.getValue<0>();
    // The buffer is tested first because "usedColors" is optional; without one the count is 0.
    const int count = m_group.getBuffer<1>() ? m_group.getValue<1>() : 0;
    // The test comes before the cast, since -1 cast to a 32-bit unsigned would become 4294967295.
    pixcoreFrame::sendMadeFrom(m_out, m_group.getStamp(), input,
                               [&] { return m_functor(input, count > 0 ? unsigned(count) : 0u); });
}

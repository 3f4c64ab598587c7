/*
 * Applies the functor to each requested image, using a port group of its own in place of the
 * base's ports.
 */
#include "cColorTwistStation.h"

#include "../optionalInput.h"

#include "flowcore/cPortGroup_impl.h"

cColorTwistStation::cColorTwistStation()
    : cFunctorStationT(QString()),
      m_group(this, &cColorTwistStation::process, "img", optionalInput("twist")),
      m_out(this, QStringLiteral("img"), 5)
{
    // Port 0 is "img"; the group has to exist before the functor can set up its types.
    m_functor.initSupportedTypes(m_group.getPort<0>());
}

cColorTwistStation::~cColorTwistStation() = default;

void cColorTwistStation::process()
{
    // Comes first, so a run without a taker neither makes an image nor touches the functor's
    // matrix.
    if (!m_out.requestsData())
        return;
    const cImg& input = m_group.getValue<0>();
    // A received matrix stays, right or wrong, until the next one.
    if (m_group.getPort<1>().receivesData())
        m_functor.twist = m_group.getValue<1>();
    pixcoreFrame::sendMadeFrom(m_out, m_group.getStamp(), input, [&] { return m_functor(input); });
}

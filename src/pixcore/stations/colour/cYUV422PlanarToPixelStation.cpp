/*
 * Gathers the planes in its own port group and has sendMade call the functor for the packed frame.
 */
#include "cYUV422PlanarToPixelStation.h"

#include "flowcore/cPortGroup_impl.h"

cYUV422PlanarToPixelStation::cYUV422PlanarToPixelStation()
    : cFunctorStationT(QString()),
      m_group(this, &cYUV422PlanarToPixelStation::process, "Y", "U", "V"),
      m_out(this, QStringLiteral("YUV422"), 5)
{
}

cYUV422PlanarToPixelStation::~cYUV422PlanarToPixelStation() = default;

void cYUV422PlanarToPixelStation::process()
{
    // Indices 0, 1 and 2 follow the port names "Y", "U" and "V".
    pixcoreFrame::sendMade(m_out, m_group.getStamp(), [this] {
        return m_functor(m_group.getValue<0>(), m_group.getValue<1>(), m_group.getValue<2>());
    });
}

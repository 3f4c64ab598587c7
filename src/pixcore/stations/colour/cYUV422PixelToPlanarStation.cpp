#include "cYUV422PixelToPlanarStation.h"

cYUV422PixelToPlanarStation::cYUV422PixelToPlanarStation()
    : cFunctorStationT(QString()),
      m_group(this, &cYUV422PixelToPlanarStation::process, "img"),
      m_y(this, QStringLiteral("Y"), 5),
      m_u(this, QStringLiteral("U"), 5),
      m_v(this, QStringLiteral("V"), 5)
{
}

cYUV422PixelToPlanarStation::~cYUV422PixelToPlanarStation() = default;

void cYUV422PixelToPlanarStation::process(cBufferT<cImg>* i_buffer)
{
    // Each plane's buffer lets go of its last plane before the new ones are
    // made, so that they reuse those pixels.
    pixcoreFrame::cEmptiedBuffer y(m_y), u(m_u), v(m_v);
    if (!y || !u || !v)
        return;
    cImg yPlane, uPlane, vPlane;
    m_functor(i_buffer->getValue(), yPlane, uPlane, vPlane);
    const cBufferStamp stamp = i_buffer->getStamp();
    y.send(yPlane, stamp);
    u.send(uPlane, stamp);
    v.send(vPlane, stamp);
}

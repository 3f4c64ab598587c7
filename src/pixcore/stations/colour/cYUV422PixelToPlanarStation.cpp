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
    cImg y, u, v;
    m_functor(i_buffer->getValue(), y, u, v);
    m_y.send(y, i_buffer->getStamp());
    m_u.send(u, i_buffer->getStamp());
    m_v.send(v, i_buffer->getStamp());
}

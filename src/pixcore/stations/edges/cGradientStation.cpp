/*
 * Computes up to four gradient images per input, asking the functor just for those whose ports
 * have a taker.
 */
#include "cGradientStation.h"

cGradientStation::cGradientStation()
    : cFunctorStationT(QString()),
      m_group(this, &cGradientStation::process, "img"),
      m_dx(this, QStringLiteral("dx"), 5),
      m_dy(this, QStringLiteral("dy"), 5),
      m_magnitude(this, QStringLiteral("magnitude"), 5),
      m_angle(this, QStringLiteral("angle"), 5)
{
    m_functor.initSupportedTypes(m_group.getPort<0>());
}

cGradientStation::~cGradientStation() = default;

void cGradientStation::process(cBufferT<cImg>* i_buffer)
{
    // This order must match the functor's output arguments, as ports, images and wanted share one
    // index.
    cOPort<cImg>* ports[] = {&m_dx, &m_dy, &m_magnitude, &m_angle};
    cImg images[4];
    // A null entry tells the functor to skip that output: with dx and angle taken, entries 0 and 3
    // are set.
    cImg* wanted[4] = {};
    bool any = false;
    for (int i = 0; i < 4; ++i)
        if (ports[i]->requestsData()) {
            wanted[i] = &images[i];
            any = true;
        }
    if (!any)
        return;
    // An invalid input goes to the functor, which reports it.
    const cImg& input = i_buffer->getValue();
    m_functor(input, wanted[0], wanted[1], wanted[2], wanted[3]);
    // Outputs that were not requested stay invalid and are not sent.
    for (int i = 0; i < 4; ++i)
        if (images[i].isValid()) {
            images[i].copyImgAttr(input);
            ports[i]->send(images[i], i_buffer->getStamp());
        }
}

/*
 * Picks between the masked and the unmasked form of the functor for each group of inputs.
 */
#include "cImgNormStation.h"

#include "optionalInput.h"

cImgNormStation::cImgNormStation()
    : cFunctorStationT(cIPortSpec("img"), optionalInput("mask"), QStringLiteral("norm"), QString())
{
}

cImgNormStation::~cImgNormStation() = default;

void cImgNormStation::process()
{
    if (!m_out.requestsData())
        return;
    const cImg& mask = m_group.getValue<1>();
    // An invalid mask image, as well as an absent one, leads to the norm of the whole image.
    const double norm = mask.isValid() ? m_functor(m_group.getValue<0>(), mask) : m_functor(m_group.getValue<0>());
    m_out.send(norm, m_group.getStamp());
}

/*
 * Copies an image region, through a mask when a valid one is there.
 */
#include "cImgCopyStation.h"

namespace {

cIPortSpec optional(const char* i_name)
{
    cIPortSpec spec(i_name);
    spec.required = false;
    return spec;
}

} // namespace

cImgCopyStation::cImgCopyStation()
    : cFunctorStationT(QStringLiteral("img"), optional("mask"), QStringLiteral("img"), QString())
{
}

cImgCopyStation::~cImgCopyStation() = default;

void cImgCopyStation::process()
{
    // Nobody takes the output, so no copy is made.
    if (!m_out.requestsData())
        return;
    pixcoreFrame::sendMade(m_out, m_group.getStamp(), [this] {
        // The mask is optional: an invalid one selects the functor's form without a mask.
        const cImg& mask = m_group.getValue<1>();
        return mask.isValid() ? m_functor(m_group.getValue<0>(), mask) : m_functor(m_group.getValue<0>());
    });
}

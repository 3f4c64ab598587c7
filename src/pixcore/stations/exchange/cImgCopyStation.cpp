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
    if (!m_out.requestsData())
        return;
    const cImg& mask = m_group.getValue<1>();
    cImg result = mask.isValid() ? m_functor(m_group.getValue<0>(), mask) : m_functor(m_group.getValue<0>());
    if (result.isValid())
        m_out.send(result, m_group.getStamp());
}

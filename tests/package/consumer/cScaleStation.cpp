/*
 * Registers the factor member as a parameter and sends each scaled value under its input's stamp.
 */
#include "cScaleStation.h"

#include "basecore/cMapObj.h"

cScaleStation::cScaleStation()
{
    getParams()[QStringLiteral("factor")].setRefData(m_factor, cObj::ObjFlagNone);
}

void cScaleStation::process(cBufferT<double>* i_buffer)
{
    m_out.send(i_buffer->getValue() * m_factor, i_buffer->getStamp());
}

/*
 * Raises each input to the exponent and sends the result under the input's own stamp.
 */
#include "samples/cPowStation.h"

#include <cmath>

cPowStation::cPowStation()
{
    getParams()[QStringLiteral("exponent")].setRefData(m_exponent, cObj::ObjFlagNone);
}

cPowStation::~cPowStation() = default;

void cPowStation::process(cBufferT<double>* i_buffer)
{
    m_out.send(std::pow(i_buffer->getValue(), m_exponent), i_buffer->getStamp());
}

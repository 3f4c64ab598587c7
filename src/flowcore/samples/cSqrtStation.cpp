/*
 * Answers each received value with its square root under the same stamp; a negative input gives
 * NaN.
 */
#include "samples/cSqrtStation.h"

#include <cmath>

cSqrtStation::cSqrtStation() = default;
cSqrtStation::~cSqrtStation() = default;

void cSqrtStation::process(cBufferT<double>* i_buffer)
{
    m_out.send(std::sqrt(i_buffer->getValue()), i_buffer->getStamp());
}

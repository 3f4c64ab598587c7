/*
 * Leaves the run to the base's processCopying, giving it the functor's constant to work with.
 */
#include "cSubtractConstantFromImageStation.h"

cSubtractConstantFromImageStation::cSubtractConstantFromImageStation() = default;

cSubtractConstantFromImageStation::~cSubtractConstantFromImageStation() = default;

void cSubtractConstantFromImageStation::process()
{
    processCopying(m_functor.constant);
}

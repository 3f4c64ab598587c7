/*
 * Adds the functor's constant in place; without a requesting output nothing happens.
 */
#include "cAddConstantToImageStation.h"

cAddConstantToImageStation::cAddConstantToImageStation() = default;

cAddConstantToImageStation::~cAddConstantToImageStation() = default;

void cAddConstantToImageStation::process()
{
    processInPlace(m_functor.constant);
}

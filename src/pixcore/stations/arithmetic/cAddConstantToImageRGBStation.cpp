/*
 * Adds the functor's colour in place; a "value" buffer replaces that colour first.
 */
#include "cAddConstantToImageRGBStation.h"

cAddConstantToImageRGBStation::cAddConstantToImageRGBStation() = default;

cAddConstantToImageRGBStation::~cAddConstantToImageRGBStation() = default;

void cAddConstantToImageRGBStation::process()
{
    processInPlace(m_functor.constant);
}

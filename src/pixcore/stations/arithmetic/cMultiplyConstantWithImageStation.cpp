/*
 * Each run passes the functor's constant to the base's processCopying, which is shared with
 * similar stations.
 */
#include "cMultiplyConstantWithImageStation.h"

cMultiplyConstantWithImageStation::cMultiplyConstantWithImageStation() = default;

cMultiplyConstantWithImageStation::~cMultiplyConstantWithImageStation() = default;

void cMultiplyConstantWithImageStation::process()
{
    processCopying(m_functor.constant);
}

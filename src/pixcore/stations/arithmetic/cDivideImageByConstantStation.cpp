/*
 * Each run hands the functor's own constant to processCopying, the routine inherited from the
 * base.
 */
#include "cDivideImageByConstantStation.h"

cDivideImageByConstantStation::cDivideImageByConstantStation() = default;

cDivideImageByConstantStation::~cDivideImageByConstantStation() = default;

void cDivideImageByConstantStation::process()
{
    processCopying(m_functor.constant);
}

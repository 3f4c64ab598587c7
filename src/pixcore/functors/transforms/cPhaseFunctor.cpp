/*
 * Gives the phase of each complex pixel through partOf, in radians, so 0 + 1i gives about 1.571.
 */
#include "pixcore/cPhaseFunctor.h"

#include "complexParts.h"

cPhaseFunctor::cPhaseFunctor()
{
    addSupportedInput(cImgType::Complex, 2);
}

cPhaseFunctor::~cPhaseFunctor() = default;

cImg cPhaseFunctor::operator()(const cImg& input) const
{
    return complexParts::partOf(*this, input, ippiPhase_32fc32f_C1R, "cPhaseFunctor::operator ()");
}

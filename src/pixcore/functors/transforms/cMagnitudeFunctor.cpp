/*
 * Gives the magnitude of each complex pixel through partOf, the square root of re² + im², so 3 +
 * 4i gives 5.
 */
#include "pixcore/cMagnitudeFunctor.h"

#include "complexParts.h"

cMagnitudeFunctor::cMagnitudeFunctor()
{
    addSupportedInput(cImgType::Complex, 2);
}

cMagnitudeFunctor::~cMagnitudeFunctor() = default;

cImg cMagnitudeFunctor::operator()(const cImg& input) const
{
    return complexParts::partOf(*this, input, ippiMagnitude_32fc32f_C1R, "cMagnitudeFunctor::operator ()");
}

/*
 * Extracts the saturation of a 24- or 32-bit colour image, which is channel 1 of the HSV form that
 * hsvChannel works with.
 */
#include "pixcore/cExtractSaturationFunctor.h"

#include "exchangeSupport.h"

cExtractSaturationFunctor::cExtractSaturationFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cExtractSaturationFunctor::~cExtractSaturationFunctor() = default;

cImg cExtractSaturationFunctor::operator()(const cImg& input)
{
    return exchange::hsvChannel(*this, hsv, input, 1, "cExtractSaturationFunctor::operator ()");
}

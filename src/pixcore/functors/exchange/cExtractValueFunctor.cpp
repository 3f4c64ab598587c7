/*
 * Extracts the value (brightness) channel of a 24- or 32-bit colour image through hsvChannel, as
 * channel 2 of HSV.
 */
#include "pixcore/cExtractValueFunctor.h"

#include "exchangeSupport.h"

cExtractValueFunctor::cExtractValueFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cExtractValueFunctor::~cExtractValueFunctor() = default;

cImg cExtractValueFunctor::operator()(const cImg& input)
{
    return exchange::hsvChannel(*this, hsv, input, 2, "cExtractValueFunctor::operator ()");
}

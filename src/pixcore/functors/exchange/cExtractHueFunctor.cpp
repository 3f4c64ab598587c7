/*
 * Extracts the hue of a 24- or 32-bit colour image by asking the shared hsvChannel helper for
 * channel 0.
 */
#include "pixcore/cExtractHueFunctor.h"

#include "exchangeSupport.h"

cExtractHueFunctor::cExtractHueFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cExtractHueFunctor::~cExtractHueFunctor() = default;

cImg cExtractHueFunctor::operator()(const cImg& input)
{
    return exchange::hsvChannel(*this, hsv, input, 0, "cExtractHueFunctor::operator ()");
}

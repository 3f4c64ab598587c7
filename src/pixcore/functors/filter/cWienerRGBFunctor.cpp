/*
 * Adapts the colour Wiener filter: the call gathers one noise level per channel and leaves the
 * rest to wienerFilter::apply.
 */
#include "pixcore/cWienerRGBFunctor.h"

#include "pixcore/cImg.h"

#include "wienerFilter.h"

cWienerRGBFunctor::cWienerRGBFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cWienerRGBFunctor::~cWienerRGBFunctor() = default;

void cWienerRGBFunctor::refreshParams(cObj* params)
{
    filterSupport::bindValue(params, maskSize, QStringLiteral("maskSize"));
    filterSupport::bindValue(params, anchor, QStringLiteral("anchor"));
    filterSupport::bindValue(params, noiseRed, QStringLiteral("noiseRed"));
    filterSupport::bindValue(params, noiseGreen, QStringLiteral("noiseGreen"));
    filterSupport::bindValue(params, noiseBlue, QStringLiteral("noiseBlue"));
}

cImg cWienerRGBFunctor::operator()(const cImg& input)
{
    // The fourth channel of RGB32 is filtered with level 0.
    Ipp32f levels[4] = {noiseRed, noiseGreen, noiseBlue, 0.0f};
    // For RGB24 apply picks the three-channel primitive, so the fourth level matters for RGB32
    // only. The levels are a local copy and the members stay unchanged.
    return wienerFilter::apply(*this, input, maskSize, anchor, levels, workBuffer, "cWienerRGBFunctor::operator ()");
}

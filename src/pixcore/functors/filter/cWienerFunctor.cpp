/*
 * Adapts the one-channel Wiener filter: the call passes mask, anchor and a single noise level to
 * wienerFilter::apply.
 */
#include "pixcore/cWienerFunctor.h"

#include "pixcore/cImg.h"

#include "wienerFilter.h"

cWienerFunctor::cWienerFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cWienerFunctor::~cWienerFunctor() = default;

void cWienerFunctor::refreshParams(cObj* params)
{
    filterSupport::bindValue(params, maskSize, QStringLiteral("maskSize"));
    filterSupport::bindValue(params, anchor, QStringLiteral("anchor"));
    filterSupport::bindValue(params, noise, QStringLiteral("noise"));
}

cImg cWienerFunctor::operator()(const cImg& input)
{
    // apply takes a writable pointer, so it gets a local copy and the noise member keeps its
    // value.
    Ipp32f levels[1] = {noise};
    return wienerFilter::apply(*this, input, maskSize, anchor, levels, workBuffer, "cWienerFunctor::operator ()");
}

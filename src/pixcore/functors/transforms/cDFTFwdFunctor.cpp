/*
 * Checks a one-channel Float32 image, turns the normHint text into a flag and passes both to the
 * forward DFT with the functor's own buffers.
 */
#include "pixcore/cDFTFwdFunctor.h"

#include "fourier.h"

#include "../threshold/enumParameter.h"

cDFTFwdFunctor::cDFTFwdFunctor()
{
    addSupportedInput(cImgType::Float32, 1);
}

cDFTFwdFunctor::~cDFTFwdFunctor() = default;

void cDFTFwdFunctor::refreshParams(cObj* params)
{
    // params must not be null, as addEnumParameter calls through it at once.
    addEnumParameter<cDFTFwdFunctor>(params, normHint, QStringLiteral("normHint"), QStringLiteral("ENormHint"));
}

cImg cDFTFwdFunctor::operator()(const cImg& input)
{
    functorChecks::checkImage(*this, input, "cDFTFwdFunctor::operator ()");
    const int flag = enumKeyToValue<cDFTFwdFunctor>(normHint, QStringLiteral("ENormHint"), -1);
    return fourier::dftForward(input, flag, {workBuffer, initBuffer, packed});
}

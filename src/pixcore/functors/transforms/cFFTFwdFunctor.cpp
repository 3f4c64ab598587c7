/*
 * Checks a one-channel Float32 image, turns the normHint text into a flag and passes both to the
 * forward FFT with the functor's own buffers.
 */
#include "pixcore/cFFTFwdFunctor.h"

#include "fourier.h"

#include "../threshold/enumParameter.h"

cFFTFwdFunctor::cFFTFwdFunctor()
{
    addSupportedInput(cImgType::Float32, 1);
}

cFFTFwdFunctor::~cFFTFwdFunctor() = default;

void cFFTFwdFunctor::refreshParams(cObj* params)
{
    // A null params is not allowed: addEnumParameter calls its methods directly.
    addEnumParameter<cFFTFwdFunctor>(params, normHint, QStringLiteral("normHint"), QStringLiteral("ENormHint"));
}

cImg cFFTFwdFunctor::operator()(const cImg& input)
{
    functorChecks::checkImage(*this, input, "cFFTFwdFunctor::operator ()");
    const int flag = enumKeyToValue<cFFTFwdFunctor>(normHint, QStringLiteral("ENormHint"), -1);
    return fourier::fftForward(input, flag, {workBuffer, initBuffer, packed});
}

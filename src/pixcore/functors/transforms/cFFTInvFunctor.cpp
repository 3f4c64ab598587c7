/*
 * Checks a two-channel Complex image, turns the normHint text into a flag and passes both to the
 * inverse FFT with the functor's own buffers.
 */
#include "pixcore/cFFTInvFunctor.h"

#include "fourier.h"

#include "../threshold/enumParameter.h"

cFFTInvFunctor::cFFTInvFunctor()
{
    addSupportedInput(cImgType::Complex, 2);
}

cFFTInvFunctor::~cFFTInvFunctor() = default;

void cFFTInvFunctor::refreshParams(cObj* params)
{
    // The caller must pass a real object, since addEnumParameter does not test for null.
    addEnumParameter<cFFTInvFunctor>(params, normHint, QStringLiteral("normHint"), QStringLiteral("ENormHint"));
}

cImg cFFTInvFunctor::operator()(const cImg& input)
{
    functorChecks::checkImage(*this, input, "cFFTInvFunctor::operator ()");
    const int flag = enumKeyToValue<cFFTInvFunctor>(normHint, QStringLiteral("ENormHint"), -1);
    return fourier::fftInverse(input, flag, {workBuffer, initBuffer, packed});
}

/*
 * Checks a two-channel Complex image, turns the normHint text into a flag and passes both to the
 * inverse DFT with the functor's own buffers.
 */
#include "pixcore/cDFTInvFunctor.h"

#include "fourier.h"

#include "../threshold/enumParameter.h"

cDFTInvFunctor::cDFTInvFunctor()
{
    addSupportedInput(cImgType::Complex, 2);
}

cDFTInvFunctor::~cDFTInvFunctor() = default;

void cDFTInvFunctor::refreshParams(cObj* params)
{
    // Needs a non-null params, which addEnumParameter uses without a test.
    addEnumParameter<cDFTInvFunctor>(params, normHint, QStringLiteral("normHint"), QStringLiteral("ENormHint"));
}

cImg cDFTInvFunctor::operator()(const cImg& input)
{
    functorChecks::checkImage(*this, input, "cDFTInvFunctor::operator ()");
    const int flag = enumKeyToValue<cDFTInvFunctor>(normHint, QStringLiteral("ENormHint"), -1);
    return fourier::dftInverse(input, flag, {workBuffer, initBuffer, packed});
}

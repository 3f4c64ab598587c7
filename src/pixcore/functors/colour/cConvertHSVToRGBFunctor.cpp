/*
 * Converts HSV bytes to RGB by handing the kit's three-channel and AC4 primitives to
 * stripConversion::convertBytes, which does the checks, the split into strips and the fourth byte.
 * The code here adds just the accepted pixel kinds and the thread count parameter.
 */
#include "pixcore/cConvertHSVToRGBFunctor.h"

#include "pixcore/cImg.h"

#include "stripConversion.h"

#include <ipp/ippcc.h>

namespace {
const char* const kWhere = "cConvertHSVToRGBFunctor::operator ()";
}

cConvertHSVToRGBFunctor::cConvertHSVToRGBFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cConvertHSVToRGBFunctor::~cConvertHSVToRGBFunctor() = default;

void cConvertHSVToRGBFunctor::refreshParams(cObj* params) { stripConversion::bindNumThreads(params, numThreads); }

cImg cConvertHSVToRGBFunctor::operator()(const cImg& input) const
{
    return stripConversion::convertBytes(*this, input, numThreads, ippiHSVToRGB_8u_C3R, ippiHSVToRGB_8u_AC4R, kWhere);
}

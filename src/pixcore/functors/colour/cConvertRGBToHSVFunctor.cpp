/*
 * Converts RGB bytes to HSV bytes, the counterpart of the HSV to RGB functor. It shares
 * stripConversion::convertBytes with it and differs in the pair of kit primitives it passes; the
 * result has the pixel kind of the input.
 */
#include "pixcore/cConvertRGBToHSVFunctor.h"

#include "pixcore/cImg.h"

#include "stripConversion.h"

#include <ipp/ippcc.h>

namespace {
const char* const kWhere = "cConvertRGBToHSVFunctor::operator ()";
}

cConvertRGBToHSVFunctor::cConvertRGBToHSVFunctor()
{
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cConvertRGBToHSVFunctor::~cConvertRGBToHSVFunctor() = default;

void cConvertRGBToHSVFunctor::refreshParams(cObj* params) { stripConversion::bindNumThreads(params, numThreads); }

cImg cConvertRGBToHSVFunctor::operator()(const cImg& input) const
{
    return stripConversion::convertBytes(*this, input, numThreads, ippiRGBToHSV_8u_C3R, ippiRGBToHSV_8u_AC4R, kWhere);
}

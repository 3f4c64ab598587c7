/*
 * Builds the integral of a one-channel UInt8 image and the integral of its squares with one IPP
 * call. Both are one pixel wider and higher than the input, and the squares are Float64, which is
 * the form cRectStdDevFunctor asks for.
 */
#include "pixcore/cSqrIntegralFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"
#include "integralSupport.h"

using namespace filterSupport;
using namespace integralSupport;

cSqrIntegralFunctor::cSqrIntegralFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
}

cSqrIntegralFunctor::~cSqrIntegralFunctor() = default;

void cSqrIntegralFunctor::refreshParams(cObj* params)
{
    bindValue(params, offset, QStringLiteral("offset"));
    bindValue(params, offsetSqr, QStringLiteral("offsetSqr"));
    bindValue(params, floatMode, QStringLiteral("floatMode"));
}

void cSqrIntegralFunctor::operator()(const cImg& input, cImg& integral, cImg& sqrIntegral) const
{
    const char* const where = "cSqrIntegralFunctor::operator ()";
    functorChecks::checkImage(*this, input, where);
    // Both outputs are replaced before the primitive runs, so their earlier contents are gone even
    // if it fails, and neither may be the same object as input.
    integral = grownFrom(input, floatMode ? cImgType::Float32 : cImgType::SInt32);
    sqrIntegral = grownFrom(input, cImgType::Float64);
    // Only offset is converted for the integer form; offsetSqr goes unchanged to both, as the
    // squares are Float64 either way.
    const IppStatus status = floatMode
        ? ippiSqrIntegral_8u32f64f_C1R(firstOf<Ipp8u>(input), stepOf(input), firstOf<Ipp32f>(integral), stepOf(integral),
                                       firstOf<Ipp64f>(sqrIntegral), stepOf(sqrIntegral), roiOf(input), offset, offsetSqr)
        : ippiSqrIntegral_8u32s64f_C1R(firstOf<Ipp8u>(input), stepOf(input), firstOf<Ipp32s>(integral), stepOf(integral),
                                       firstOf<Ipp64f>(sqrIntegral), stepOf(sqrIntegral), roiOf(input), integerOffset(offset),
                                       offsetSqr);
    functorChecks::checkStatus(status, where);
}

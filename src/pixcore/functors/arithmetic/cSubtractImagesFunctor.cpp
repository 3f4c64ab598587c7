/*
 * Subtracts two images pixel by pixel through twoImages, into a new image or into the second one.
 */
#include "pixcore/cSubtractImagesFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "twoImages.h"

namespace {

const char* const kWhere = "cSubtractImagesFunctor::operator ()";

} // namespace

cSubtractImagesFunctor::cSubtractImagesFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cSubtractImagesFunctor::~cSubtractImagesFunctor() = default;

cImg cSubtractImagesFunctor::operator()(const cImg& first, const cImg& second) const
{
    functorChecks::checkImages(*this, first, second, kWhere);
    // IPP subtracts its first source from its second, so the result is second - first: 30 in first
    // and 100 in second give 70. The reverse saturates to 0 on unsigned pixels.
    return twoImages::combine(first, second, twoImages::Subtract, kWhere);
}

void cSubtractImagesFunctor::operator()(const cImg& first, cImg& second) const
{
    functorChecks::checkImages(*this, first, second, kWhere);
    twoImages::combineInPlace(first, second, twoImages::Subtract, kWhere);
}

/*
 * Divides two images pixel by pixel through twoImages, into a new image or into the second one.
 */
#include "pixcore/cDivideImagesFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "twoImages.h"

namespace {

const char* const kWhere = "cDivideImagesFunctor::operator ()";

} // namespace

cDivideImagesFunctor::cDivideImagesFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cDivideImagesFunctor::~cDivideImagesFunctor() = default;

cImg cDivideImagesFunctor::operator()(const cImg& first, const cImg& second) const
{
    functorChecks::checkImages(*this, first, second, kWhere);
    // IPP divides its second source by its first, so first is the divisor: 4 in first and 20 in
    // second give 5.
    return twoImages::combine(first, second, twoImages::Divide, kWhere);
}

void cDivideImagesFunctor::operator()(const cImg& first, cImg& second) const
{
    functorChecks::checkImages(*this, first, second, kWhere);
    // The quotient second / first replaces the pixels of second.
    twoImages::combineInPlace(first, second, twoImages::Divide, kWhere);
}

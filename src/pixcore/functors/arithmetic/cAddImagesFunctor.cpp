/*
 * Adds two images pixel by pixel through twoImages, either into a new image or into the second
 * one.
 */
#include "pixcore/cAddImagesFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "twoImages.h"

namespace {

const char* const kWhere = "cAddImagesFunctor::operator ()";

} // namespace

cAddImagesFunctor::cAddImagesFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::SInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
    // The fourth channel of RGB32 is summed like the colours, since twoImages uses the C4 call.
    addSupportedInput(cImgType::RGB32, 4);
}

cAddImagesFunctor::~cAddImagesFunctor() = default;

cImg cAddImagesFunctor::operator()(const cImg& first, const cImg& second) const
{
    functorChecks::checkImages(*this, first, second, kWhere);
    return twoImages::combine(first, second, twoImages::Add, kWhere);
}

void cAddImagesFunctor::operator()(const cImg& first, cImg& second) const
{
    functorChecks::checkImages(*this, first, second, kWhere);
    // The sum overwrites second, while first is only read.
    twoImages::combineInPlace(first, second, twoImages::Add, kWhere);
}

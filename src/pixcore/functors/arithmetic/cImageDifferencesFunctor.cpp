/*
 * Builds a new image of the absolute differences between two images through twoImages.
 */
#include "pixcore/cImageDifferencesFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"
#include "twoImages.h"

namespace {

const char* const kWhere = "cImageDifferencesFunctor::operator ()";

} // namespace

cImageDifferencesFunctor::cImageDifferencesFunctor()
{
    // These four types are the ones twoImages has a difference call for; another type would come
    // back with no pixels written.
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
    addSupportedInput(cImgType::RGB24, 3);
}

cImageDifferencesFunctor::~cImageDifferencesFunctor() = default;

cImg cImageDifferencesFunctor::operator()(const cImg& first, const cImg& second) const
{
    functorChecks::checkImages(*this, first, second, kWhere);
    return twoImages::combine(first, second, twoImages::Difference, kWhere);
}

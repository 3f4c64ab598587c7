/*
 * Feeds single images into a member accumulator that persists from call to call until reset()
 * zeroes it.
 */
#include "pixcore/cAddSquareImageFunctor.h"

#include "../functorChecks.h"
#include "accumulation.h"

namespace {

const char* const kWhere = "cAddSquareImageFunctor::operator ()";

} // namespace

cAddSquareImageFunctor::cAddSquareImageFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cAddSquareImageFunctor::~cAddSquareImageFunctor() = default;

cImg cAddSquareImageFunctor::operator()(const cImg& image)
{
    functorChecks::checkImage(*this, image, kWhere);
    accumulation::fit(accumulator, image);
    // The null second image is what differs from cAddProductImageFunctor, which passes a real one
    // to the same helper.
    accumulation::add(accumulator, image, nullptr, kWhere);
    return accumulator;
}

void cAddSquareImageFunctor::reset()
{
    accumulation::zero(accumulator);
}

/*
 * Feeds pairs of images into a member accumulator, which lives on between calls until reset()
 * zeroes it.
 */
#include "pixcore/cAddProductImageFunctor.h"

#include "../functorChecks.h"
#include "accumulation.h"

namespace {

const char* const kWhere = "cAddProductImageFunctor::operator ()";

} // namespace

cAddProductImageFunctor::cAddProductImageFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cAddProductImageFunctor::~cAddProductImageFunctor() = default;

cImg cAddProductImageFunctor::operator()(const cImg& first, const cImg& second)
{
    functorChecks::checkImages(*this, first, second, kWhere);
    // The accumulator has to be fitted to first before add() works on it.
    accumulation::fit(accumulator, first);
    accumulation::add(accumulator, first, &second, kWhere);
    // Returns the accumulator itself, not an image of this pair alone.
    return accumulator;
}

void cAddProductImageFunctor::reset()
{
    accumulation::zero(accumulator);
}

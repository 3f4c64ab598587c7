/*
 * Returns the smaller value of two images for each pixel and channel, through everyImage::apply.
 */
#include "pixcore/cMinEveryFunctor.h"

#include "pixcore/cImg.h"

#include "everyImage.h"
#include "statisticsKinds.h"

namespace {

// Entries follow the field order of Primitives. The three 8u functions have the same signature, so
// the compiler would accept them swapped.
const everyImage::Primitives kPrimitives = {ippiMinEvery_8u_C1IR,  ippiMinEvery_16u_C1IR, ippiMinEvery_16s_C1IR,
                                            ippiMinEvery_32f_C1IR, ippiMinEvery_8u_C3IR,  ippiMinEvery_8u_C4IR};

} // namespace

cMinEveryFunctor::cMinEveryFunctor()
{
    for (const auto& kind : statistics::scalarAndColourKinds())
        addSupportedInput(kind.first, kind.second);
}

cMinEveryFunctor::~cMinEveryFunctor() = default;

cImg cMinEveryFunctor::operator()(const cImg& first, const cImg& second) const
{
    return everyImage::apply(*this, first, second, kPrimitives, "cMinEveryFunctor::operator ()");
}

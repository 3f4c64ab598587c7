/*
 * Returns the larger value of two images for each pixel and channel, through everyImage::apply.
 */
#include "pixcore/cMaxEveryFunctor.h"

#include "pixcore/cImg.h"

#include "everyImage.h"
#include "statisticsKinds.h"

namespace {

// Entries follow the field order of Primitives. The three 8u functions have the same signature, so
// the compiler would accept them swapped.
const everyImage::Primitives kPrimitives = {ippiMaxEvery_8u_C1IR,  ippiMaxEvery_16u_C1IR, ippiMaxEvery_16s_C1IR,
                                            ippiMaxEvery_32f_C1IR, ippiMaxEvery_8u_C3IR,  ippiMaxEvery_8u_C4IR};

} // namespace

cMaxEveryFunctor::cMaxEveryFunctor()
{
    for (const auto& kind : statistics::scalarAndColourKinds())
        addSupportedInput(kind.first, kind.second);
}

cMaxEveryFunctor::~cMaxEveryFunctor() = default;

cImg cMaxEveryFunctor::operator()(const cImg& first, const cImg& second) const
{
    return everyImage::apply(*this, first, second, kPrimitives, "cMaxEveryFunctor::operator ()");
}

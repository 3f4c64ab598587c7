/*
 * Runs the inverse DCT of a one-channel Float32 image through a cache object that the functor
 * keeps between calls.
 */
#include "pixcore/cDCTInvFunctor.h"

#include "pixcore/cImg.h"

#include "dctPlanCache.h"

cDCTInvFunctor::cDCTInvFunctor() : cache(std::make_shared<cDCTSpecCache>(cDCTSpecCache::inverseKit()))
{
    addSupportedInput(cImgType::Float32, 1);
}

cDCTInvFunctor::~cDCTInvFunctor() = default;

cImg cDCTInvFunctor::operator()(const cImg& input)
{
    return cache->apply(*this, input, "cDCTInvFunctor::operator ()");
}

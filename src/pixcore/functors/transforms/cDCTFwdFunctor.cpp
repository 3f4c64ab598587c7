/*
 * Runs the forward DCT of a one-channel Float32 image through a cache object that the functor
 * keeps between calls.
 */
#include "pixcore/cDCTFwdFunctor.h"

#include "pixcore/cImg.h"

#include "dctPlanCache.h"

cDCTFwdFunctor::cDCTFwdFunctor() : cache(std::make_unique<cDCTSpecCache>(cDCTSpecCache::forwardKit()))
{
    addSupportedInput(cImgType::Float32, 1);
}

cDCTFwdFunctor::~cDCTFwdFunctor() = default;

cImg cDCTFwdFunctor::operator()(const cImg& input)
{
    return cache->apply(*this, input, "cDCTFwdFunctor::operator ()");
}

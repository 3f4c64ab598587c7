#pragma once
// The orthonormal two-dimensional DCT-III of a one-channel Float32 image:
// the inverse of cDCTFwdFunctor. Copies share one kept specification, so
// copies must not run at the same time; a copy used on another size
// rebuilds it for all of them.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <memory>

class cDCTSpecCache;
class cImg;

class PIXCORE_EXPORT cDCTInvFunctor : public cImgFunctor
{
public:
    cDCTInvFunctor();
    cDCTInvFunctor(const cDCTInvFunctor&) = default;
    cDCTInvFunctor& operator=(const cDCTInvFunctor&) = default;
    ~cDCTInvFunctor() override;

    // A new image; throws std::runtime_error.
    cImg operator()(const cImg& input);

    cDCTSpecCache* getSpecCache() const { return cache.get(); }

private:
    std::shared_ptr<cDCTSpecCache> cache;
};

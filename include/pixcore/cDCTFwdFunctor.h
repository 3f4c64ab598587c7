#pragma once
// The orthonormal two-dimensional DCT-II of a one-channel Float32 image of
// any size. The kit's specification is kept and rebuilt only when the size
// changes; the functor owns it alone, so it is neither copied nor assigned.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <memory>

class cDCTSpecCache;
class cImg;

class PIXCORE_EXPORT cDCTFwdFunctor : public cImgFunctor
{
public:
    cDCTFwdFunctor();
    cDCTFwdFunctor(const cDCTFwdFunctor&) = delete;
    cDCTFwdFunctor& operator=(const cDCTFwdFunctor&) = delete;
    ~cDCTFwdFunctor() override;

    // A new image; throws std::runtime_error.
    cImg operator()(const cImg& input);

    cDCTSpecCache* getSpecCache() const { return cache.get(); }

private:
    std::unique_ptr<cDCTSpecCache> cache;
};

#pragma once
// A one-channel UInt8 or UInt16 Bayer mosaic into RGB24 by bilinear
// interpolation.

#include "pixcore/pixcore_export.h"
#include "pixcore/cBayerPatternFunctor.h"

class PIXCORE_EXPORT cCFAToRGBFunctor : public cBayerPatternFunctor
{
public:
    cCFAToRGBFunctor();
    cCFAToRGBFunctor(const cCFAToRGBFunctor&) = default;
    cCFAToRGBFunctor(cCFAToRGBFunctor&&) = default;
    cCFAToRGBFunctor& operator=(const cCFAToRGBFunctor&) = default;
    cCFAToRGBFunctor& operator=(cCFAToRGBFunctor&&) = default;
    ~cCFAToRGBFunctor() override;

    void refreshParams(cObj* params) override;

    // A new RGB24 image of the input's size; throws std::runtime_error,
    // also for a "pattern" that is no key.
    cImg operator()(const cImg& input);
};

/*
 * Feeds one mosaic image to the functor per run; result and input are both cImg, and there is no
 * second input.
 */
#pragma once
// "ipp/image/colorConversion/CFAToRGB": the mosaic through cCFAToRGBFunctor.

#include "pixcore/cCFAToRGBFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cCFAToRGBStation : public cFunctorStationT<cCFAToRGBFunctor, cImg, cImg, void>
{
public:
    cCFAToRGBStation();
    ~cCFAToRGBStation() override;
};

/*
 * Couples cOrCRGBFunctor with the shared one-input template, which takes a cImg and yields a cImg;
 * no processing is overridden.
 */
#pragma once
// "ipp/image/logical/orWithConstantRGB": the image through cOrCRGBFunctor.

#include "pixcore/cOrCRGBFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cOrCRGBStation : public cFunctorStationT<cOrCRGBFunctor, cImg, cImg, void>
{
public:
    cOrCRGBStation();
    ~cOrCRGBStation() override;
};

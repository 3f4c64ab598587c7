/*
 * Takes one image and gives one image; the void argument fills the place of a second input type.
 */
#pragma once
// "ipp/image/arithmetic/sqrt": the image through cImgSqrtFunctor.

#include "pixcore/cImgSqrtFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cImgSqrtStation : public cFunctorStationT<cImgSqrtFunctor, cImg, cImg, void>
{
public:
    cImgSqrtStation();
    ~cImgSqrtStation() override;
};

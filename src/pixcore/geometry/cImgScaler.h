/*
 * Wraps the resize functor as a station with one image input and one image output, and nothing
 * more.
 */
#pragma once
// "ipp/image/geometryTransforms/scale": the image resized by cImgScalerFunctor.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImgScalerFunctor.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cImgScalerStation : public cFunctorStationT<cImgScalerFunctor, cImg, cImg, void>
{
public:
    cImgScalerStation();
    ~cImgScalerStation() override;
};

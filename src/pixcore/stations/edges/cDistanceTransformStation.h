/*
 * Turns one image into one distance map through the functor; the map is itself a cImg, so it can
 * feed other image inputs.
 */
#pragma once
// "ipp/image/computerVision/distanceTransformation/distanceTransform": the distance map
// of cDistanceTransformFunctor.

#include "pixcore/cDistanceTransformFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cDistanceTransformStation : public cFunctorStationT<cDistanceTransformFunctor, cImg, cImg, void>
{
public:
    cDistanceTransformStation();
    ~cDistanceTransformStation() override;
};

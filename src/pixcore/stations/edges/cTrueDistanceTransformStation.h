/*
 * Offers the functor's distance map as a station of its own, with the same port types as the other
 * distance stations: one cImg in, one out.
 */
#pragma once
// "ipp/image/computerVision/distanceTransformation/trueDistanceTransform": the distance map
// of cTrueDistanceTransformFunctor.

#include "pixcore/cTrueDistanceTransformFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cTrueDistanceTransformStation : public cFunctorStationT<cTrueDistanceTransformFunctor, cImg, cImg, void>
{
public:
    cTrueDistanceTransformStation();
    ~cTrueDistanceTransformStation() override;
};

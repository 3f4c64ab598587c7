/*
 * Makes the RGB threshold functor a station with one image in and one image out, without state of
 * its own.
 */
#pragma once
// "ipp/image/thresholdCompare/thresholdRGB": the image through cThresholdRGBFunctor.

#include "pixcore/cThresholdRGBFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cImgThresholdRGBStation : public cFunctorStationT<cThresholdRGBFunctor, cImg, cImg, void>
{
public:
    cImgThresholdRGBStation();
    ~cImgThresholdRGBStation() override;
};

/*
 * Makes the plain threshold functor a station with one image in and one out; the class holds no
 * settings itself.
 */
#pragma once
// "ipp/image/thresholdCompare/threshold": the image through cThresholdFunctor.

#include "pixcore/cThresholdFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cImgThresholdStation : public cFunctorStationT<cThresholdFunctor, cImg, cImg, void>
{
public:
    cImgThresholdStation();
    ~cImgThresholdStation() override;
};

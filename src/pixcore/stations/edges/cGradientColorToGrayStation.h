/*
 * Wraps the functor as a station with one colour image in and one grey image out, both carried as
 * cImg, with no second input.
 */
#pragma once
// "ipp/image/computerVision/gradientColorToGray": the grey colour gradient
// of cGradientColorToGrayFunctor.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cGradientColorToGrayFunctor.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cGradientColorToGrayStation : public cFunctorStationT<cGradientColorToGrayFunctor, cImg, cImg, void>
{
public:
    cGradientColorToGrayStation();
    ~cGradientColorToGrayStation() override;
};

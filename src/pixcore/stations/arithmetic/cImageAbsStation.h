/*
 * Runs the functor on one image at a time; void as the last template argument means no second
 * input.
 */
#pragma once
// "ipp/image/arithmetic/abs": the image through cImageAbsFunctor.

#include "pixcore/cImageAbsFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cImageAbsStation : public cFunctorStationT<cImageAbsFunctor, cImg, cImg, void>
{
public:
    cImageAbsStation();
    ~cImageAbsStation() override;
};

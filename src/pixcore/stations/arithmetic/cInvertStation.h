/*
 * Lets the base template drive the functor, so a change to the pixel arithmetic belongs in the
 * functor.
 */
#pragma once
// "ipp/image/arithmetic/invert": the image through cInvertFunctor.

#include "pixcore/cInvertFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cInvertStation : public cFunctorStationT<cInvertFunctor, cImg, cImg, void>
{
public:
    cInvertStation();
    ~cInvertStation() override;
};

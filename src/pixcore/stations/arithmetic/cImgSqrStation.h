/*
 * Makes a station of the functor by inheritance alone, with an image as result and an image as
 * input.
 */
#pragma once
// "ipp/image/arithmetic/sqr": the image through cImgSqrFunctor.

#include "pixcore/cImgSqrFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cImgSqrStation : public cFunctorStationT<cImgSqrFunctor, cImg, cImg, void>
{
public:
    cImgSqrStation();
    ~cImgSqrStation() override;
};

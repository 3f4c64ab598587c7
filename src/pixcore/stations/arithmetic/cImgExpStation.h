/*
 * Ties the functor to one image input and one image output; the station adds no processing of its
 * own.
 */
#pragma once
// "ipp/image/arithmetic/exp": the image through cImgExpFunctor.

#include "pixcore/cImgExpFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cImgExpStation : public cFunctorStationT<cImgExpFunctor, cImg, cImg, void>
{
public:
    cImgExpStation();
    ~cImgExpStation() override;
};

/*
 * Passes single images through the functor; the template arguments after it are the result type,
 * then the input types.
 */
#pragma once
// "ipp/image/arithmetic/ln": the image through cImgLnFunctor.

#include "pixcore/cImgLnFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cImgLnStation : public cFunctorStationT<cImgLnFunctor, cImg, cImg, void>
{
public:
    cImgLnStation();
    ~cImgLnStation() override;
};

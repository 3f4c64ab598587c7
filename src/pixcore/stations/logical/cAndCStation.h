/*
 * Binds cAndCFunctor to a station with one image input and one image output; void drops the second
 * input.
 */
#pragma once
// "ipp/image/logical/andWithConstant": the image through cAndCFunctor.

#include "pixcore/cAndCFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cAndCStation : public cFunctorStationT<cAndCFunctor, cImg, cImg, void>
{
public:
    cAndCStation();
    ~cAndCStation() override;
};

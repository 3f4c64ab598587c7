/*
 * Binds cLowpassFunctor to a station with one image input and one image output; the second input
 * type is void.
 */
#pragma once
// "ipp/image/filtering/lowpass": the low-pass filter of cLowpassFunctor.

#include "pixcore/cLowpassFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cLowpassStation : public cFunctorStationT<cLowpassFunctor, cImg, cImg, void>
{
public:
    cLowpassStation();
    ~cLowpassStation() override;
};

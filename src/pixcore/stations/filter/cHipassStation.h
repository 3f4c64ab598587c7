/*
 * Binds cHipassFunctor to a station with one image input and one image output, without further
 * members.
 */
#pragma once
// "ipp/image/filtering/hipass": the high-pass filter of cHipassFunctor.

#include "pixcore/cHipassFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cHipassStation : public cFunctorStationT<cHipassFunctor, cImg, cImg, void>
{
public:
    cHipassStation();
    ~cHipassStation() override;
};

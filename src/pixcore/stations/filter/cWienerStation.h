/*
 * Binds cWienerFunctor to a station with a single image input and a single image output.
 */
#pragma once
// "ipp/image/filtering/wiener": the Wiener filter of cWienerFunctor.

#include "pixcore/cWienerFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cWienerStation : public cFunctorStationT<cWienerFunctor, cImg, cImg, void>
{
public:
    cWienerStation();
    ~cWienerStation() override;
};

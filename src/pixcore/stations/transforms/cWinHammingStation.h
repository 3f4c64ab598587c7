/*
 * Makes the Hamming window functor a station with one image in and one out, laid out like the
 * Bartlett station.
 */
#pragma once
// "ipp/image/linearTransformation/winhamming": the window of cWinHammingFunctor.

#include "pixcore/cWinHammingFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cWinHammingStation : public cFunctorStationT<cWinHammingFunctor, cImg, cImg, void>
{
public:
    cWinHammingStation();
    ~cWinHammingStation() override;
};

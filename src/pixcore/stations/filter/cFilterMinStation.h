/*
 * Wraps cFilterMinFunctor as a station for single images; what runs per image is left to the base
 * class.
 */
#pragma once
// "ipp/image/filtering/minFilter": the minimum filter of cFilterMinFunctor.

#include "pixcore/cFilterMinFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cFilterMinStation : public cFunctorStationT<cFilterMinFunctor, cImg, cImg, void>
{
public:
    cFilterMinStation();
    ~cFilterMinStation() override;
};

/*
 * Puts cFilterBoxFunctor into the station frame with one image in and one out; void means no
 * second input.
 */
#pragma once
// "ipp/image/filtering/boxFilter": the box mean of cFilterBoxFunctor.

#include "pixcore/cFilterBoxFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cFilterBoxStation : public cFunctorStationT<cFilterBoxFunctor, cImg, cImg, void>
{
public:
    cFilterBoxStation();
    ~cFilterBoxStation() override;
};

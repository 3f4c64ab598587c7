/*
 * A two-input station: the last template argument is cImg where the one-image stations have void,
 * so the constructor names three ports.
 */
#pragma once
// "ipp/image/logical/or": img1 OR img2 through cOrImagesFunctor.

#include "pixcore/cOrImagesFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cOrImagesStation : public cFunctorStationT<cOrImagesFunctor, cImg, cImg, cImg>
{
public:
    cOrImagesStation();
    ~cOrImagesStation() override;
};

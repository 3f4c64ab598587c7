/*
 * Ties cExtractSaturationFunctor to the common station frame: one image in, one image out, with
 * void for the second input.
 */
#pragma once
// "ipp/image/dataExchange/extractSaturation": the saturation of a colour image.

#include "pixcore/cExtractSaturationFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cExtractSaturationStation : public cFunctorStationT<cExtractSaturationFunctor, cImg, cImg, void>
{
public:
    cExtractSaturationStation();
    ~cExtractSaturationStation() override;
};

/*
 * Both inputs and the result are cImg, so this uses the two-input form of the template, without
 * overriding its processing.
 */
#pragma once
// "ipp/image/logical/xor": img1 XOR img2 through cXorImagesFunctor.

#include "pixcore/cXorImagesFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cXorImagesStation : public cFunctorStationT<cXorImagesFunctor, cImg, cImg, cImg>
{
public:
    cXorImagesStation();
    ~cXorImagesStation() override;
};

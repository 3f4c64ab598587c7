/*
 * Combines two images into one through the functor; the last template argument is cImg, not void,
 * which adds the second input.
 */
#pragma once
// "ipp/image/logical/and": img1 AND img2 through cAndImagesFunctor.

#include "pixcore/cAndImagesFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cAndImagesStation : public cFunctorStationT<cAndImagesFunctor, cImg, cImg, cImg>
{
public:
    cAndImagesStation();
    ~cAndImagesStation() override;
};

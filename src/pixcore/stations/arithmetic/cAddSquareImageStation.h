#pragma once
// "ipp/image/arithmetic/addSquare": the running sum of img * img, named and
// stamped like the input.

#include "pixcore/cAddSquareImageFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cAddSquareImageStation : public cFunctorStationT<cAddSquareImageFunctor, cImg, cImg, void>
{
public:
    cAddSquareImageStation();
    ~cAddSquareImageStation() override;
};

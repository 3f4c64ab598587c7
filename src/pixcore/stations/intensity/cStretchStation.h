#pragma once
// "img/stretch": the UInt8 or UInt16 image on "img" stretched over its
// type's range by cStretchFunctor, sent on "img" with the input's attributes.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cStretchFunctor.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cStretchStation : public cFunctorStationT<cStretchFunctor, cImg, cImg, void>
{
public:
    cStretchStation();
    ~cStretchStation() override;
};

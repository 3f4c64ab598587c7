/*
 * Takes one image only, hence the void; the class itself adds no port or parameter to the
 * template.
 */
#pragma once
// "ipp/image/logical/orWithConstant": the image through cOrCFunctor.

#include "pixcore/cOrCFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cOrCStation : public cFunctorStationT<cOrCFunctor, cImg, cImg, void>
{
public:
    cOrCStation();
    ~cOrCStation() override;
};

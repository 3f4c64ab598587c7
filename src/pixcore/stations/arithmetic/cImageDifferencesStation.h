#pragma once
// "ipp/image/arithmetic/difference": |img1 - img2|, sent with the group's stamp.

#include "pixcore/cImageDifferencesFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

class PIXCORE_EXPORT cImageDifferencesStation : public cFunctorStationT<cImageDifferencesFunctor, cImg, cImg, cImg>
{
public:
    cImageDifferencesStation();
    ~cImageDifferencesStation() override;
};

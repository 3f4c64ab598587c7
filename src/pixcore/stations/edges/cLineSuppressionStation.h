#pragma once
// "ipp/image/computerVision/lineSuppression": the feature image on
// "featureImg" without its responses on the straight lines of "img".

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cLineSuppressionFunctor.h"
#include "pixcore/pixcore_export.h"

namespace cipp {

class PIXCORE_EXPORT cLineSuppressionStation : public cFunctorStationT<cLineSuppressionFunctor, cImg, cImg, cImg>
{
public:
    cLineSuppressionStation();
    ~cLineSuppressionStation() override;
};

} // namespace cipp

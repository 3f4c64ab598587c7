#pragma once
// "ipp/image/histograms/equalizeHist": the image on "img" equalised by
// cipp::cEqualizeHistFunctor, sent on "img" with the input's attributes.

#include "pixcore/cEqualizeHistFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/pixcore_export.h"

namespace cipp {

class PIXCORE_EXPORT cEqualizeHistStation : public cFunctorStationT<cEqualizeHistFunctor, cImg, cImg, void>
{
public:
    cEqualizeHistStation();
    ~cEqualizeHistStation() override;
};

} // namespace cipp

#pragma once
// "ipp/image/statistics/countInRangeRGB": the three counts on "redCount",
// "greenCount" and "blueCount", in that order, each with the input's
// stamp, whether or not anything takes them.

#include "pixcore/cCountInRangeRGBFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImg.h"
#include "pixcore/pixcore_export.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

class PIXCORE_EXPORT cCountInRangeRGBStation : public cFunctorStationT<cCountInRangeRGBFunctor, void, void, void>
{
public:
    cCountInRangeRGBStation();
    ~cCountInRangeRGBStation() override;

    virtual void process(cBufferT<cImg>* i_buffer);

private:
    cPortGroup<cImg> m_group;
    cOPort<int> m_red;
    cOPort<int> m_green;
    cOPort<int> m_blue;
};

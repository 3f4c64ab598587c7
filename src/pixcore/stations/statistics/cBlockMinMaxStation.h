#pragma once
// "ipp/image/statistics/blockMinMax": the block minima on "localMin" and
// maxima on "localMax", both computed whenever either is taken, with the
// group's stamp.

#include "pixcore/cBlockMinMaxFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImg.h"
#include "pixcore/pixcore_export.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

class PIXCORE_EXPORT cBlockMinMaxStation : public cFunctorStationT<cBlockMinMaxFunctor, void, void, void>
{
public:
    cBlockMinMaxStation();
    ~cBlockMinMaxStation() override;

    virtual void process();

private:
    cPortGroup<cImg> m_group;
    cOPort<cImg> m_localMin;
    cOPort<cImg> m_localMax;
};

#pragma once
// "ipp/image/statistics/sqrIntegral": the integral and the squared integral
// of the image on "img", both computed when either output takes data and
// sent on "integral" and then "sqrIntegral" with the group's stamp.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"
#include "pixcore/cSqrIntegralFunctor.h"
#include "pixcore/pixcore_export.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

class PIXCORE_EXPORT cSqrIntegralStation : public cFunctorStationT<cSqrIntegralFunctor, void, void, void>
{
public:
    cSqrIntegralStation();
    ~cSqrIntegralStation() override;

    virtual void process(cBufferT<cImg>* i_buffer);

private:
    cPortGroup<cImg> m_group;
    cOPort<cImg> m_integral;
    cOPort<cImg> m_sqrIntegral;
};

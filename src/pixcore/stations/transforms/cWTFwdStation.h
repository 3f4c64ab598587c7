#pragma once
// "ipp/image/wavelet/forward": one level of cWTFwdFunctor on "img", the
// sub-bands sent on "approxDst", "detailXDst", "detailYDst" and
// "detailXYDst" in that order with the input's stamp, once per input when
// at least one of them takes data. No attributes are copied.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImg.h"
#include "pixcore/cWTFwdFunctor.h"
#include "pixcore/pixcore_export.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

class PIXCORE_EXPORT cWTFwdStation : public cFunctorStationT<cWTFwdFunctor, void, void, void>
{
public:
    cWTFwdStation();
    ~cWTFwdStation() override;

    virtual void process(cBufferT<cImg>* i_buffer);

private:
    cPortGroup<cImg> m_group;
    cOPort<cImg> m_approx;
    cOPort<cImg> m_detailX;
    cOPort<cImg> m_detailY;
    cOPort<cImg> m_detailXY;
};

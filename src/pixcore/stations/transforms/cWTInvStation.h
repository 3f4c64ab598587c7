#pragma once
// "ipp/image/wavelet/inverse": cWTInvFunctor on the four sub-bands
// "approxDst", "detailXDst", "detailYDst" and "detailXYDst", the image sent
// on "result" with the group's stamp. No attributes are copied.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImg.h"
#include "pixcore/cWTInvFunctor.h"
#include "pixcore/pixcore_export.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

class PIXCORE_EXPORT cWTInvStation : public cFunctorStationT<cWTInvFunctor, void, void, void>
{
public:
    cWTInvStation();
    ~cWTInvStation() override;

    virtual void process();

private:
    cPortGroup<cImg, cImg, cImg, cImg> m_group;
    cOPort<cImg> m_result;
};

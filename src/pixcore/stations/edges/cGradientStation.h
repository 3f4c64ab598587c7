#pragma once
// "ipp/image/computerVision/imageGradient": dx, dy, magnitude and angle of
// the input, each computed and sent only when its port is taken.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cGradientFunctor.h"
#include "pixcore/cImg.h"
#include "pixcore/pixcore_export.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

class PIXCORE_EXPORT cGradientStation : public cFunctorStationT<cGradientFunctor, void, void, void>
{
public:
    cGradientStation();
    ~cGradientStation() override;

    virtual void process(cBufferT<cImg>* i_buffer);

private:
    cPortGroup<cImg> m_group;
    cOPort<cImg> m_dx;
    cOPort<cImg> m_dy;
    cOPort<cImg> m_magnitude;
    cOPort<cImg> m_angle;
};

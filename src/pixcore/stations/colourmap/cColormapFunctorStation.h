#pragma once
// "ipp/image/intensityTransform/colormap": the image on "img" in false
// colour through cColormapFunctor; a count arriving on the optional input
// "usedColors" holds for that image only (a negative count is none).

#include "pixcore/cColormapFunctor.h"
#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImg.h"
#include "pixcore/pixcore_export.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

class PIXCORE_EXPORT cColormapFunctorStation : public cFunctorStationT<cColormapFunctor, void, void, void>
{
public:
    cColormapFunctorStation();
    ~cColormapFunctorStation() override;

    virtual void process();

private:
    cPortGroup<cImg, int> m_group;
    cOPort<cImg> m_out;
};

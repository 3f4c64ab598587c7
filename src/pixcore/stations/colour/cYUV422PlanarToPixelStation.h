#pragma once
// "ipp/image/colorConversion/YUV422PlanarToPixel": the planes on "Y", "U"
// and "V" packed into one frame sent on "YUV422" with the group's stamp.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImg.h"
#include "pixcore/cYUV422PlanarToPixelFunctor.h"
#include "pixcore/pixcore_export.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

class PIXCORE_EXPORT cYUV422PlanarToPixelStation : public cFunctorStationT<cYUV422PlanarToPixelFunctor, void, void, void>
{
public:
    cYUV422PlanarToPixelStation();
    ~cYUV422PlanarToPixelStation() override;

    virtual void process();

private:
    cPortGroup<cImg, cImg, cImg> m_group;
    cOPort<cImg> m_out;
};

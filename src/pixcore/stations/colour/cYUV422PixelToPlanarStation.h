#pragma once
// "ipp/image/colorConversion/YUV422PixelToPlanar": a packed frame on "img"
// split into planes sent on "Y", "U" and "V", in that order, each with the
// input's stamp, whether or not anything takes them.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImg.h"
#include "pixcore/cYUV422PixelToPlanarFunctor.h"
#include "pixcore/pixcore_export.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

class PIXCORE_EXPORT cYUV422PixelToPlanarStation : public cFunctorStationT<cYUV422PixelToPlanarFunctor, void, void, void>
{
public:
    cYUV422PixelToPlanarStation();
    ~cYUV422PixelToPlanarStation() override;

    virtual void process(cBufferT<cImg>* i_buffer);

private:
    cPortGroup<cImg> m_group;
    cOPort<cImg> m_y;
    cOPort<cImg> m_u;
    cOPort<cImg> m_v;
};

#pragma once
// "ipp/image/computerVision/inpaintingSample": material for the inpainting
// station: "img" is the input with a red "Test" drawn at "pos", "mask" the
// same text on black, both sent whether or not anybody listens.

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"
#include "pixcore/pixcore_export.h"

#include "basecore/c2DPoint.h"
#include "flowcore/cBufferT.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

class PIXCORE_EXPORT InPaintTest : public cStation
{
public:
    InPaintTest();
    ~InPaintTest() override;

    virtual void process(cBufferT<cImg>* i_buffer);

    c2DPoint<int> pos;

private:
    cPortGroup<cImg> m_group;
    cOPort<cImg> m_mask;
    cOPort<cImg> m_img;
};

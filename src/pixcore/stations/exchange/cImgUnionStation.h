#pragma once
// "img/union": the images on "img1" and "img2", of one type, on one canvas
// sent on "img": side by side ("beside"), or at "pos1" and "pos2" on a
// canvas of "rect"'s size; the canvas elsewhere holds "background", and
// "img2" covers "img1" where they meet.

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"
#include "pixcore/pixcore_export.h"

#include "basecore/c2DPoint.h"
#include "basecore/cRect.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

class PIXCORE_EXPORT cImgUnionStation : public cStation
{
public:
    cImgUnionStation();
    ~cImgUnionStation() override;

    virtual void process();

private:
    bool beside = true;
    cRect<int> rect = cRect<int>(0, 0, 0, 0);
    c2DPoint<int> pos1 = c2DPoint<int>(0, 0);
    c2DPoint<int> pos2 = c2DPoint<int>(0, 0);
    unsigned char background = 0;

    cPortGroup<cImg, cImg> m_group;
    cOPort<cImg> m_out;
};

#pragma once
// Windows enhanced metafiles. This platform has no metafile renderer, so the
// handler is known to the registry and answers an empty image.

#include "pixcore/cImgIO.h"

class mediacoreImgIoEmf : public cImgIO
{
public:
    mediacoreImgIoEmf();
    cImg openImg(const QString&, const cMapObj&) override { return cImg(); }
    bool writeImg(const QString&, const cImg&, const cObj*) override { return false; }
    cImgIO* clone() const override { return new mediacoreImgIoEmf(); }
};

#pragma once
// SVG drawings rendered on white at their own size, at the size of the
// option "size", or at a size the user enters (option "dialog").

#include "pixcore/cImgIO.h"

class cSvgIo : public cImgIO
{
public:
    cSvgIo();
    cImg openImg(const QString& i_file, const cMapObj& i_options) override;
    bool writeImg(const QString&, const cImg&, const cObj*) override { return false; }
    cImgIO* clone() const override { return new cSvgIo(); }
};

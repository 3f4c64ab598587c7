#pragma once
// Portable grey maps: "P5" binary and "P2" text, 8, 16 and (this system's
// extension, for SInt32 images) 32 bits a sample. Reading refuses, before
// allocating anything, a header whose image the file cannot hold.

#include "mediacore/mediacore_export.h"

#include "pixcore/cImgIO.h"

#include <QFile>

class MEDIACORE_EXPORT mediacoreImgIoPgm : public cImgIO
{
public:
    mediacoreImgIoPgm();
    ~mediacoreImgIoPgm() override;

    // Options: none.
    cImg openImg(const QString& i_file, const cMapObj& i_options) override;
    // Options "ascii" (text form) and "matlap" (text form without header).
    bool writeImg(const QString& i_file, const cImg& i_image, const cObj* i_options) override;
    cImgIO* clone() const override { return new mediacoreImgIoPgm(); }

private:
    QFile m_file;
};

#pragma once
// The and of every channel of an RGB24 or RGB32 image by its own byte of
// "constant": red for byte 0, green, blue, and alpha for the fourth of RGB32.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QColor>

class PIXCORE_EXPORT cAndCRGBFunctor : public cImgFunctor
{
public:
    cAndCRGBFunctor();
    cAndCRGBFunctor(const cAndCRGBFunctor&) = default;
    cAndCRGBFunctor& operator=(const cAndCRGBFunctor&) = default;
    ~cAndCRGBFunctor() override;

    void refreshParams(cObj* params) override;

    // In place; shared pixels are copied first.
    void operator()(cImg& image) const;
    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;

    QColor constant = QColor(Qt::red);
};

#pragma once
// Adds the colour "constant" to the red, green and blue channels of an
// RGB24 or RGB32 image, saturating; the fourth channel of RGB32 stays. The
// default (invalid) colour reads 0 in every channel.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QColor>

class PIXCORE_EXPORT cAddConstantToImageRGBFunctor : public cImgFunctor
{
public:
    cAddConstantToImageRGBFunctor();
    cAddConstantToImageRGBFunctor(const cAddConstantToImageRGBFunctor&) = default;
    cAddConstantToImageRGBFunctor& operator=(const cAddConstantToImageRGBFunctor&) = default;
    ~cAddConstantToImageRGBFunctor() override;

    void refreshParams(cObj* params) override;

    // In place; shared pixels are copied first.
    void operator()(cImg& image) const;
    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;

    QColor constant;
};

#pragma once
// The exclusive or of every channel of an RGB24 or RGB32 image by its own byte of
// "constant": red for byte 0, green, blue, and alpha for the fourth of RGB32.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QColor>

class PIXCORE_EXPORT cXorCRGBFunctor : public cImgFunctor
{
public:
    cXorCRGBFunctor();
    cXorCRGBFunctor(const cXorCRGBFunctor&) = default;
    cXorCRGBFunctor& operator=(const cXorCRGBFunctor&) = default;
    ~cXorCRGBFunctor() override;

    void refreshParams(cObj* params) override;

    // In place; shared pixels are copied first.
    void operator()(cImg& image) const;
    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;

    QColor constant = QColor(Qt::red);
};

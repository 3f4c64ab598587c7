#pragma once
// The Wiener noise filter of one channel: local mean and variance under
// the mask placed by "anchor", weighted by "noise"; outside the image the
// edge pixels are replicated.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/c2DPoint.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cWienerFunctor : public cImgFunctor
{
    Q_GADGET

public:

    cWienerFunctor();
    ~cWienerFunctor() override;

    void refreshParams(cObj* params) override;

    // A new filtered image; throws std::runtime_error.
    cImg operator()(const cImg& input);

    c2DPoint<int> anchor = c2DPoint<int>(1, 1);
    c2DPoint<int> maskSize = c2DPoint<int>(3, 3);
    float noise = 0.5f;

private:
    // Scratch of the primitive, kept from image to image.
    QVarLengthArray<char, 256> workBuffer;
};

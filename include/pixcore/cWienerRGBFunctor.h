#pragma once
// The Wiener noise filter of RGB24 and RGB32 images with a noise level per
// colour channel (the fourth channel of RGB32 with level 0).

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/c2DPoint.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cWienerRGBFunctor : public cImgFunctor
{
    Q_GADGET

public:

    cWienerRGBFunctor();
    ~cWienerRGBFunctor() override;

    void refreshParams(cObj* params) override;

    // A new filtered image; throws std::runtime_error.
    cImg operator()(const cImg& input);

    c2DPoint<int> anchor = c2DPoint<int>(1, 1);
    c2DPoint<int> maskSize = c2DPoint<int>(3, 3);
    float noiseRed = 0.5f;
    float noiseGreen = 0.5f;
    float noiseBlue = 0.5f;

private:
    // Scratch of the primitive, kept from image to image.
    QVarLengthArray<char, 256> workBuffer;
};

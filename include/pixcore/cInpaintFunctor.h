#pragma once
// Restores the pixels a UInt8 mask marks (non-zero) from their surroundings
// within "radius": the mask's distance map by fast marching, then Telea's
// method or Navier-Stokes.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cInpaintFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum Mode
    {
        Telea = 0,
        NavierStokes = 1
    };
    Q_ENUM(Mode)

    cInpaintFunctor();
    ~cInpaintFunctor() override;

    void refreshParams(cObj* params) override;

    // A new image; throws std::runtime_error.
    cImg operator()(const cImg& src, const cImg& mask);

    QString mode = QStringLiteral("Telea");
    float radius = 1.0f;

private:
    // Kept from image to image.
    QVarLengthArray<unsigned char, 256> workBuffer;
    QVarLengthArray<unsigned char, 256> stateBuffer;
    QVarLengthArray<unsigned char, 256> fastMarchingBuffer;
};

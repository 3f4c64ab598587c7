#pragma once
// "ipp/image/geometryTransforms/rotate": the image turned by "angle" degrees
// through the kit's affine warp, either about its centre within the source
// size or ("enlarge") into the bounding box of the whole turned image.
// Pixels from outside the source are black, opaque in RGB32.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImgFunctor.h"
#include "pixcore/pixcore_export.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cImgRotateFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EInterpolation
    {
        Nearest = 1,
        Linear = 2,
        Cubic = 6
    };
    Q_ENUM(EInterpolation)

    cImgRotateFunctor();
    ~cImgRotateFunctor() override;

    void refreshParams(cObj* params) override;

    // Throws std::runtime_error.
    cImg operator()(const cImg& src);

    double angle = 0.0;
    bool enlarge = true;
    QString interpolation;

private:
    QVarLengthArray<unsigned char, 256> workBuffer;
    QVarLengthArray<unsigned char, 256> initBuffer;
};

class PIXCORE_EXPORT cImgRotateStation : public cFunctorStationT<cImgRotateFunctor, cImg, cImg, void>
{
public:
    cImgRotateStation();
    ~cImgRotateStation() override;
};

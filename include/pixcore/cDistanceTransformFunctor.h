#pragma once
// The chamfer distance of every non-zero pixel to the nearest zero pixel,
// with a 3 x 3 or 5 x 5 mask, as UInt8, UInt16 or Float32.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>

class cImg;

class PIXCORE_EXPORT cDistanceTransformFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EMaskSize
    {
        MaskSize3x3 = 33,
        MaskSize5x5 = 55
    };
    Q_ENUM(EMaskSize)
    enum ENorm
    {
        NormInf = 0,
        NormL1 = 1,
        NormL2 = 2
    };
    Q_ENUM(ENorm)
    enum EOutputType
    {
        UInt8 = 0,
        UInt16 = 1,
        Float32 = 2
    };
    Q_ENUM(EOutputType)

    cDistanceTransformFunctor();

    void refreshParams(cObj* params) override;

    // Throws std::runtime_error.
    cImg operator()(const cImg& img);

    QString maskSize = QStringLiteral("MaskSize3x3");
    // No parameter: left empty, so the masks are always those of L1.
    QString norm;
    QString outputType = QStringLiteral("Float32");
};

#pragma once
// The colour gradient of an RGB image as an 8-bit grey image.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>

class cImg;

class PIXCORE_EXPORT cGradientColorToGrayFunctor : public cImgFunctor
{
    Q_GADGET

public:
    // The kit's image norms, unlike the gradient's norm of the same name.
    enum ENorm
    {
        NormInf = 0,
        NormL1 = 1,
        NormL2 = 2
    };
    Q_ENUM(ENorm)

    cGradientColorToGrayFunctor();

    void refreshParams(cObj* params) override;

    // Throws std::runtime_error.
    cImg operator()(const cImg& src);

    QString norm = QStringLiteral("NormL1");
};

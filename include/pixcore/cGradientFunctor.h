#pragma once
// Gradient vectors of an image in one pass of the kit: dx, dy, magnitude
// and angle, each made only when asked for.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cGradientFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EBorderType
    {
        BorderConst = 0,
        BorderRepl = 1
    };
    Q_ENUM(EBorderType)
    enum EGradientType
    {
        GradientSobel = 0,
        GradientScharr = 1,
        GradientPrewitt = 2
    };
    Q_ENUM(EGradientType)
    enum EMaskSize
    {
        MaskSize3x3 = 33,
        MaskSize5x5 = 55
    };
    Q_ENUM(EMaskSize)
    enum ENorm
    {
        NormL1 = 2,
        NormL2 = 4
    };
    Q_ENUM(ENorm)

    cGradientFunctor();

    void refreshParams(cObj* params) override;

    // Every output may be null; a non-null one gets a new image (SInt16
    // for byte sources, Float32 otherwise; the angle always Float32).
    // Throws std::runtime_error.
    void operator()(const cImg& src, cImg* dx, cImg* dy, cImg* magnitude, cImg* angle);

    int getKeptSize() const { return buffer.size(); }

    QString borderType = QStringLiteral("BorderConst");
    QString gradientType = QStringLiteral("GradientSobel");
    QString maskSize = QStringLiteral("MaskSize3x3");
    QString norm = QStringLiteral("NormL1");

private:
    QVarLengthArray<unsigned char, 256> buffer;
};

#pragma once
// The mean of the 3 x 3 or 5 x 5 mask around each pixel (UInt8, Float32),
// with the border rule of "borderType".

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cLowpassFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EMaskSize
    {
        MaskSize3x3 = 33,
        MaskSize5x5 = 55
    };
    Q_ENUM(EMaskSize)

    enum EBorderType
    {
        BorderConst = 0,
        BorderRepl = 1
    };
    Q_ENUM(EBorderType)

    cLowpassFunctor();
    ~cLowpassFunctor() override;

    void refreshParams(cObj* params) override;

    // A new filtered image; throws std::runtime_error.
    cImg operator()(const cImg& input);

    QString maskSize = QStringLiteral("MaskSize3x3");
    QString borderType = QStringLiteral("BorderConst");

private:
    // Scratch of the primitive, kept from image to image.
    QVarLengthArray<char, 256> workBuffer;
};

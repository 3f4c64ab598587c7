#pragma once
// The Sobel edge image of one channel: horizontal, vertical or the cross
// derivative, 3 x 3 or 5 x 5; UInt8 gives SInt16. SInt16 has no cross form:
// it gives the invalid image.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cSobelFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EBorderType
    {
        BorderConst = 0,
        BorderRepl = 1,
        BorderMirror = 3,
        BorderMirrorR = 4
    };
    Q_ENUM(EBorderType)

    enum ESobelType
    {
        SobelTypeHoriz = 0,
        SobelTypeVert = 1,
        SobelTypeCross = 2
    };
    Q_ENUM(ESobelType)

    enum EMaskSize
    {
        MaskSize3x3 = 33,
        MaskSize5x5 = 55
    };
    Q_ENUM(EMaskSize)

    cSobelFunctor();
    ~cSobelFunctor() override;

    void refreshParams(cObj* params) override;

    // A new filtered image; throws std::runtime_error.
    cImg operator()(const cImg& input);

    QString borderType = QStringLiteral("BorderConst");
    QString sobelType = QStringLiteral("SobelTypeHoriz");
    QString maskSize = QStringLiteral("MaskSize3x3");

private:
    // Scratch of the primitive, kept from image to image.
    QVarLengthArray<char, 256> workBuffer;
};

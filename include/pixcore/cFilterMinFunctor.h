#pragma once
// The minimum of the pixels under a rectangular mask around each pixel,
// channel by channel, with the border rule of "borderType".

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/c2DPoint.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cFilterMinFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EBorderType
    {
        BorderConst = 0,
        BorderRepl = 1
    };
    Q_ENUM(EBorderType)

    cFilterMinFunctor();
    ~cFilterMinFunctor() override;

    void refreshParams(cObj* params) override;

    // A new filtered image; throws std::runtime_error.
    cImg operator()(const cImg& input);

    QString borderType = QStringLiteral("BorderConst");
    c2DPoint<int> maskSize = c2DPoint<int>(3, 3);

private:
    // Scratch of the primitive, kept from image to image.
    QVarLengthArray<char, 256> workBuffer;
};

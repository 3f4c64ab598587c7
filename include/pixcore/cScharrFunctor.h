#pragma once
// The Scharr edge image of one channel: "horizontal" false the vertical
// gradient, true the horizontal one; UInt8 gives SInt16.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cScharrFunctor : public cImgFunctor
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

    cScharrFunctor();
    ~cScharrFunctor() override;

    void refreshParams(cObj* params) override;

    // A new filtered image; throws std::runtime_error.
    cImg operator()(const cImg& input);

    QString borderType = QStringLiteral("BorderConst");
    bool horizontal = false;

private:
    // Scratch of the primitive, kept from image to image.
    QVarLengthArray<char, 256> workBuffer;
};

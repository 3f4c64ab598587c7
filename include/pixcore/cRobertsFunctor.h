#pragma once
// The Roberts edge image of one channel: "horizontal" true the Down
// difference, false the Up one; UInt8 gives SInt16.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cRobertsFunctor : public cImgFunctor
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

    cRobertsFunctor();
    ~cRobertsFunctor() override;

    void refreshParams(cObj* params) override;

    // A new filtered image; throws std::runtime_error.
    cImg operator()(const cImg& input);

    QString borderType = QStringLiteral("BorderConst");
    bool horizontal = false;

private:
    // Scratch of the primitive, kept from image to image.
    QVarLengthArray<char, 256> workBuffer;
};

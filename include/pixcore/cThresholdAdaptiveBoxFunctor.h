#pragma once
// UInt8 pixels above the mean of the mask around them less "delta" become
// "valGT", all others "valLE".

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QSize>

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cThresholdAdaptiveBoxFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EBorderType
    {
        BorderConst = 0,
        BorderRepl = 1
    };
    Q_ENUM(EBorderType)

    cThresholdAdaptiveBoxFunctor();
    ~cThresholdAdaptiveBoxFunctor() override;

    void refreshParams(cObj* params) override;

    // A new filtered image; throws std::runtime_error.
    cImg operator()(const cImg& input);

    float delta = 0.0f;
    unsigned char valGT = 255;
    unsigned char valLE = 0;
    QString border = QStringLiteral("BorderRepl");
    QSize maskSize = QSize(1, 1);

private:
    // Scratch of the primitive, kept from image to image.
    QVarLengthArray<char, 256> workBuffer;
};

#pragma once
// Thresholds a one-channel UInt8, UInt16, SInt16 or Float32 image at fixed
// levels: "Value" writes `value` beyond `threshold` (below it for LessThan,
// above for GreaterThean), "Truncate" writes the threshold itself there,
// "DoubleValue" writes `value` below `threshold` and `valueGT` above
// `thresholdGT`. With `otsu` a UInt8 image first gets its Otsu level
// written into `threshold`. Levels and values saturate into the pixel type.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QObject>
#include <QString>

class PIXCORE_EXPORT cThresholdFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EThresholdType
    {
        Value = 0,
        DoubleValue = 1,
        Truncate = 2
    };
    Q_ENUM(EThresholdType)

    // The kit's comparison codes; graph files store the keys as spelt here.
    enum ECmpMode
    {
        LessThan = 0,
        GreaterThean = 4
    };
    Q_ENUM(ECmpMode)

    cThresholdFunctor();
    cThresholdFunctor(const cThresholdFunctor&) = default;
    cThresholdFunctor& operator=(const cThresholdFunctor&) = default;
    ~cThresholdFunctor() override;

    void refreshParams(cObj* params) override;

    // Into a new image of the source's type and size; writes the Otsu level.
    cImg operator()(const cImg& source);

    float threshold = 0.0f;
    float thresholdGT = 0.0f;
    float value = 0.0f;
    float valueGT = 0.0f;
    QString compareMode = QStringLiteral("LessThan");
    bool otsu = false;
    QString thresholdType = QStringLiteral("Truncate");
};

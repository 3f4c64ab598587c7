#pragma once
// Thresholds the three colour channels of an RGB24 or RGB32 image, each at
// its own byte of the colours `threshold`, `thresholdGT`, `value` and
// `valueGT` (red, green, blue), with the kinds of cThresholdFunctor. An
// RGB32 result has 255 in its fourth channel whatever the source holds.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QColor>
#include <QObject>
#include <QString>

class PIXCORE_EXPORT cThresholdRGBFunctor : public cImgFunctor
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

    enum ECmpMode
    {
        LessThan = 0,
        GreaterThean = 4
    };
    Q_ENUM(ECmpMode)

    cThresholdRGBFunctor();
    cThresholdRGBFunctor(const cThresholdRGBFunctor&) = default;
    cThresholdRGBFunctor& operator=(const cThresholdRGBFunctor&) = default;
    ~cThresholdRGBFunctor() override;

    void refreshParams(cObj* params) override;

    // Into a new image of the source's type and size.
    cImg operator()(const cImg& source) const;

    QColor threshold;
    QColor thresholdGT;
    QColor value;
    QColor valueGT;
    QString compareMode = QStringLiteral("LessThan");
    QString thresholdType = QStringLiteral("Truncate");
};

#pragma once
// Compares every pixel of an RGB24 or RGB32 image with the colour
// "constant" (red, green, blue, and alpha for the fourth channel of RGB32)
// into a UInt8 mask: 255 where the relation holds in every channel.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QObject>
#include <QColor>
#include <QString>

class PIXCORE_EXPORT cCompareConstantRGBFunctor : public cImgFunctor
{
    Q_GADGET

public:
    // The kit's comparison codes, passed on unchanged.
    enum ECmpMode
    {
        cmpLess = 0,
        cmpLessEq = 1,
        cmpEq = 2,
        cmpGreaterEq = 3,
        cmpGreater = 4
    };
    Q_ENUM(ECmpMode)

    cCompareConstantRGBFunctor();
    cCompareConstantRGBFunctor(const cCompareConstantRGBFunctor&) = default;
    cCompareConstantRGBFunctor& operator=(const cCompareConstantRGBFunctor&) = default;
    ~cCompareConstantRGBFunctor() override;

    void refreshParams(cObj* params) override;

    cImg operator()(const cImg& source) const;

    QColor constant = QColor(0, 0, 0, 255);
    QString compareMode = QStringLiteral("cmpLess");
};

#pragma once
// Compares every value of a one-channel UInt8, UInt16, SInt16 or Float32
// image with "constant" into a UInt8 mask (255 where the relation holds).
// On integer images the constant goes toward zero and saturates into the
// pixel type.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QObject>
#include <QString>

class PIXCORE_EXPORT cCompareConstantFunctor : public cImgFunctor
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

    cCompareConstantFunctor();
    cCompareConstantFunctor(const cCompareConstantFunctor&) = default;
    cCompareConstantFunctor& operator=(const cCompareConstantFunctor&) = default;
    ~cCompareConstantFunctor() override;

    void refreshParams(cObj* params) override;

    cImg operator()(const cImg& source) const;

    float constant = 0.0f;
    QString compareMode = QStringLiteral("cmpLess");
};

#pragma once
// Compares two images of one kind pixel by pixel into a UInt8 mask: 255
// where img1 stands in the relation "compareMode" to img2 (in every channel
// of RGB24 and RGB32), else 0.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QObject>
#include <QString>

class PIXCORE_EXPORT cCompareFunctor : public cImgFunctor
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

    cCompareFunctor();
    cCompareFunctor(const cCompareFunctor&) = default;
    cCompareFunctor& operator=(const cCompareFunctor&) = default;
    ~cCompareFunctor() override;

    void refreshParams(cObj* params) override;

    cImg operator()(const cImg& first, const cImg& second) const;

    QString compareMode = QStringLiteral("cmpLess");
};

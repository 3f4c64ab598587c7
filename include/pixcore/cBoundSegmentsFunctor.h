#pragma once
// Marks with "value" every pixel with a smaller neighbour (8 for "NormInf",
// 4 for "NormL1"): one-pixel bounds between labelled segments.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>

class cImg;

class PIXCORE_EXPORT cBoundSegmentsFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum ENorm
    {
        NormInf = 0,
        NormL1 = 1
    };
    Q_ENUM(ENorm)

    cBoundSegmentsFunctor();
    ~cBoundSegmentsFunctor() override;

    void refreshParams(cObj* params) override;

    // In place; throws std::runtime_error.
    void operator()(cImg& img);
    // A marked deep copy.
    cImg operator()(const cImg& img);

    QString norm = QStringLiteral("NormInf");
    unsigned short value = 255;
};

#pragma once
// Positions of the local maxima of a one-channel SInt32 or Float32 image
// over 3 x 3 neighbourhoods ("norm": 8 neighbours for NormInf, 4 for
// NormL1): pixels above "threshold" and not smaller than any neighbour, at
// least "border" pixels from the edges, row by row, at most "maxPeaks".

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/c2DPoint.h"

#include <QObject>
#include <QString>
#include <QVector>

class PIXCORE_EXPORT cFindPeaks3x3Functor : public cImgFunctor
{
    Q_GADGET

public:
    // A "norm" that is no key counts as NormL1.
    enum ENorm
    {
        NormInf = 0,
        NormL1 = 1
    };
    Q_ENUM(ENorm)

    cFindPeaks3x3Functor();
    cFindPeaks3x3Functor(const cFindPeaks3x3Functor&) = default;
    cFindPeaks3x3Functor& operator=(const cFindPeaks3x3Functor&) = default;
    ~cFindPeaks3x3Functor() override;

    void refreshParams(cObj* params) override;

    // Throws std::runtime_error.
    QVector<c2DPoint<int>> operator()(const cImg& image) const;

    float threshold = 0.0f;
    unsigned int maxPeaks = 10;
    unsigned int border = 1;
    QString norm = QStringLiteral("NormInf");
};

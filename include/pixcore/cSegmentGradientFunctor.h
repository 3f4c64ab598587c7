#pragma once
// Grows the labelled pixels of a marker image along the least difference of
// the source (UInt8 or RGB24): the labelled copy of the marker, optionally
// with region borders marked.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>

class cImg;

class PIXCORE_EXPORT cSegmentGradientFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum ENorm
    {
        Inf = 0,
        L1 = 1,
        L2 = 2
    };
    Q_ENUM(ENorm)
    enum EConnectivity
    {
        No = 0,
        Connectivity4 = 1,
        Connectivity8 = 2
    };
    Q_ENUM(EConnectivity)

    cSegmentGradientFunctor();
    ~cSegmentGradientFunctor() override;

    void refreshParams(cObj* params) override;

    // The labelled copy of a UInt8 marker at least as large as img; any
    // other marker comes back as its copy. Throws std::runtime_error.
    cImg operator()(const cImg& img, const cImg& marker);

    QString norm = QStringLiteral("Inf");
    QString connectivity = QStringLiteral("No");
};

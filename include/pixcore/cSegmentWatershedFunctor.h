#pragma once
// Floods the source from the labelled pixels of a marker image (watershed):
// the labelled copy of the marker, optionally with region borders marked.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>

class cImg;

class PIXCORE_EXPORT cSegmentWatershedFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum ENorm
    {
        Inf = 0,
        L1 = 1,
        L2 = 2,
        FM = 3
    };
    Q_ENUM(ENorm)
    enum EConnectivity
    {
        No = 0,
        Connectivity4 = 1,
        Connectivity8 = 2
    };
    Q_ENUM(EConnectivity)
    enum EMode
    {
        Queue = 1,
        Distance = 2
    };
    Q_ENUM(EMode)

    cSegmentWatershedFunctor();
    ~cSegmentWatershedFunctor() override;

    void refreshParams(cObj* params) override;

    // The labelled copy of a UInt8 or UInt16 marker at least as large as
    // img; any other marker comes back as its copy. Throws std::runtime_error.
    cImg operator()(const cImg& img, const cImg& marker);

    QString norm = QStringLiteral("Inf");
    QString connectivity = QStringLiteral("No");
    QString mode = QStringLiteral("Queue");
};

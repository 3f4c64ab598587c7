#pragma once
// Labels the components of non-zero pixels (8 neighbours for "Inf", 4 for
// "L1") with "minLabel", "minLabel" + 1, ... up to "maxLabel", and counts
// the labels given.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>

class cImg;

class PIXCORE_EXPORT cLabelMarkersFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum ENorm
    {
        Inf = 0,
        L1 = 1
    };
    Q_ENUM(ENorm)

    cLabelMarkersFunctor();
    ~cLabelMarkersFunctor() override;

    void refreshParams(cObj* params) override;

    // In place; throws std::runtime_error.
    void operator()(cImg& img, int* numLabels);
    // A labelled deep copy.
    cImg operator()(const cImg& img, int* numLabels);

    QString norm = QStringLiteral("Inf");
    unsigned int minLabel = 1;
    unsigned int maxLabel = 254;
};

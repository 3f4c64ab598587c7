#pragma once
// Fills the connected region around "seed" of a one-channel image with
// "newVal": pixels equal to the seed's value, pixels within
// ["minDelta", "maxDelta"] of a filled neighbour (gradient) or of the seed
// (range), over 4 or 8 neighbours.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/c2DPoint.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cFloodfillFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EConnectivity
    {
        Connectivity4 = 0,
        Connectivity8 = 1
    };
    Q_ENUM(EConnectivity)
    enum EMode
    {
        ModeSimple = 0,
        ModeGradient = 1,
        ModeRange = 2
    };
    Q_ENUM(EMode)

    cFloodfillFunctor();
    ~cFloodfillFunctor() override;

    void refreshParams(cObj* params) override;

    // In place; throws std::runtime_error.
    void operator()(cImg& img);
    // A filled deep copy of the whole source.
    cImg operator()(const cImg& src);

    QString connectivity = QStringLiteral("Connectivity4");
    QString mode = QStringLiteral("ModeSimple");
    float newVal = 0.0f;
    float minDelta = 1.0f;
    float maxDelta = 1.0f;
    c2DPoint<int> seed;

private:
    // The fill's scratch, kept from image to image.
    QVarLengthArray<unsigned char, 256> workBuffer;
};

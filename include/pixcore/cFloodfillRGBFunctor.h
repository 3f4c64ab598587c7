#pragma once
// The flood fill of cFloodfillFunctor on RGB24 images: every channel of a
// pixel passes the test, and the colours give one value per channel.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/c2DPoint.h"

#include <QColor>
#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cFloodfillRGBFunctor : public cImgFunctor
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

    cFloodfillRGBFunctor();
    ~cFloodfillRGBFunctor() override;

    void refreshParams(cObj* params) override;

    // In place; throws std::runtime_error.
    void operator()(cImg& img);
    // A filled deep copy of the whole source.
    cImg operator()(const cImg& src);

    QString connectivity = QStringLiteral("Connectivity4");
    QString mode = QStringLiteral("ModeSimple");
    QColor newVal = QColor(0, 0, 0);
    QColor minDelta = QColor(1, 1, 1);
    QColor maxDelta = QColor(1, 1, 1);
    c2DPoint<int> seed;

private:
    QVarLengthArray<unsigned char, 256> workBuffer;
};

#pragma once
// What the two demosaicing functors share: the pattern of the mosaic, the
// bits a 16-bit mosaic uses, and the 16-bit work image they keep from frame
// to frame. A 16-bit mosaic is demosaiced at 16 bits, divided by
// 2^(16 - "uint16UsedBits") (1 .. 16; other values count as 16) and
// saturated into bytes.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"

#include <QObject>
#include <QString>

class PIXCORE_EXPORT cBayerPatternFunctor : public cImgFunctor
{
    Q_GADGET

public:
    // The first two pixels of the first row, then of the second.
    enum EPattern
    {
        BGGR = 0,
        RGGB = 1,
        GBRG = 2,
        GRBG = 3
    };
    Q_ENUM(EPattern)

    // The 16-bit intermediate, invalid before the first 16-bit mosaic.
    const cImg& getWorkImage() const { return m_work; }

    QString pattern = QStringLiteral("BGGR");
    unsigned int uint16UsedBits = 16;

protected:
    cBayerPatternFunctor();
    cBayerPatternFunctor(const cBayerPatternFunctor&) = default;
    cBayerPatternFunctor(cBayerPatternFunctor&&) = default;
    cBayerPatternFunctor& operator=(const cBayerPatternFunctor&) = default;
    cBayerPatternFunctor& operator=(cBayerPatternFunctor&&) = default;
    ~cBayerPatternFunctor() override;

    cImg m_work;
};

#pragma once
// Suppresses the responses of a feature image that lie on straight lines
// of the source image: a feature pixel stays only where the source's
// structure tensor bends in both directions.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

namespace cipp {

class PIXCORE_EXPORT cLineSuppressionFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EBorderType
    {
        BorderConst = 0,
        BorderRepl = 1
    };
    Q_ENUM(EBorderType)
    enum EFilterType
    {
        FilterTypeSobel = 2,
        FilterTypeScharr = 5,
        FilterTypeCentralDiff = 8
    };
    Q_ENUM(EFilterType)
    enum EMaskSize
    {
        MaskSize3x3 = 33,
        MaskSize5x5 = 55
    };
    Q_ENUM(EMaskSize)

    cLineSuppressionFunctor();

    void refreshParams(cObj* params) override;

    // The new feature image, of the source's size; a valid feature image
    // smaller than the source is refused. Throws std::runtime_error.
    cImg operator()(const cImg& img, const cImg& featureImg);

    // The kernel value the keys give, as the next call passes it.
    int getFilterValue() const;
    int getKeptSize() const { return buffer.size(); }

    unsigned int avgWndSize = 3;
    float threshold = 5.0f;
    QString filterMask = QStringLiteral("MaskSize3x3");
    QString borderType = QStringLiteral("BorderRepl");
    QString filterType = QStringLiteral("FilterTypeSobel");

private:
    QVarLengthArray<unsigned char, 256> buffer;
};

} // namespace cipp

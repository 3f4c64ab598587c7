#pragma once
// The Harris corner response of a one-channel UInt8 or Float32 image as a
// Float32 image: scale (det M - k (trace M)^2) of the structure tensor M
// summed over the averaging window. "normalizeRange" is the range the
// station maps the response into; the functor only publishes it.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/cRange.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

namespace cipp {

class PIXCORE_EXPORT cCornerHarrisFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EDifferentialKernel
    {
        Sobel = 2,
        Scharr = 5,
        CentralDiff = 8
    };
    Q_ENUM(EDifferentialKernel)
    enum EMaskSize
    {
        MaskSize3x3 = 33,
        MaskSize5x5 = 55
    };
    Q_ENUM(EMaskSize)
    enum EBorderType
    {
        BorderConst = 0,
        BorderRepl = 1
    };
    Q_ENUM(EBorderType)

    cCornerHarrisFunctor();
    cCornerHarrisFunctor(const cCornerHarrisFunctor&) = default;
    cCornerHarrisFunctor(cCornerHarrisFunctor&&) = default;
    cCornerHarrisFunctor& operator=(const cCornerHarrisFunctor&) = default;
    cCornerHarrisFunctor& operator=(cCornerHarrisFunctor&&) = default;
    ~cCornerHarrisFunctor() override;

    void refreshParams(cObj* params) override;

    // A new Float32 image of the input's size; throws std::runtime_error.
    cImg operator()(const cImg& img);

    int avgWndSize = 3;
    double k = 0.04;
    cRange<double> normalizeRange = cRange<double>(0.0, 1.0);
    QString filterType = QStringLiteral("Sobel");
    QString maskSize = QStringLiteral("MaskSize3x3");
    QString borderType = QStringLiteral("BorderConst");

private:
    // Kept from image to image, grown to the kit's size, never shrunk.
    QVarLengthArray<unsigned char, 256> workBuffer;
};

} // namespace cipp

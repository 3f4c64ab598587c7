#pragma once
// The L1, L2 or infinity norm ("mode") of an image, or of its pixels under
// the non-zero bytes of a UInt8 mask. Of RGB24 and RGB32 images the single
// value is the first channel's norm.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QObject>
#include <QString>

class PIXCORE_EXPORT cImgNormFunctor : public cImgFunctor
{
    Q_GADGET

public:
    // A "mode" that is no key counts as NormL1.
    enum EMode
    {
        NormL1 = 0,
        NormL2 = 1,
        NormInf = 2
    };
    Q_ENUM(EMode)

    cImgNormFunctor();
    cImgNormFunctor(const cImgNormFunctor&) = default;
    cImgNormFunctor& operator=(const cImgNormFunctor&) = default;
    ~cImgNormFunctor() override;

    void refreshParams(cObj* params) override;

    // Throw std::runtime_error. The mask is read over the image's size, so
    // it may be larger than the image, not smaller.
    double operator()(const cImg& image) const;
    double operator()(const cImg& image, const cImg& mask) const;
    // One norm per channel of an RGB24 (3 values) or RGB32 (4) image; other
    // images write nothing.
    void operator()(const cImg& image, double* norms) const;

    QString mode = QStringLiteral("NormL1");
    // The channel measured by the masked norm of colour images.
    int channelOfInterest = 1;
};

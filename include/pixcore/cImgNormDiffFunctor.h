#pragma once
// The L1, L2 or infinity norm ("mode") of the difference of two images of
// one kind and size, first minus second. Of RGB24 and RGB32 images the
// value is the first channel's norm.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QObject>
#include <QString>

class PIXCORE_EXPORT cImgNormDiffFunctor : public cImgFunctor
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

    cImgNormDiffFunctor();
    cImgNormDiffFunctor(const cImgNormDiffFunctor&) = default;
    cImgNormDiffFunctor& operator=(const cImgNormDiffFunctor&) = default;
    ~cImgNormDiffFunctor() override;

    void refreshParams(cObj* params) override;

    // Throws std::runtime_error.
    double operator()(const cImg& first, const cImg& second) const;

    QString mode = QStringLiteral("NormL1");
};

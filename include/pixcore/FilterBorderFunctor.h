#pragma once
// The image correlated with a kernel of real coefficients edited as a
// matrix (rows the height, columns the width, no normalisation: the sum of
// the coefficients is the gain), with the border rule of "borderType".

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/cMatrix.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT FilterBorderFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EBorderType
    {
        BorderConst = 0,
        BorderRepl = 1
    };
    Q_ENUM(EBorderType)

    FilterBorderFunctor();
    ~FilterBorderFunctor() override;

    void refreshParams(cObj* params) override;

    // A new filtered image; throws std::runtime_error.
    cImg operator()(const cImg& input);

    cMatrix<float> kernelMatrix;
    QString borderType = QStringLiteral("BorderConst");

private:
    // Scratch of the primitive, kept from image to image.
    QVarLengthArray<char, 256> workBuffer;
};

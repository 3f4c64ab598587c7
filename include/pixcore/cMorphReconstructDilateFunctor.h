#pragma once
// Grey-scale reconstruction by dilation: the marker grown under the mask, with the
// neighbours of "norm" (Inf the eight, L1 the four).

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cMorphReconstructDilateFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum ENorm
    {
        Inf = 0,
        L1 = 1
    };
    Q_ENUM(ENorm)

    cMorphReconstructDilateFunctor();
    ~cMorphReconstructDilateFunctor() override;

    void refreshParams(cObj* params) override;

    // The marker reconstructed; throws std::runtime_error.
    cImg operator()(const cImg& mask, const cImg& marker);

    QString norm = QStringLiteral("Inf");

private:
    // The primitive's queue, kept from image to image: bytes for UInt8 and
    // UInt16, floats for Float32.
    QVarLengthArray<unsigned char, 256> byteBuffer;
    QVarLengthArray<float, 256> floatBuffer;
};

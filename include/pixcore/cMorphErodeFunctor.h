#pragma once
// The grey-scale erosion with the structuring element of
// "shape", applied "iterations" times, borders replicated.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/c2DPoint.h"
#include "basecore/cMatrix.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cMorphErodeFunctor : public cImgFunctor
{
public:
    cMorphErodeFunctor();
    ~cMorphErodeFunctor() override;

    void refreshParams(cObj* params) override;

    // A new image; throws std::runtime_error.
    cImg operator()(const cImg& input);

    cMatrix<int> mask;
    QString shape = QStringLiteral("SquareShape");
    int shapeParam1 = 3;
    int shapeParam2 = 3;
    unsigned int iterations = 1;

private:
    // Scratch of the primitive, kept from image to image.
    QVarLengthArray<char, 256> workBuffer;
};

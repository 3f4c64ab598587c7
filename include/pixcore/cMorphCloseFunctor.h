#pragma once
// The grey-scale closing (dilation, then erosion) with the structuring element of
// "shape", applied "iterations" times, borders replicated.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/c2DPoint.h"
#include "basecore/cMatrix.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cMorphCloseFunctor : public cImgFunctor
{
public:
    cMorphCloseFunctor();
    ~cMorphCloseFunctor() override;

    void refreshParams(cObj* params) override;

    // A new image; throws std::runtime_error.
    cImg operator()(const cImg& input);

    cMatrix<int> mask;
    // Kept with the parameters; the element's origin is its centre.
    c2DPoint<int> anchor = c2DPoint<int>(0, 0);
    QString shape = QStringLiteral("SquareShape");
    int shapeParam1 = 3;
    int shapeParam2 = 3;
    unsigned int iterations = 1;

private:
    // Scratch of the primitive, kept from image to image.
    QVarLengthArray<char, 256> workBuffer;
};

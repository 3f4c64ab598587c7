#pragma once
// Straight lines of an 8-bit edge image by the standard Hough transform,
// over the whole parameter space or a region of it, as segments that reach
// across the image on either side of the foot of each line's normal.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/c2DLine.h"

#include <QVector>

class cImg;

namespace cipp {

class PIXCORE_EXPORT cHoughLinesFunctor : public cImgFunctor
{
public:
    cHoughLinesFunctor();

    void refreshParams(cObj* params) override;

    // Throws std::runtime_error, also when more lines were found than fit.
    QVector<c2DLine<float>> operator()(const cImg& img);

    double rho = 1.0;
    double theta = 0.017453292519943295;
    int threshold = 100;
    double maxLineCount = 1000.0;
    // The searched region, lower bound then upper bound; all 0: everywhere.
    float lowerRho = 0.0f;
    float lowerTheta = 0.0f;
    float upperRho = 0.0f;
    float upperTheta = 0.0f;
};

} // namespace cipp

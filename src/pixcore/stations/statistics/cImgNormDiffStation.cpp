/*
 * Takes two images and sends a single double on "norm".
 */
#include "cImgNormDiffStation.h"

cImgNormDiffStation::cImgNormDiffStation()
    : cFunctorStationT(cIPortSpec("img1"), cIPortSpec("img2"), QStringLiteral("norm"), QString())
{
}

cImgNormDiffStation::~cImgNormDiffStation() = default;

/*
 * Names two inputs and one output; swapping "img1" and "img2" would exchange mask and marker.
 */
#include "cMorphReconstructDilateStation.h"

cMorphReconstructDilateStation::cMorphReconstructDilateStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cMorphReconstructDilateStation::~cMorphReconstructDilateStation() = default;

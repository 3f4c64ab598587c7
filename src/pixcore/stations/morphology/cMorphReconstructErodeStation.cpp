/*
 * Two inputs, then the output: the order of the first two names separates mask from marker.
 */
#include "cMorphReconstructErodeStation.h"

cMorphReconstructErodeStation::cMorphReconstructErodeStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cMorphReconstructErodeStation::~cMorphReconstructErodeStation() = default;

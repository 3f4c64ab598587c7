/*
 * Takes the image on "img" and sends the distance map under that name as well.
 */
#include "cTrueDistanceTransformStation.h"

cTrueDistanceTransformStation::cTrueDistanceTransformStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cTrueDistanceTransformStation::~cTrueDistanceTransformStation() = default;

/*
 * Sends the distance map under the same name as the input, "img".
 */
#include "cDistanceTransformStation.h"

cDistanceTransformStation::cDistanceTransformStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cDistanceTransformStation::~cDistanceTransformStation() = default;

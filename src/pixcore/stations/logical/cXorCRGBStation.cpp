/*
 * Gives the inherited station its "img" input and "img" output.
 */
#include "cXorCRGBStation.h"

cXorCRGBStation::cXorCRGBStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cXorCRGBStation::~cXorCRGBStation() = default;

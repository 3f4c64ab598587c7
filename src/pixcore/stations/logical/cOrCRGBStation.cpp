/*
 * Sets up one "img" input and one "img" output, nothing more.
 */
#include "cOrCRGBStation.h"

cOrCRGBStation::cOrCRGBStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cOrCRGBStation::~cOrCRGBStation() = default;

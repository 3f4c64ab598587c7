/*
 * Gives the hue station its port names, "img" in and "img" out.
 */
#include "cExtractHueStation.h"

cExtractHueStation::cExtractHueStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cExtractHueStation::~cExtractHueStation() = default;

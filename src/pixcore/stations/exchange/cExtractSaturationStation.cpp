/*
 * Gives the saturation station one input and one output, both named "img".
 */
#include "cExtractSaturationStation.h"

cExtractSaturationStation::cExtractSaturationStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cExtractSaturationStation::~cExtractSaturationStation() = default;

/*
 * Supplies the port names; input and output share "img".
 */
#include "cHystThresholdStation.h"

cHystThresholdStation::cHystThresholdStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cHystThresholdStation::~cHystThresholdStation() = default;

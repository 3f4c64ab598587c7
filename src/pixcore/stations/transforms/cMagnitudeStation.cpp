/*
 * Names the input and the output port "img".
 */
#include "cMagnitudeStation.h"

cMagnitudeStation::cMagnitudeStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cMagnitudeStation::~cMagnitudeStation() = default;

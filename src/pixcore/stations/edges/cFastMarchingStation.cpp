/*
 * Names both the image input and the map output "img".
 */
#include "cFastMarchingStation.h"

cFastMarchingStation::cFastMarchingStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cFastMarchingStation::~cFastMarchingStation() = default;

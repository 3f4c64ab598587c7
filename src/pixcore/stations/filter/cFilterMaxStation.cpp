/*
 * Names the maximum filter station's input and output, both "img".
 */
#include "cFilterMaxStation.h"

cFilterMaxStation::cFilterMaxStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cFilterMaxStation::~cFilterMaxStation() = default;

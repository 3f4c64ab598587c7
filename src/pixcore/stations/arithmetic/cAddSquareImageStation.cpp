/*
 * Names both input and output "img" for accumulating squares.
 */
#include "cAddSquareImageStation.h"

cAddSquareImageStation::cAddSquareImageStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cAddSquareImageStation::~cAddSquareImageStation() = default;

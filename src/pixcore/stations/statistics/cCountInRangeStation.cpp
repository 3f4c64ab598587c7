/*
 * The image arrives on "img"; an integer leaves on "count".
 */
#include "cCountInRangeStation.h"

cCountInRangeStation::cCountInRangeStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("count"), QString()) {}

cCountInRangeStation::~cCountInRangeStation() = default;

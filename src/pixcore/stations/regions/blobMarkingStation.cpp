/*
 * One "img" input and one "img" output; the marking itself is the functor's.
 */
#include "blobMarkingStation.h"

cMarkSpecklesFunctorStation::cMarkSpecklesFunctorStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cMarkSpecklesFunctorStation::~cMarkSpecklesFunctorStation() = default;

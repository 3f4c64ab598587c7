/*
 * The constructor does no more than name both ports "img".
 */
#include "cMorphGradientStation.h"

cMorphGradientStation::cMorphGradientStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cMorphGradientStation::~cMorphGradientStation() = default;

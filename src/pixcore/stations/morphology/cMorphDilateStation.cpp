/*
 * A single "img" input and a single "img" output are declared.
 */
#include "cMorphDilateStation.h"

cMorphDilateStation::cMorphDilateStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cMorphDilateStation::~cMorphDilateStation() = default;

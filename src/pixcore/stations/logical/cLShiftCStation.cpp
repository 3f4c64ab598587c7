/*
 * Input and output share the name "img"; the template does the processing.
 */
#include "cLShiftCStation.h"

cLShiftCStation::cLShiftCStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cLShiftCStation::~cLShiftCStation() = default;

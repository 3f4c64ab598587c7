/*
 * Sets up the histogram equalising station, with "img" as input and output name.
 */
#include "cEqualizeHistStation.h"

namespace cipp {

cEqualizeHistStation::cEqualizeHistStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cEqualizeHistStation::~cEqualizeHistStation() = default;

} // namespace cipp

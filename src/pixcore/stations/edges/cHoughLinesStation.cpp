/*
 * Takes its image on "img"; the result port is "lines", not an image.
 */
#include "cHoughLinesStation.h"

namespace cipp {

cHoughLinesStation::cHoughLinesStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("lines"), QString()) {}

cHoughLinesStation::~cHoughLinesStation() = default;

} // namespace cipp

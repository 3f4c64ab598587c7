/*
 * Reads an image on "img" and sends a vector of lines on "lines".
 */
#include "cHoughLinesPStation.h"

namespace cipp {

cHoughLinesPStation::cHoughLinesPStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("lines"), QString()) {}

cHoughLinesPStation::~cHoughLinesPStation() = default;

} // namespace cipp

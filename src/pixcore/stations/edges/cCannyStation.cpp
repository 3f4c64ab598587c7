/*
 * Takes the image on "img" and sends the edge map on "img".
 */
#include "cCannyStation.h"

cCannyStation::cCannyStation() : cFunctorStationT(QStringLiteral("img"), QStringLiteral("img"), QString()) {}

cCannyStation::~cCannyStation() = default;

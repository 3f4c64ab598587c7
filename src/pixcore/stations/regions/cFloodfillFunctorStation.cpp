/*
 * The constructor is empty since cFloodfillStationT names the ports itself.
 */
#include "cFloodfillFunctorStation.h"

cFloodfillFunctorStation::cFloodfillFunctorStation() = default;

cFloodfillFunctorStation::~cFloodfillFunctorStation() = default;

/*
 * No names are passed: cFloodfillStationT already creates "img" and "seed".
 */
#include "cFloodfillRGBFunctorStation.h"

cFloodfillRGBFunctorStation::cFloodfillRGBFunctorStation() = default;

cFloodfillRGBFunctorStation::~cFloodfillRGBFunctorStation() = default;

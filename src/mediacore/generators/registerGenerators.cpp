/*
 * Ties each generator name to a factory for one template instance, so that a graph can ask for a
 * sample type by name. registerAll calls it while the library loads, between the serial port and
 * the network receivers.
 */
#include "generators/registerGenerators.h"

#include "generators/cJaehneStation.h"
#include "generators/cSlopeStation.h"
#include "generators/cToneStation.h"
#include "generators/cTriangleStation.h"

#include "basecore/cComplex.h"

template <typename Station>
static void enter(const char* i_name)
{
    // Station is fixed by the template argument, so the lambda captures nothing and makes a new
    // object on each call.
    cStation::registercStation(QLatin1String(i_name), [] { return static_cast<cStation*>(new Station()); });
}

void registerGeneratorStations()
{
    // A type entered here also needs its explicit instantiation beside the station's member
    // definitions, or the library does not link.
    enter<cJaehneStation<unsigned char>>("source/jaehne/uint8");
    enter<cJaehneStation<unsigned short>>("source/jaehne/uint16");
    enter<cJaehneStation<short>>("source/jaehne/sint16");
    enter<cJaehneStation<int>>("source/jaehne/sint32");
    enter<cJaehneStation<float>>("source/jaehne/float32");
    enter<cJaehneStation<double>>("source/jaehne/float64");
    enter<cToneStation<short, short, float>>("source/tone/sint16");
    enter<cToneStation<float, float, float>>("source/tone/float32");
    enter<cToneStation<double, double, double>>("source/tone/float64");
    // The number counts the bits of one component: a complex32 sample is two floats, 8 bytes.
    enter<cToneStation<cComplex<float>, float, float>>("source/tone/complex32");
    enter<cToneStation<cComplex<double>, double, double>>("source/tone/complex64");
    enter<cTriangleStation<short, short, float>>("source/triangle/sint16");
    enter<cTriangleStation<float, float, float>>("source/triangle/float32");
    enter<cTriangleStation<double, double, double>>("source/triangle/float64");
    enter<cTriangleStation<cComplex<float>, float, float>>("source/triangle/complex32");
    enter<cTriangleStation<cComplex<double>, double, double>>("source/triangle/complex64");
    // Ramps have no 8-bit entry, matching the slope kernels.
    enter<cSlopeStation<unsigned short>>("source/slope/uint16");
    enter<cSlopeStation<short>>("source/slope/sint16");
    enter<cSlopeStation<int>>("source/slope/sint32");
    enter<cSlopeStation<unsigned int>>("source/slope/uint32");
    enter<cSlopeStation<float>>("source/slope/float32");
    enter<cSlopeStation<double>>("source/slope/float64");
}

/*
 * Fills the station registry with the sample stations, tying each type name to a factory for its
 * class. The names are the paths by which cStation::createStation later finds a type, so changing
 * one makes graphs that use the old name fail to load that station.
 */
#include "samples/registerSampleStations.h"

#include "samples/cAddStation.h"
#include "samples/cConstStation.h"
#include "samples/cMapReaderStation.h"
#include "samples/cMultStation.h"
#include "samples/cPowStation.h"
#include "samples/cPrintStation.h"
#include "samples/cRandomStation.h"
#include "samples/cSqrtStation.h"
#include "samples/cThreadInfoStation.h"
#include "samples/ReceiverStation.h"
#include "samples/SenderStation.h"

namespace {

template <typename S>
void registerOne(const char* i_name)
{
    // The lambda captures nothing and only runs when a station of that type is created; each call
    // gives a new object that the caller owns. A name already taken keeps its first factory.
    cStation::registercStation(QString::fromLatin1(i_name), []() -> cStation* { return new S; });
}

} // namespace

void registerSampleStations()
{
    registerOne<cRandomStation>("source/numbers/random");
    registerOne<cConstStation>("source/numbers/const");
    registerOne<cPrintStation>("sink/print");
    registerOne<cAddStation>("mathematics/add");
    registerOne<cMultStation>("mathematics/mult");
    registerOne<cPowStation>("mathematics/pow");
    registerOne<cSqrtStation>("mathematics/sqrt");
    registerOne<cThreadInfoStation>("test/threadInfo");
    registerOne<SenderStation>("test/sender");
    registerOne<ReceiverStation>("test/receiver");
    registerOne<cMapReaderStation>("source/map");
}

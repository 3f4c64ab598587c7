#pragma once
// The image library's station types and the way each is registered.

#include "flowcore/cStation.h"

#include <QString>

// One registry entry: the factory allocates and constructs the station; a
// constructor that throws frees the memory and passes the exception on.
template <typename T>
bool registerImageStation(const QString& i_typeName)
{
    return cStation::registercStation(i_typeName, [] { return new T; });
}

// Registers every station type of the library; its start-up calls it once,
// first of all.
void registerImageStations();

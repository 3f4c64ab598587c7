#pragma once
// A station's ports in declaration order, for the shape tables of the
// plug-in's station tests.

#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cStation.h"

#include <QStringList>

namespace kvartest {

inline QStringList outNames(const cStation* i_station)
{
    QStringList names;
    for (auto it = i_station->outportsBegin(); it != i_station->outportsEnd(); ++it)
        names.append((*it)->getName());
    return names;
}

inline QStringList inNames(const cStation* i_station)
{
    QStringList names;
    for (auto it = i_station->inportsBegin(); it != i_station->inportsEnd(); ++it)
        names.append((*it)->getName());
    return names;
}

} // namespace kvartest

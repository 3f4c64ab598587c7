#pragma once
// One line of the plug-in's station list: the name and a factory that makes
// a default-constructed station of the class.

#include "flowcore/cStation.h"

#include <QString>

namespace kvarscope {

template <typename T>
bool registerKvarStation(const QString& i_name)
{
    return cStation::registercStation(i_name, [] { return new T; });
}

} // namespace kvarscope

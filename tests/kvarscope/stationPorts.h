#pragma once
// A station's ports in declaration order, for the shape tables of the
// plug-in's station tests.

#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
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

// Per input, "input: outputs" its group declares, in input order.
inline QStringList declaredOutputs(const cStation* i_station)
{
    QStringList lines;
    for (auto it = i_station->inportsBegin(); it != i_station->inportsEnd(); ++it) {
        QStringList outputs;
        if (const cPortGroupBase* group = (*it)->getPortGroup())
            for (const cOPortBase* out : group->getOutPorts())
                outputs.append(out->getName());
        lines.append((*it)->getName() + QStringLiteral(": ") + outputs.join(QLatin1Char(',')));
    }
    return lines;
}

// The buffer limit of each output, in declaration order.
inline QList<int> outPools(const cStation* i_station)
{
    QList<int> pools;
    for (auto it = i_station->outportsBegin(); it != i_station->outportsEnd(); ++it)
        pools.append((*it)->getMaxBufferCount());
    return pools;
}

} // namespace kvartest

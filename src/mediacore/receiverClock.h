#pragma once
// The clock of the byte receivers: the process clock when the station asks
// for absolute time, else its project's time (0 outside a project).

#include "flowcore/cDfpNode.h"
#include "flowcore/cProject.h"

#include <QtGlobal>

inline qint64 receiverStamp(const cDfpNode& i_station, bool i_absolute)
{
    if (i_absolute)
        return cProject::getAbsoluteStamp();
    const cProject* project = i_station.getProject();
    return project ? project->getStamp() : 0;
}

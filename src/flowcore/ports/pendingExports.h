#pragma once
// The exports a graph file names before their inner output ports exist; the
// reader records them and cPortBase::connect resolves them.

#include "flowcore/flowcore_export.h"

#include <QList>
#include <QPointer>
#include <QString>

class cGraph;

// An export declared by a graph file before the inner output port exists;
// connect() makes the port once a channel names the export.
struct PendingExport
{
    QString stationPath;
    QString portName;
    QPointer<cGraph> graph;
    QString exportName;
};

// The process-wide list of pending exports (GUI thread only, no lock).
FLOWCORE_EXPORT QList<PendingExport>& pendingExports();

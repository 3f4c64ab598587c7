#pragma once
// The port history and the execution times of a run, and the two text files
// a stop writes from them into the history folder:
//   orvLog_<yyyyMMdd_hhmmss>.txt       one line per port event, in event order
//   orvLogTimes_<yyyyMMdd_hhmmss>.txt  one column per port group
// A second pair within the same second gets "_1", "_2", ... before ".txt",
// so that no run's files replace another's.
//
// The collection runs on the stopping thread once no execution runs. The
// writing is done by one process-wide thread that takes copies in the order
// they were handed over; unloading the library waits until it is done.

#include "flowcore/GraphExecutionEntry.h"
#include "flowcore/GraphHistoryEntry.h"
#include "flowcore/flowcore_export.h"

#include <QDateTime>
#include <QMultiMap>
#include <QString>
#include <QStringList>

class cGraph;

typedef QMultiMap<unsigned int, GraphHistoryEntry> tHistoryEntries;
typedef QMultiMap<QString, GraphExecutionEntry> tExecutionEntries;

// Every recorded port event of the stations below the graph, by id.
FLOWCORE_EXPORT tHistoryEntries collectHistoryEntries(const cGraph* i_project);
// One entry per port group of the stations below the graph, under
// "<station path>/<group's ports>".
FLOWCORE_EXPORT tExecutionEntries collectExecutionEntries(const cGraph* i_project);

// Writes both files now, in the calling thread, named after the given local
// time (by default the current one). An empty folder writes nothing; a file
// that cannot be created is skipped. Answers the files written.
FLOWCORE_EXPORT QStringList writeHistoryFiles(const QString& i_folder, const tHistoryEntries& i_entries,
                                              const tExecutionEntries& i_executions,
                                              const QDateTime& i_time = QDateTime());

// Hands copies to the process-wide writer thread and returns at once.
FLOWCORE_EXPORT void queueHistoryFiles(const QString& i_folder, const tHistoryEntries& i_entries,
                                       const tExecutionEntries& i_executions);
// Returns when everything handed over so far has been written.
FLOWCORE_EXPORT void waitForHistoryFiles();
